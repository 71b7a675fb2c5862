// The window on a small screen (a private Xvfb at 1366x768, a common
// laptop's): with no window manager it opens whole on the screen; under one
// (openbox) its frame fits too, and F11 / Alt+Enter change its real size,
// as the X server reports it.
#include "app/game_run.h"
#include "session/window_icon.h"
#include "engine/app/private_x_server.h"
#include "engine/app/window.h"
#include "engine/platform/scoped_env.h"
#include "gl_required.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kb {
namespace {

constexpr int kScreenW = 1366, kScreenH = 768;

// A position missing from the game's output arrives as -1 and fails here, but a missing size would
// pass, so the tests that run the game check a size as well.
void ExpectWholeOnScreen(const test::XGeometry& g) {
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, kScreenW);
    EXPECT_LE(g.y + g.height, kScreenH);
}

// Runs the game on `x` until its window shows, then stops it (SIGTERM ends
// a run promptly); its window's geometry and X properties as it showed.
struct GameWindow {
    test::XGeometry geometry{-1, -1, -1, -1};
    std::string out;
};
GameWindow RunGameOn(const test::PrivateXServer& x, const std::string& args) {
    const std::string home = test::TestHome().string(), d = x.Display();
    const std::string script = "env DISPLAY=" + d + " XDG_CONFIG_HOME=" + home + "/config XDG_STATE_HOME=" + home + "/state " +
                               KICKBACK_BINARY + " --mute --frames 36000 " + args + " & pid=$!; "
                               "for i in $(seq 150); do xwininfo -display " + d + " -name Kickback 2>/dev/null | grep -q IsViewable && break; sleep 0.2; done; "
                               "sleep 0.5; xprop -display " + d + " -name Kickback WM_CLASS _NET_WM_ICON | cut -c1-120; "
                               "xwininfo -display " + d + " -name Kickback | grep -E 'Absolute|Width|Height'; kill $pid; wait $pid";
    GameWindow w;
    w.out = test::RunCommand(script).out;
    auto field = [&](const std::string& name) {
        const size_t at = w.out.find(name + ":");
        // The 1 steps over the colon and stoi skips the blanks after it, so "Width: 432" gives
        // 432. A label that is not in the output gives -1.
        return at == std::string::npos ? -1 : std::stoi(w.out.substr(at + name.size() + 1));
    };
    w.geometry = {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
    return w;
}

// Replaces the whole file, including anything an earlier run saved. The folder may be gone after a
// test clears its home, so it is made first. The temporary stream closes at the end of its
// statement, so the text is on disk before a game starts.
void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(test::TestSettingsFile().parent_path());
    std::ofstream(test::TestSettingsFile()) << text;
}

