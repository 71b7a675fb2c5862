#pragma once
// An append-only JSON-lines file: the local outbox of a service. Each record
// goes out in one write() on an O_APPEND descriptor, so records from several
// processes sharing the file never interleave, and each is in the kernel's
// hands (survives a crash of the game) when Append returns.
//
// Bounded: once the file reaches its size limit it is renamed to
// "<name>.1" (replacing the one before) and a new file begun, so an outbox
// never holds much more than twice the limit. Another process sharing the
// file notices the rename at its next record and follows to the new file.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

class JsonLinesFile {
public:
    /// An outbox's limit: about 7,000 progression events.
    static constexpr uint64_t kDefaultSizeLimit = 1 << 20;

    explicit JsonLinesFile(uint64_t sizeLimit = kDefaultSizeLimit) : sizeLimit_(sizeLimit) {}
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    /// Opens for appending, creating the folder and the file. Returns why it
    /// could not, or nothing.
    std::optional<std::string> Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    /// Appends one record as one line. Returns why it failed, or nothing.
    std::optional<std::string> Append(const nlohmann::json& record);

    /// Where the older records go once the file is full.
    static std::filesystem::path RotatedPath(const std::filesystem::path& path);

private:
    /// Follows a rename by another process; starts a new file when this one is full.
    std::optional<std::string> KeepInBounds();

    uint64_t sizeLimit_;
    std::filesystem::path path_;
    int fd_ = -1;
};

} // namespace kb
