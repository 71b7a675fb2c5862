// The shipped game in a window, played with a game controller through SDL's
// event queue: the south button presses the start screen's button, the left
// stick makes the floating joystick and the character fires.
#include "session/game_session.h"
#include "app/game_types.h"
#include "engine/core/scene_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace kb {
namespace {

// Puts SDL events in the queue at the end of given frames; the window reads them the next frame.
class EventPusher final : public SceneSystem {
public:
    std::multimap<int64_t, SDL_Event> at;
    void FrameEnd(Scene& scene) override {
        auto [first, last] = at.equal_range(scene.GetTime().frameCount);
        for (auto it = first; it != last; ++it) SDL_PushEvent(&it->second);
    }
};

// The suite's window tests share one virtual display, so another test's
// window may take the focus, and a lost focus pauses the game: the south
// button would then press the pause menu's button. This test is about the
// controller, not the focus.
int DropFocusLoss(void*, SDL_Event* e) {
    return !(e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event SouthButton() {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    return e;
}

TEST(GamepadPlay, TheSouthButtonStartsAndTheStickFlies) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the window run needs one (make test runs under xvfb-run)";
    RegisterGameTypes();
    AppOptions o;
    o.savePath = ":memory:";
    o.dt = 1.f / 60.f;
    o.frames = 260;
    o.screenWidth = 270;
    o.screenHeight = 480;
    GameSession session(o, std::filesystem::path(KICKBACK_SOURCE_DIR) / "content");
    ASSERT_TRUE(session.Start());
    App& app = session.GetApp();
    app.GetTrace().OpenMemory();
    EventPusher pusher;
    pusher.at.emplace(119, SouthButton());
    pusher.at.emplace(180, Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)); // aim right: shots kick the character left
    pusher.at.emplace(240, Axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    app.GetScene().AddSystem(&pusher);
    SDL_SetEventFilter(DropFocusLoss, nullptr);
    EXPECT_EQ(app.Run(), 0);
    SDL_SetEventFilter(nullptr, nullptr);

    std::vector<std::string> states, joystick;
    int shots = 0;
    for (const auto& e : app.GetTrace().Events()) {
        if (e["type"] == "ui_state") states.push_back(e["state"]);
        if (e["type"] == "joystick") joystick.push_back(std::to_string(int(e["frame"])) + " " + std::string(e["state"]));
        shots += e["type"] == "sound" && e["name"] == "shot";
    }
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[1], "ActionPhase") << "the south button pressed TAP TO PLAY";
    EXPECT_EQ(joystick, (std::vector<std::string>{"181 created", "241 destroyed"}));
    EXPECT_GE(shots, 3) << "a shot every 0.3 s over one second of a held stick";
}

} // namespace
} // namespace kb
