// Two games in one process do not see each other: played frame by frame in
// turn, each gives the trace (every frame's sample, every event and log
// line) that it gives played alone.
#include "shipped_level_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kb {
namespace {

constexpr int64_t kFrameLimit = 20000;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<GameSession> Start(int level, const std::string& tracePath) {
    std::string error;
    std::unique_ptr<GameSession> session = test::StartShippedLevel(level, error, tracePath);
    EXPECT_TRUE(session) << "level " << level << ": " << error;
    return session;
}

// Plays the games one frame each in turn until every one has quit; the
// traces are in place once the sessions are gone.
void PlayInTurn(std::vector<std::unique_ptr<GameSession>> games) {
    std::vector<bool> playing(games.size(), true);
    for (int64_t frame = 0; frame < kFrameLimit; ++frame) {
        bool any = false;
        for (size_t i = 0; i < games.size(); ++i) {
            if (!playing[i]) continue;
            playing[i] = games[i]->GetApp().Step(test::kReplayFrameTime);
            any = any || playing[i];
        }
        if (!any) return;
    }
    ADD_FAILURE() << "a replay did not quit within " << kFrameLimit << " frames";
}

TEST(TwoGames, PlayedInTurnEachTracesAsItDoesAlone) {
    // Different levels, so a game seeing the other's state shows in its samples.
    const int levels[] = {3, 12};
    std::vector<std::string> alone;
    for (int level : levels) {
        const std::string path = test::TestTempFile("alone-" + std::to_string(level) + ".jsonl");
        std::vector<std::unique_ptr<GameSession>> one;
        one.push_back(Start(level, path));
        ASSERT_TRUE(one.back());
        PlayInTurn(std::move(one));
        alone.push_back(ReadAll(path));
        ASSERT_NE(alone.back().find("\"state\":\"Finish\""), std::string::npos) << "level " << level << " is won alone";
    }
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<GameSession>> both;
    for (int level : levels) {
        paths.push_back(test::TestTempFile("together-" + std::to_string(level) + ".jsonl"));
        both.push_back(Start(level, paths.back()));
        ASSERT_TRUE(both.back());
    }
    PlayInTurn(std::move(both));
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(ReadAll(paths[i]) == alone[i]) << "level " << levels[i] << " played beside another traces otherwise than alone";
}

} // namespace
} // namespace kb
