// Arbitrary command lines (one argument a line) run in a folder of files an
// output must never destroy: a store with its companions, named also through
// a link and a hard link, a FIFO, a folder, a device node, a content folder.
// Parsing must never crash and a refusal is one line. Every accepted output
// is written through OutputFile, committed or abandoned; afterwards the
// save's files (found by their real path, not as the command line finds
// them), the FIFO, the node, the folder and the content are as they were,
// and the only new or changed files are the committed outputs.
#include "app/command_line.h"
#include "engine/core/log.h"
#include "engine/platform/progress_store.h"
#include "engine/util/output_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a folder entry is: its kind, inode and contents.
std::string Shape(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "absent";
    std::string shape = std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_ino);
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        shape += ":" + s.str();
    }
    return shape;
}

class Fixture {
public:
    Fixture() {
        kb::Log::SetConsoleLevel(kb::LogLevel::Error);
        std::string pattern = (fs::temp_directory_path() / "kickback-cli-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        // The default save is in the fixture too.
        ::setenv("HOME", dir_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        Make();
    }
    const fs::path& Dir() const { return dir_; }

    /// Every entry of the folder and its shape.
    std::map<std::string, std::string> Look() const {
        std::map<std::string, std::string> entries;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            entries[fs::relative(it->path(), dir_, ec).string()] = Shape(it->path());
        return entries;
    }

    /// The folder as it was made, after a run that wrote into it.
    void Make() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path(), ec);
        fs::create_directories(dir_ / "content" / "replays");
        fs::create_directories(dir_ / "folder");
        for (const auto& [name, text] : std::map<std::string, std::string>{
                 {"progress.db", "SQLite format 3"}, {"progress.db-wal", "wal"}, {"progress.db-shm", "shm"},
                 {"old.txt", "old"}, {"script.txt", "1 quit\n"}, {"content/settings.yaml", "startScene: a\n"}})
            std::ofstream(dir_ / name, std::ios::binary) << text;
        fs::create_symlink(dir_ / "progress.db", dir_ / "link.db");
        fs::create_hard_link(dir_ / "progress.db", dir_ / "hard.db");
        if (::mkfifo((dir_ / "fifo").c_str(), 0600) != 0) std::abort();
        // Like /dev/null's numbers, in our own folder; only root may make one.
        ::mknod((dir_ / "node").c_str(), S_IFCHR | 0600, makedev(1, 3));
    }

private:
    fs::path dir_;
};

// The fixture's folder is the working folder while a line runs, so every
// relative name lands in it; libFuzzer's own relative paths (its seeds) are
// read in the folder it started in.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : back_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(back_); }

private:
    fs::path back_;
};

// The real files of the save: where its name leads, and SQLite's and the
// store's names beside that.
std::vector<fs::path> SaveFiles(const std::string& save) {
    if (save == kb::ProgressStore::kInMemory) return {};
    char* real = ::realpath(save.c_str(), nullptr);
    if (!real) return {};
    const std::string base = real;
    std::free(real);
    return {base, base + "-wal", base + "-shm", base + "-journal", base + ".lock", base + ".new"};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Fixture fixture;
    const InFolder in(fixture.Dir());
    std::vector<std::string> words{"kickback"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 24; ++i) {
        if (data[i] == '\n') {
            words.push_back(std::move(word));
            word.clear();
        } else if (word.size() < 256) {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::string error;
    const std::optional<kb::CommandLine> cl = kb::ParseCommandLine(int(argv.size()), argv.data(), &error);
    if (!cl) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const kb::AppOptions& o = cl->options;
    const std::map<std::string, std::string> before = fixture.Look();
    std::map<fs::path, std::string> saveBefore;
    for (const fs::path& f : SaveFiles(o.savePath.empty() ? kb::ProgressStore::DefaultPath() : o.savePath)) saveBefore[f] = Shape(f);

    std::vector<std::string> outputs{o.tracePath, o.screenshotPath, o.recordPath};
    if (cl->mode == kb::CommandLine::Mode::Solve) outputs.push_back(cl->solve.out);
    std::vector<std::string> committed; // by their names relative to the fixture, links resolved
    bool commit = size % 2 == 0;
    for (const std::string& path : outputs) {
        if (path.empty() || path == "-") continue;
        // Only ever in the fixture's folder, whatever the line names.
        if (!kb::OutputFile::Inside(path, fixture.Dir())) continue;
        kb::OutputFile out;
        std::string why;
        if (!out.Open(path, &why)) continue;
        std::fputs("new", out.Stream());
        if (commit && out.Commit(&why)) {
            std::error_code ec;
            fs::path real = fs::weakly_canonical(fs::absolute(path), ec);
            committed.push_back(fs::relative(real, fs::weakly_canonical(fixture.Dir(), ec), ec).string());
        }
        commit = !commit;
    }

    for (const auto& [file, shape] : saveBefore)
        if (Shape(file) != shape) std::abort(); // an output wrote over the save or a companion
    const std::map<std::string, std::string> after = fixture.Look();
    for (const auto& [name, shape] : after) {
        if (name == "data" || name.starts_with("data/") || name == "state" || name.starts_with("state/")) continue;
        auto was = before.find(name);
        if (was != before.end() && was->second == shape) continue;
        // New or changed: only a committed output, and only ever a file.
        if (std::find(committed.begin(), committed.end(), name) == committed.end() || !shape.starts_with(std::to_string(S_IFREG)))
            std::abort();
    }
    for (const auto& [name, shape] : before)
        if (!after.count(name)) std::abort(); // removed
    if (!committed.empty()) fixture.Make();
    return 0;
}
