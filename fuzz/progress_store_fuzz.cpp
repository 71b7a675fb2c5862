// Arbitrary bytes as the progress store's file: opening must never crash or
// hang. Whatever the file held, the store opens (writable, read-only, fresh
// after moving the file aside, or in memory beside another program's
// database), a value set in this run reads back, and closing commits it.
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        kb::Log::SetConsoleLevel(kb::LogLevel::Error);
        std::string pattern = (fs::temp_directory_path() / "kickback-store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    // A fresh folder each run: the file, its journal, lock and moved-aside copies.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const fs::path file = dir / "progress.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kb::ProgressStoreSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(50);
    settings.exitWait = std::chrono::milliseconds(2000);
    kb::Trace trace;
    bool saved = false;
    {
        kb::ProgressStore store(trace, file.string(), settings);
        (void)store.GetInt("level", 0);
        store.SetInt("fuzz", 7);
        if (store.GetInt("fuzz", 0) != 7) std::abort();
        saved = store.IsPersistent();
        if (saved && !store.Flush(std::chrono::milliseconds(2000))) std::abort();
    } // the writer thread ends here
    if (saved) {
        kb::ProgressStore again(trace, file.string(), settings);
        if (again.GetInt("fuzz", 0) != 7) std::abort();
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    return 0;
}
