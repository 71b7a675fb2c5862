// What a content folder walk reads and what it reports.
#include "engine/content/yaml_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kb {
namespace {

namespace fs = std::filesystem;

class YamlFolderTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart, and remove_all clears
    // what an earlier run with the same id may have left.
    YamlFolderTest() {
        dir_ = fs::path(::testing::TempDir()) / ("kickback_yaml_folder_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
    }
    ~YamlFolderTest() override {
        // One test takes the read permission away. Without it the folder could not be listed, and
        // remove_all would throw.
        fs::permissions(dir_ / "templates", fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the walk starts.
    void Touch(const std::string& name) { std::ofstream(dir_ / "templates" / name) << "name: X\n"; }
    fs::path dir_;
};

TEST_F(YamlFolderTest, ReadsYamlFilesInOrderAndReportsEverythingElse) {
    // Created in reverse, so that the order of the result does not come from the order of
    // creation.
    Touch("b.yaml");
    Touch("a.yaml");
    Touch(".hidden.yaml"); // an editor's file: no content
    Touch("notes.txt");
    Diagnostics faults;
    std::vector<fs::path> files = YamlFilesIn(dir_ / "templates", FolderPresence::Optional, faults);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "a.yaml");
    EXPECT_EQ(files[1].filename(), "b.yaml");
    ASSERT_EQ(faults.Count(), 1u);
    EXPECT_EQ(faults.All()[0].Format(), (dir_ / "templates/notes.txt").string() + ": is not a .yaml file; this folder holds only content files");
}

TEST_F(YamlFolderTest, AMissingFolderIsAFaultOnlyWhenRequired) {
    Diagnostics optional, required;
    EXPECT_TRUE(YamlFilesIn(dir_ / "clips", FolderPresence::Optional, optional).empty());
    EXPECT_TRUE(optional.Empty());
    EXPECT_TRUE(YamlFilesIn(dir_ / "scenes", FolderPresence::Required, required).empty());
    ASSERT_EQ(required.Count(), 1u);
    EXPECT_EQ(required.All()[0].Format(), (dir_ / "scenes").string() + ": the content needs this folder");
}

// Root reads any folder: the walk runs in a child that gives that up.
TEST_F(YamlFolderTest, AnUnreadableFolderIsOneFaultOfItsOwn) {
    Touch("a.yaml");
    fs::permissions(dir_ / "templates", fs::perms::owner_write);
    // The child may run under another user id and must still get through the parent folder;
    // otherwise the walk could fail one level too early.
    fs::permissions(dir_, fs::perms::all);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        // The group has to go first, because a process that has given up root may no longer change
        // its group. On failure the child leaves without writing, and the parent reads an empty
        // text.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(7);
        Diagnostics faults;
        std::vector<fs::path> files = YamlFilesIn(dir_ / "templates", FolderPresence::Optional, faults);
        const std::string text = faults.Count() == 1 && files.empty() ? faults.All()[0].Format() : "wrong";
        // _exit skips exit handlers and destructors, so the child neither reports test results nor
        // deletes the folder that the parent still uses.
        _exit(write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // While the parent holds a write end, the pipe never reaches its end, and the read below would
    // hang if the child left without writing.
    close(report[1]);
    std::string text(512, '\0');
    // A failed read gives -1, which is raised to 0 so that the text becomes empty and does not
    // take a huge size.
    text.resize(static_cast<size_t>(std::max<ssize_t>(0, read(report[0], text.data(), text.size()))));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(text, (dir_ / "templates").string() + ": cannot read the folder: Permission denied");
}

} // namespace
} // namespace kb
