/*
 * Feeds made-up SDL mouse, finger, key and controller input through a real window and checks what
 * the game gets back. Pushed events wait in SDL's queue until PollEvents runs, so a test pushes,
 * polls, and then reads the pointer events or takes the stored keys and focus loss. SDL counts y
 * down from the top while the game's pointer counts it up from the bottom, so expected heights are
 * flipped. Each fixture test opens its own hidden window and begins with an emptied queue. The pad
 * tests add a virtual controller and follow the played pad on to the haptics.
 */
#include "engine/app/window.h"

#include "engine/app/manual_clock.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/haptics.h"
#include "engine/platform/virtual_controller.h"
#include "gl_required.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace kb {
namespace {

// Holds one environment variable at a value, or unset when the value is null, and restores its
// former state on destruction. Guards for different variables can be stacked in one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before the variable is changed, because a later setenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which is not the same as existing
        // with an empty value, so it is unset rather than set to "".
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplayOpenFailsAndSuggestsHeadless) {
    struct Case {
        const char* display;    // an X server that is not there, or none at all
        const char* driver;
    };
    for (Case c : {Case{":9876", "x11"}, Case{nullptr, nullptr}}) {
        // The guards end with each pass of the loop, so the second case starts from the real
        // environment. Wayland is hidden in both cases, or SDL could find a display there when no
        // driver is forced.
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        std::string errors;
        ScopedLogSink sink([&](LogLevel level, std::string_view text) {
            // Each error adds one line break, so counting the breaks below counts the messages:
            // the user must get a single error holding both hints.
            if (level == LogLevel::Error) errors += std::string(text) + "\n";
        });
        EXPECT_EQ(Window::Open(), nullptr);
        EXPECT_NE(errors.find("no display available"), std::string::npos) << errors;
        EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST(Window, RefusesAnEmptyScreen) {
    EXPECT_EQ(Window::Open(WindowOptions{.width = 0, .height = 960}), nullptr);
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // Every level is collected, so the reason printed when no window opens holds all that was
        // logged on the way.
        ScopedLogSink sink([&](LogLevel, std::string_view text) { reason += std::string(text); });
        // The expected positions in the tests are worked out from this 270 by 480 size, so
        // changing it means changing them too.
        window_ = Window::Open(WindowOptions{.title = "kickback-test", .width = 270, .height = 480, .resizable = false,
                                             .vsync = false, .hidden = true, .targetFrameRate = 0});
        if (!window_) KB_NO_GL("no display: " << reason);
        std::vector<PointerEvent> drained;
        // Opening a window can queue events of its own; they are thrown away here so that tests
        // count just what they push.
        window_->PollEvents(drained);
    }

    // SDL_Event is a union, so motion and button events must fill their own member. Coordinates
    // are window pixels from the top left, and `which` names the mouse the event came from.
    void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window_->Id();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window_->Id();
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    // Finger coordinates are fractions of the window, not pixels: (0.5, 0.25) is 135 across and
    // 120 down, which the game sees as (135, 360).
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = window_->Id();
        SDL_PushEvent(&e);
    }

    std::vector<PointerEvent> Poll() {
        std::vector<PointerEvent> out;
        window_->PollEvents(out);
        return out;
    }

    std::unique_ptr<Window> window_;
};

TEST_F(WindowEvents, LeftMouseButtonBecomesPointerEventsInGamePixels) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 135, 0);
    PushMouse(SDL_MOUSEMOTION, 200, 120);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);   // not the primary pointer
    PushMouse(SDL_MOUSEBUTTONUP, 270, 480);
    PushMouse(SDL_MOUSEBUTTONUP, 270, 480);                      // no second release
    std::vector<PointerEvent> events = Poll();
    // Five events went in and three come out. Heights are 480 minus SDL's y: 0 becomes 480, 120
    // becomes 360 and 480 becomes 0.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, Vec2(135, 480));
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[1].position, Vec2(200, 360));
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(events[2].position, Vec2(270, 0));
}

TEST_F(WindowEvents, FirstFingerBecomesThePointerAndItsMouseCopiesAreDropped) {
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    PushMouse(SDL_MOUSEBUTTONDOWN, 135, 120, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);   // SDL's copy of the touch
    PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);                                      // a second finger
    PushFinger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
    PushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    PushFinger(SDL_FINGERUP, 7, 0.75f, 0.5f);
    std::vector<PointerEvent> events = Poll();
    // Finger 7 holds the pointer from its press to its release, so neither the press nor the
    // release of finger 8 shows up.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, Vec2(135, 360));
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[1].position, Vec2(202.5f, 240));
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
}

TEST_F(WindowEvents, ClosingTheWindowRequestsQuit) {
    EXPECT_FALSE(window_->QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    std::vector<PointerEvent> events;
    // PollEvents itself answers false on a quit, so a main loop can stop on its result as well as
    // on QuitRequested.
    EXPECT_FALSE(window_->PollEvents(events));
    EXPECT_TRUE(window_->QuitRequested());
}

TEST_F(WindowEvents, KeepsTheGameScreenAndPacesSwaps) {
    EXPECT_EQ(window_->ScreenWidth(), 270);
    EXPECT_EQ(window_->ScreenHeight(), 480);
    EXPECT_EQ(window_->Viewport(), glm::ivec4(0, 0, window_->DrawableWidth(), window_->DrawableHeight()));
    test::ManualClock clock;
    window_->SetPacerTime(clock.Source());
    window_->SetTargetFrameRate(50);
    for (int i = 0; i < 6; ++i) window_->SwapBuffers();   // the first goes at once
    // At 50 frames a second a frame lasts 1000 / 50 = 20 ms, and six swaps have five gaps between
    // them.
    EXPECT_EQ(clock.Sleeps(), std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(20)));
}

