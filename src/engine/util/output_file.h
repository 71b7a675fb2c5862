#pragma once
// A file the game writes (trace, recorded input, screenshot, solver output).
// It is written under a fresh temporary name beside its target and renamed
// onto the target only once complete: a write that fails, or a run that ends
// half-way, leaves the target as it was and removes nothing but its own
// temporary file. A target named through a link is written beside the file
// the link names, so the link stays a link.
//
// What may be a target is decided before anything runs (Refusal, SameFile,
// Inside): a regular file or a new name, never a device, FIFO, socket or
// folder. A FIFO would block the game until something reads it, and a
// device is no file to replace.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

class OutputFile {
public:
    /// Why `path` can never be an output: it exists (through any link) and is
    /// not a regular file, or it is a link to nothing. Nothing when it can.
    static std::optional<std::string> Refusal(const std::filesystem::path& path);
    /// `a` and `b` name one file: the same device and inode when both exist
    /// (links and hard links alike), else the same resolved absolute path.
    static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);
    /// `path`, resolved, lies inside the folder `folder` (or is it).
    static bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder);

    OutputFile() = default;
    /// An output never committed is abandoned.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Starts writing `path`: makes its temporary file. False, with `error`
    /// set to the reason, when it cannot.
    bool Open(const std::filesystem::path& path, std::string* error);
    bool IsOpen() const { return stream_ != nullptr; }
    /// Where to write; null unless open.
    std::FILE* Stream() const { return stream_; }
    /// Flushes everything to disk and renames it onto the target. False, with
    /// `error` set, when any write failed: the target is then as it was.
    bool Commit(std::string* error);
    /// Removes the temporary file; the target is left as it was.
    void Abandon();

private:
    std::FILE* stream_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

} // namespace kb
