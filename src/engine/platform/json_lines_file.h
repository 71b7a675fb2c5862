#pragma once
// An append-only JSON-lines file: the local outbox of a service. Each record
// goes out in one write() on an O_APPEND descriptor, so records from several
// processes sharing the file never interleave, and each is in the kernel's
// hands (survives a crash of the game) when Append returns.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace kb {

class JsonLinesFile {
public:
    JsonLinesFile() = default;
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

private:
    int fd_ = -1;
};

} // namespace kb