TEST(WindowOnScreen, TheGameOpensWholeOnA768PixelScreenWithItsIconAndClass) {
    test::PrivateXServer x(kScreenW, kScreenH);
    if (!x.Running()) KB_NO_GL("no Xvfb to start");
    const GameWindow w = RunGameOn(x, "--save :memory:");
    const test::XGeometry& g = w.geometry;
    ASSERT_GT(g.width, 0) << w.out;
    ExpectWholeOnScreen(g);
    EXPECT_EQ(g.height, kScreenH) << "the largest portrait window that fits";
    // The 540:960 shape at full height: 768 * 540 / 960 = 432.
    EXPECT_EQ(g.width, kScreenH * 540 / 960);
    EXPECT_NE(w.out.find("WM_CLASS(STRING) = \"kickback\""), std::string::npos) << w.out;
    EXPECT_NE(w.out.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << "the window has the game's icon\n" << w.out;
}

// The settings keep where the window was left; a place that no longer fits
// the screen (a larger monitor unplugged) is not used.
TEST(WindowOnScreen, TheGameOpensWhereItWasLeftWhenThatStillFits) {
    test::PrivateXServer x(kScreenW, kScreenH);
    if (!x.Running()) KB_NO_GL("no Xvfb to start");
    // Starts from an empty home, so no settings or progress from an earlier run can decide the
    // window's place.
    std::filesystem::remove_all(test::TestHome());
    const std::string save = "--save " + test::TestTempFile("progress.db").string();
    // This place fits, its lower edge being at 50 + 533 = 583 of 768, so it must come back
    // unchanged.
    WriteSettings("WindowX=100\nWindowY=50\nWindowWidth=300\nWindowHeight=533\nFullscreen=0\n");
    const GameWindow kept = RunGameOn(x, save);
    EXPECT_EQ(kept.geometry.x, 100) << kept.out;
    EXPECT_EQ(kept.geometry.y, 50);
    EXPECT_EQ(kept.geometry.width, 300);
    EXPECT_EQ(kept.geometry.height, 533);

    WriteSettings("WindowX=0\nWindowY=0\nWindowWidth=1080\nWindowHeight=1920\nFullscreen=0\n");
    const GameWindow fitted = RunGameOn(x, save);
    ExpectWholeOnScreen(fitted.geometry);
    EXPECT_EQ(fitted.geometry.height, kScreenH) << fitted.out;
    // The game has already ended, so this reads what it saved on its own: the fitted height in
    // place of the 1920 written above.
    std::ifstream in(test::TestSettingsFile());
    std::ostringstream left;
    left << in.rdbuf();
    EXPECT_NE(left.str().find("WindowHeight=768\n"), std::string::npos) << "the window's place as it was left:\n" << left.str();


    // Left fullscreen, it opens fullscreen, unless told --windowed (fullscreen takes a window manager).
    ASSERT_TRUE(x.StartWindowManager());
    WriteSettings("WindowX=100\nWindowY=50\nWindowWidth=300\nWindowHeight=533\nFullscreen=1\n");
    const GameWindow full = RunGameOn(x, save);
    EXPECT_EQ(full.geometry.width, kScreenW) << full.out;
    EXPECT_EQ(full.geometry.height, kScreenH);
    // Written afresh because the game saves its window state, and the run before may have changed
    // the file.
    WriteSettings("WindowX=100\nWindowY=50\nWindowWidth=300\nWindowHeight=533\nFullscreen=1\n");
    EXPECT_EQ(RunGameOn(x, save + " --windowed").geometry.width, 300);
}

TEST(WindowOnScreen, UnderAWindowManagerF11AndAltEnterChangeTheWindowsRealSize) {
    test::PrivateXServer x(kScreenW, kScreenH);
    if (!x.Running()) KB_NO_GL("no Xvfb to start");
    ASSERT_TRUE(x.StartWindowManager()) << "openbox (scripts/install-deps installs it)";
    // SDL picks its display from the environment when the window opens, so both variables are set
    // before Window::Open. Without WAYLAND_DISPLAY it cannot end up on the desktop's own Wayland
    // session. As the window is declared later, it closes before these and the server go.
    ScopedEnv display("DISPLAY", x.Display());
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const std::string title = "kickback-fullscreen-test";
    std::unique_ptr<Window> window = Window::Open(
        WindowOptions{.title = title, .vsync = false, .targetFrameRate = 0, .iconPng = WindowIconPng(), .appClass = "kickback"});
    ASSERT_NE(window, nullptr);
    // The window manager and the X server answer asynchronously, so a change of size takes a while
    // to arrive. Ten polls 20 ms apart give it about 0.2 s, and then the server is asked, not SDL.
    auto settle = [&] {
        std::vector<PointerEvent> events;
        for (int i = 0; i < 10; ++i) {
            window->PollEvents(events);
            SDL_Delay(20);
        }
        return x.Geometry(title);
    };
    // Puts a key press in SDL's own queue, addressed to this window, so that the polling in settle
    // handles it like a real one. The result is the geometry after the change.
    auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->Id();
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        return settle();
    };
    const std::optional<test::XGeometry> opened = settle();
    ASSERT_TRUE(opened);
    // Asks for the geometry with the frame, since a window can fit while its title bar is off the
    // screen.
    ExpectWholeOnScreen(*x.Geometry(title, true));
    EXPECT_LT(opened->height, kScreenH) << "room is left for the title bar";

    const std::optional<test::XGeometry> full = press(SDLK_F11, KMOD_NONE);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, kScreenW);
    EXPECT_EQ(full->height, kScreenH);
    EXPECT_TRUE(window->Fullscreen());
    // `w` is compared with the drawable height, not its width. A 540:960 view on this screen is
    // 432 wide, which leaves (1366 - 432) / 2 = 467 on each side.
    EXPECT_EQ(window->Viewport().w, window->DrawableHeight()) << "the portrait view fills the height, bars beside it";

    // Leaves fullscreen with the other shortcut, so each is shown to work on the state the other
    // one set.
    const std::optional<test::XGeometry> back = press(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, opened->width);
    EXPECT_EQ(back->height, opened->height);
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(window->Placement().width, opened->width) << "the place to remember is the windowed one";
}

} // namespace
} // namespace kb
