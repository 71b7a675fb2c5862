/*
 * Appends numbered JSON records until a small byte limit has been passed many times, then reads
 * back the current file and the rotated one before it. Sizes are compared with the limit plus a
 * margin of a few records, and the record numbers show that the newest survive and, with a single
 * writer, that the two files join without a gap.
 */
#include "engine/platform/json_lines_file.h"

#include "engine/platform/read_json_lines.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// The 60-character pad brings a record to about 100 bytes, so a 2000-byte limit is reached after
// about 20 records.
nlohmann::json Record(int n) { return {{"type", "progression"}, {"n", n}, {"pad", std::string(60, 'x')}}; }

// A file that is missing or cannot be measured counts as 0 bytes, so a size bound alone does not
// show that it exists.
uint64_t Bytes(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

// An outbox that nobody empties stays near its limit, keeping the newest records.
TEST(JsonLinesFile, AFullFileMakesRoomKeepingTheNewestRecords) {
    TempDir dir;
    const auto path = dir / "state" / "analytics.jsonl";
    constexpr uint64_t kLimit = 2000;
    JsonLinesFile file(kLimit);
    ASSERT_FALSE(file.Open(path));
    for (int n = 0; n < 500; ++n) ASSERT_FALSE(file.Append(Record(n)));
    EXPECT_LT(Bytes(path), kLimit + 200);
    EXPECT_LT(Bytes(JsonLinesFile::RotatedPath(path)), kLimit + 200);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"state"});
    const auto newest = ReadJsonLines(path);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["n"], 499);
    const auto older = ReadJsonLines(JsonLinesFile::RotatedPath(path));
    ASSERT_FALSE(older.empty());
    EXPECT_EQ(older.back()["n"].get<int>() + 1, newest.front()["n"].get<int>()) << "no record lost at the turn";
}

// Two games appending to one outbox: one makes room, the other follows it to the new file.
TEST(JsonLinesFile, TwoWritersSharingTheFileStayWithinTheBound) {
    TempDir dir;
    const auto path = dir / "analytics.jsonl";
    constexpr uint64_t kLimit = 2000;
    JsonLinesFile a(kLimit), b(kLimit);
    ASSERT_FALSE(a.Open(path));
    ASSERT_FALSE(b.Open(path));
    for (int n = 0; n < 400; ++n) ASSERT_FALSE((n % 2 ? a : b).Append(Record(n)));
    EXPECT_LT(Bytes(path) + Bytes(JsonLinesFile::RotatedPath(path)), 2 * kLimit + 400);
    EXPECT_EQ(ReadJsonLines(path).back()["n"], 399);
}

} // namespace
} // namespace kb
