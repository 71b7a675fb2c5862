// Random play sessions on the shipped game: presses, drags and releases at
// random places and moments, through every screen they happen to reach.
// The run must end cleanly at its last frame with a well-formed trace; under
// the sanitizer build (`make test-asan`) this is also a search for memory
// and undefined-behaviour faults along paths no scripted test takes.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace kb {
namespace {

// A script of random pointer input after the start tap (frame 120, when the
// start screen is up); the screen is the default 540 x 960.
std::string RandomSession(unsigned seed, int frames) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, 539), y(0, 959), gap(1, 40), hold(1, 90);
    std::ostringstream script;
    script << "120 tap StartButton\n";
    for (int frame = 130; frame < frames;) {
        script << frame << " down " << x(rng) << ' ' << y(rng) << '\n';
        const int end = frame + hold(rng);
        for (int f = frame + 1; f < end && f < frames; f += 1 + gap(rng) / 8)
            script << f << " move " << x(rng) << ' ' << y(rng) << '\n';
        script << end << " up\n";
        frame = end + gap(rng);
    }
    return script.str();
}

TEST(RandomPlay, SessionsOfRandomInputRunToTheirLastFrame) {
    constexpr int kFrames = 2400; // 40 s: a level is won, lost or played out
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const std::filesystem::path script = test::TestTempFile("random_" + std::to_string(seed) + ".txt");
        std::ofstream(script) << RandomSession(seed, kFrames);
        test::GameRun run = test::RunGame("--headless --save :memory: --seed " + std::to_string(seed) + " --frames " +
                                          std::to_string(kFrames) + " --trace-every 1 --input " + script.string());
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.back()["frame"], kFrames - 1) << "the run ended early";
        EXPECT_FALSE(run.Of("sample").empty());
    }
}

} // namespace
} // namespace kb
