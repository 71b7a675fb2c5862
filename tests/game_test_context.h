#pragma once
// A headless run for game behaviour tests: an App with an in-memory store,
// service outboxes in a temporary folder, a memory trace, frames of the
// run's frame time (FrameRunner, as in SceneTestContext) and helpers to read
// the trace back.
#include "engine/app/app.h"
#include "engine/core/template.h"
#include "flow/game_manager.h"
#include "flow/levels_container.h"
#include "frame_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kb::test {

inline AppOptions HeadlessOptions(float frameTime = 1.f / 60.f) {
    AppOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.dt = frameTime;
    return o;
}

class GameTestContext final : public FrameRunner {
public:
    GameTestContext() : GameTestContext(HeadlessOptions()) {}
    explicit GameTestContext(AppOptions options)
        : FrameRunner(options.dt.value_or(1.f / 60.f)), stateDir_(PrepareStateDir()), app_(std::move(options)) {
        app_.GetTrace().OpenMemory();
        traceLog_.emplace([this](LogLevel level, std::string_view text) {
            app_.GetTrace().Event("log", {{"level", LogLevelName(level)}, {"text", text}});
        });
        EXPECT_TRUE(app_.Prepare());
    }

    App& GetApp() { return app_; }
    /// The entry scene's game object in small: an object "Game" with a
    /// GameManager whose only level is `level`; analytics are ready, so the
    /// progression events reach the trace.
    GameManager& AddGame(const Template& level) {
        SceneObject& game = GetScene().CreateObject("Game");
        LevelsContainer* levels = game.AddBehaviour<LevelsContainer>();
        levels->_listLevels = {&level};
        GameManager* manager = game.AddBehaviour<GameManager>();
        manager->_levelsContainer = levels;
        app_.Analytics().Initialize();
        return *manager;
    }
    Scene& GetScene() { return app_.GetScene(); }

    const std::vector<nlohmann::json>& Events() const { return app_.GetTrace().Events(); }
    /// Trace events of one type, as compact strings of their fields other
    /// than frame, time and type: {"state":"Start"} and so on.
    std::vector<std::string> EventsOf(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& e : Events()) {
            if (e["type"] != type) continue;
            nlohmann::json f = e;
            f.erase("frame");
            f.erase("time");
            f.erase("type");
            out.push_back(f.dump());
        }
        return out;
    }
    bool Logged(std::string_view text) const {
        for (const auto& e : Events())
            if (e["type"] == "log" && e["text"] == text) return true;
        return false;
    }
    void ClearTrace() { app_.GetTrace().ClearEvents(); }

private:
    void RunFrame(float dt) override { app_.Step(dt); }

    static std::string PrepareStateDir() {
        std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kickback_state";
        std::filesystem::create_directories(dir);
        setenv("XDG_STATE_HOME", dir.c_str(), 1);
        return dir.string();
    }

    std::string stateDir_;
    App app_;
    std::optional<ScopedLogSink> traceLog_;
};

} // namespace kb::test