TEST_F(WindowEvents, EscIsAKeyFocusLossIsNotedAndF11OrAltEnterToggleFullscreen) {
    auto pushKey = [&](SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_->Id();
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_ESCAPE, KMOD_NONE, 1); // held down: one press
    pushKey(SDLK_a);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window_->Id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Poll();
    // The A key was pushed as well but leaves no entry, and the repeated Escape adds no second
    // one.
    EXPECT_EQ(window_->TakeKeys(), std::vector<Key>{Key::Escape});
    EXPECT_TRUE(window_->TakeKeys().empty()) << "taken once";
    EXPECT_TRUE(window_->TakeFocusLost());
    EXPECT_FALSE(window_->TakeFocusLost());

    pushKey(SDLK_F11);
    Poll();
    EXPECT_TRUE(window_->Fullscreen());
    // The other shortcut undoes what F11 did, which shows that both work on the same fullscreen
    // state.
    pushKey(SDLK_RETURN, KMOD_LALT);
    Poll();
    EXPECT_FALSE(window_->Fullscreen());
    pushKey(SDLK_RETURN); // Enter alone is no toggle
    Poll();
    EXPECT_FALSE(window_->Fullscreen());
    EXPECT_TRUE(window_->TakeKeys().empty()) << "the window's own keys are not the game's";
}

// Through SDL's own controller path: a virtual pad's stick and buttons
// become joystick, then controller events (with background events allowed,
// since a hidden test window never has the focus).
class WindowPads : public WindowEvents {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the hint is already in force when the window is
        // opened.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        WindowEvents::SetUp();
    }
    // SDL hints are process-wide, so this one is cleared again to keep it from reaching later
    // tests.
    void TearDown() override { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr); }
};

TEST_F(WindowPads, TheLeftStickIsThePointerAndTheSouthButtonSubmits) {
    test::VirtualController pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    // SDL sends button and axis events only for controllers that have been opened, so this poll
    // must come before any input.
    Poll(); // the window opens the pad it is told of
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767); // up on the stick
    std::vector<PointerEvent> events = Poll();
    EXPECT_EQ(window_->TakeKeys(), std::vector<Key>{Key::Submit});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, Vec2(135, 240)); // mid-screen
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    // The stick's y is negative when pushed up, while the game's grows upwards: 480 / 8 = 60, and
    // 240 + 60 = 300.
    EXPECT_EQ(events[1].position, Vec2(135, 300)); // an eighth of the height up
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10); // the stick holds the pointer
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    events = Poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Up);
    // Unplugged mid-aim, the pad lets go of the pointer.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Poll();
    pad.Unplug();
    events = Poll();
    // Stops here if nothing came, since back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, PointerEvent::Kind::Up);
    EXPECT_EQ(window_->PlayedPad(), -1);
}

TEST_F(WindowPads, PulsesRumbleThePadBeingPlayedOnly) {
    test::VirtualController first("Kickback test pad 1"), second("Kickback test pad 2");
    ASSERT_TRUE(first.Attached() && second.Attached()) << SDL_GetError();
    Poll();
    EXPECT_EQ(window_->PlayedPad(), -1) << "plugged in is not played";
    Trace trace;
    trace.OpenMemory();
    Haptics haptics(trace);
    haptics.Start(true);
    // The test carries the played pad from the window to the haptics by hand, and must do so again
    // after each poll that may change it.
    haptics.SetPlayedPad(window_->PlayedPad());
    haptics.Play(HapticKind::MediumImpact);
    EXPECT_TRUE(first.Rumbles().empty() && second.Rumbles().empty()) << "no pad played yet: the mouse plays";

    second.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Poll();
    EXPECT_EQ(window_->PlayedPad(), second.InstanceId());
    haptics.SetPlayedPad(window_->PlayedPad());
    haptics.Play(HapticKind::LightImpact);
    // The expected strengths are asked of RumbleFor rather than written out, so retuning the pulse
    // does not break the test.
    const Rumble light = RumbleFor(HapticKind::LightImpact);
    EXPECT_TRUE(first.Rumbles().empty());
    EXPECT_EQ(second.Rumbles(), (std::vector<std::pair<Uint16, Uint16>>{{light.lowFrequency, light.highFrequency}}));

    first.SetButton(SDL_CONTROLLER_BUTTON_A, true); // the other player takes over
    Poll();
    haptics.SetPlayedPad(window_->PlayedPad());
    haptics.Play(HapticKind::LightImpact);
    EXPECT_EQ(first.Rumbles().size(), 1u);
    // Still the one pulse from before: the new pulse went to the first pad alone.
    EXPECT_EQ(second.Rumbles().size(), 1u);
}

} // namespace
} // namespace kb
