// Every file the game writes goes through OutputFile: the target is replaced
// only by a complete file, a failure leaves it as it was, and nothing else
// in its folder is removed or left behind.
#include "engine/util/output_file.h"

#include "engine/content/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace kb {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so different tests do not share one, and it is
    // emptied first in case an earlier run died before its destructor.
    OutputFileTest() {
        dir_ = fs::path(::testing::TempDir()) / ("output_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~OutputFileTest() override { fs::remove_all(dir_); }

    // A missing file and an empty one both read as "", so absence has to be checked through Names
    // or fs::exists.
    static std::string Read(const fs::path& p) { return ReadTextFile(p).value_or(""); }
    static void Write(const fs::path& p, const std::string& text) { ASSERT_TRUE(WriteTextFile(p, text)); }
    // Lists every entry, so a temporary file left beside the target breaks the exact comparisons
    // in the tests.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    fs::path dir_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenTheFileIsComplete) {
    const fs::path target = dir_ / "shot.png";
    Write(target, "old");
    ::chmod(target.c_str(), 0640);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, &error)) << error;
    std::fputs("new", out.Stream());
    // Without the flush the new text could still sit in the stream's buffer, and the next check
    // would not show that written bytes stay out of the target.
    std::fflush(out.Stream());
    EXPECT_EQ(Read(target), "old"); // still the old file while the new one is written
    ASSERT_TRUE(out.Commit(&error)) << error;
    EXPECT_EQ(Read(target), "new");
    // Under the common umask 022 a new file would usually get 0644, so 0640 shows that the mode
    // was carried over.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640)); // keeps the replaced file's mode
    EXPECT_EQ(Names(), (std::set<std::string>{"shot.png"}));
}

TEST_F(OutputFileTest, AnAbandonedFileLeavesTheTargetAndNothingElse) {
    const fs::path target = dir_ / "trace.jsonl", other = dir_ / "other.txt";
    Write(target, "old");
    Write(other, "kept");
    {
        OutputFile out;
        std::string error;
        ASSERT_TRUE(out.Open(target, &error)) << error;
        std::fputs("half", out.Stream());
    } // the run ended half-way
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Read(other), "kept");
    EXPECT_EQ(Names(), (std::set<std::string>{"trace.jsonl", "other.txt"}));
    {
        OutputFile out;
        std::string error;
        // Nothing is written and the name is new, so leaving the scope must not leave even an
        // empty file.
        ASSERT_TRUE(out.Open(dir_ / "new.txt", &error)) << error;
    }
    EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
}

// A write past the file size limit (ulimit -f) fails as a full disk does:
// the target is as it was.
TEST_F(OutputFileTest, AFailedWriteLeavesTheTargetAsItWas) {
    const fs::path target = dir_ / "record.txt";
    Write(target, "old");
    // The size limit is set in a child, since a lowered hard limit cannot be raised again without
    // privilege and would hold for every later test in this process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The loop below writes 64 * 1024 = 65536 bytes against this limit of 4096 and ignores
        // what fwrite returns. With SIGXFSZ ignored the write fails with an error instead of
        // killing the child, so it is Commit that has to report it.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        OutputFile out;
        std::string error;
        if (!out.Open(target, &error)) _exit(3);
        const std::string block(1024, 'x');
        for (int i = 0; i < 64; ++i) std::fwrite(block.data(), 1, block.size(), out.Stream());
        // Exit code 3 means Open failed, 4 that Commit claimed success, 0 that it failed as
        // expected. _exit runs no destructors, so the child does not delete the fixture's folder,
        // and the parent's check of the names shows that no temporary file remains even without
        // OutputFile's destructor.
        _exit(out.Commit(&error) ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"record.txt"}));
}

TEST_F(OutputFileTest, ThroughALinkTheFileItNamesIsReplacedAndTheLinkKept) {
    const fs::path file = dir_ / "real.txt", link = dir_ / "link.txt";
    Write(file, "old");
    fs::create_symlink(file, link);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(link, &error)) << error;
    std::fputs("new", out.Stream());
    ASSERT_TRUE(out.Commit(&error)) << error;
    // Renaming a new file onto the link's own path would have replaced the link and left real.txt
    // with its old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(file), "new");
}

