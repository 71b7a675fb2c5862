#pragma once
// A folder for one benchmark run's files, removed at exit: NAME under
// KICKBACK_BENCH_DIR, or a fresh "NAME-XXXXXX" under the system's temporary
// folder. fsync costs depend on the disk under it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kb {

class BenchDir {
public:
    explicit BenchDir(const std::string& name) {
        namespace fs = std::filesystem;
        if (const char* chosen = std::getenv("KICKBACK_BENCH_DIR"); chosen && *chosen) {
            path_ = fs::path(chosen) / name;
        } else {
            std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
            if (mkdtemp(pattern.data())) path_ = pattern;
        }
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// A path for a new file, "STEM-N.db", not used before in this run.
    std::string Fresh(const std::string& stem) { return (path_ / (stem + "-" + std::to_string(++count_) + ".db")).string(); }

private:
    std::filesystem::path path_;
    int count_ = 0;
};

} // namespace kb