TEST_F(OutputFileTest, OnlyARegularFileOrANewNameIsATarget) {
    const fs::path fifo = dir_ / "fifo", folder = dir_ / "folder", dangling = dir_ / "dangling", socket = dir_ / "socket",
                   file = dir_ / "file", toFile = dir_ / "to_file", toFifo = dir_ / "to_fifo", device = dir_ / "device";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink(dir_ / "gone", dangling);
    Write(file, "x");
    fs::create_symlink(file, toFile);
    fs::create_symlink(fifo, toFifo);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    // Checked left to right: bind runs only if the socket exists and the whole path fits with its
    // ending null. With a long temporary folder the socket case is skipped rather than bound to a
    // shortened path.
    const bool haveSocket = fd >= 0 && socket.string().size() < sizeof address.sun_path &&
                            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // A node of our own, like /dev/null's (1, 3): only root may make one.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        fs::path path;
        const char* refusal; // none: accepted
        bool present;
    };
    // Links are judged by what they lead to, so to_fifo is refused and to_file accepted. The empty
    // last part makes "absent/" end in a separator, which names a folder although nothing is
    // there.
    const Case cases[] = {
        {fifo, "it is a FIFO", true},          {toFifo, "it is a FIFO", true},      {folder, "it is a folder", true},
        {dangling, "it is a link to nothing", true}, {socket, "it is a socket", haveSocket}, {device, "it is a device", haveDevice},
        {dir_ / "absent" / "", "it names a folder", true},
        {file, nullptr, true},                 {toFile, nullptr, true},             {dir_ / "new.txt", nullptr, true},
    };
    for (const Case& c : cases) {
        if (!c.present) continue;
        const std::optional<std::string> refusal = OutputFile::Refusal(c.path);
        EXPECT_EQ(refusal.value_or("(accepted)"), c.refusal ? c.refusal : "(accepted)") << c.path;
        if (!c.refusal) continue;
        // Opening refuses them too and never touches them: a FIFO with no
        // reader would block, a device must stay as it is.
        const bool existed = fs::exists(fs::symlink_status(c.path));
        OutputFile out;
        std::string error;
        EXPECT_FALSE(out.Open(c.path, &error)) << c.path;
        // symlink_status looks at the link itself, so the dangling link counts as existing and
        // must survive, while "absent/" must not be created.
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), existed) << c.path;
    }
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(fs::is_fifo(fifo));
    if (haveDevice) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

// Something else took the target's name while the file was written: it is
// not replaced unless it is a file.
TEST_F(OutputFileTest, ATargetThatBecameAFifoIsNotReplaced) {
    const fs::path target = dir_ / "out.txt";
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, &error)) << error;
    std::fputs("new", out.Stream());
    // The name was free when Open accepted it, so only a second check inside Commit can notice the
    // FIFO.
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_FALSE(out.Commit(&error));
    EXPECT_EQ(error, "it is a FIFO");
    EXPECT_TRUE(fs::is_fifo(target));
    EXPECT_EQ(Names(), (std::set<std::string>{"out.txt"}));
}

TEST_F(OutputFileTest, SameFileSeesThroughLinksHardLinksAndDots) {
    const fs::path file = dir_ / "progress.db";
    Write(file, "x");
    fs::create_symlink(file, dir_ / "link.db");
    fs::create_hard_link(file, dir_ / "hard.db");
    const fs::path dots = dir_ / ".." / dir_.filename() / "progress.db";
    EXPECT_TRUE(OutputFile::SameFile(dir_ / "link.db", file));
    // No resolving of paths makes two hard links equal; this needs the identity of the file on
    // disk.
    EXPECT_TRUE(OutputFile::SameFile(dir_ / "hard.db", file));
    EXPECT_TRUE(OutputFile::SameFile(dots, file));
    // Neither "sub" nor "absent" exists, so here the answer has to come from the tidied paths
    // alone.
    EXPECT_TRUE(OutputFile::SameFile(dir_ / "sub" / ".." / "absent", dir_ / "absent"));
    EXPECT_FALSE(OutputFile::SameFile(dir_ / "absent", file));
    EXPECT_FALSE(OutputFile::SameFile(dir_ / "absent", dir_ / "other"));
}

TEST_F(OutputFileTest, InsideIsByResolvedPath) {
    const fs::path content = dir_ / "content";
    fs::create_directories(content / "replays");
    fs::create_symlink(content, dir_ / "alias");
    EXPECT_TRUE(OutputFile::Inside(content / "replays" / "new.txt", content));
    EXPECT_TRUE(OutputFile::Inside(dir_ / "alias" / "settings.yaml", content));
    EXPECT_TRUE(OutputFile::Inside(content / "x" / ".." / "y", content));
    EXPECT_FALSE(OutputFile::Inside(content / ".." / "trace.jsonl", content));
    // "content2" begins with the same letters as "content", so a plain comparison of string
    // prefixes would wrongly accept it; whole path parts must match.
    EXPECT_FALSE(OutputFile::Inside(dir_ / "content2" / "a", content));
}

} // namespace
} // namespace kb
