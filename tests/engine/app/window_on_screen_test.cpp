// The window on a small screen (a private Xvfb at 1366x768, a common
// laptop's): with no window manager it opens whole on the screen; under one
// (openbox) its frame fits too, and F11 / Alt+Enter change its real size,
// as the X server reports it.
#include "app/window_icon.h"
#include "engine/app/private_x_server.h"
#include "engine/app/window.h"
#include "engine/platform/scoped_env.h"
#include "gl_required.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace kb {
namespace {

constexpr int kScreenW = 1366, kScreenH = 768;

void ExpectWholeOnScreen(const test::XGeometry& g) {
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, kScreenW);
    EXPECT_LE(g.y + g.height, kScreenH);
}

TEST(WindowOnScreen, TheGameOpensWholeOnA768PixelScreenWithItsIconAndClass) {
    test::PrivateXServer x(kScreenW, kScreenH);
    if (!x.Running()) KB_NO_GL("no Xvfb to start");
    // The game itself, until its window shows; then it is stopped (SIGTERM ends a run promptly).
    const std::string home = test::TestHome().string();
    const std::string script =
        "env DISPLAY=" + x.Display() + " XDG_CONFIG_HOME=" + home + "/config " + KICKBACK_BINARY +
        " --save :memory: --mute --frames 36000 & pid=$!; "
        "for i in $(seq 150); do xwininfo -display " + x.Display() + " -name Kickback 2>/dev/null | grep -q IsViewable && break; sleep 0.2; done; "
        "xprop -display " + x.Display() + " -name Kickback WM_CLASS _NET_WM_ICON | cut -c1-120; "
        "xwininfo -display " + x.Display() + " -name Kickback | grep -E 'Absolute|Width|Height'; kill $pid; wait $pid";
    const test::ProcessResult r = test::RunCommand(script);
    auto field = [&](const std::string& name) {
        const size_t at = r.out.find(name + ":");
        return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + name.size() + 1));
    };
    const test::XGeometry g{field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
    ASSERT_GT(g.width, 0) << r.out;
    ExpectWholeOnScreen(g);
    EXPECT_EQ(g.height, kScreenH) << "the largest portrait window that fits";
    EXPECT_EQ(g.width, kScreenH * 540 / 960);
    EXPECT_NE(r.out.find("WM_CLASS(STRING) = \"kickback\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << "the window has the game's icon\n" << r.out;
}

TEST(WindowOnScreen, UnderAWindowManagerF11AndAltEnterChangeTheWindowsRealSize) {
    test::PrivateXServer x(kScreenW, kScreenH);
    if (!x.Running()) KB_NO_GL("no Xvfb to start");
    ASSERT_TRUE(x.StartWindowManager()) << "openbox (scripts/install-deps installs it)";
    ScopedEnv display("DISPLAY", x.Display());
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const std::string title = "kickback-fullscreen-test";
    std::unique_ptr<Window> window = Window::Open(
        WindowOptions{.title = title, .vsync = false, .targetFrameRate = 0, .iconPng = WindowIconPng(), .appClass = "kickback"});
    ASSERT_NE(window, nullptr);
    auto settle = [&] {
        std::vector<PointerEvent> events;
        for (int i = 0; i < 10; ++i) {
            window->PollEvents(events);
            SDL_Delay(20);
        }
        return x.Geometry(title);
    };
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
    ExpectWholeOnScreen(*x.Geometry(title, true));
    EXPECT_LT(opened->height, kScreenH) << "room is left for the title bar";

    const std::optional<test::XGeometry> full = press(SDLK_F11, KMOD_NONE);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, kScreenW);
    EXPECT_EQ(full->height, kScreenH);
    EXPECT_TRUE(window->Fullscreen());
    EXPECT_EQ(window->Viewport().w, window->DrawableHeight()) << "the portrait view fills the height, bars beside it";

    const std::optional<test::XGeometry> back = press(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, opened->width);
    EXPECT_EQ(back->height, opened->height);
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(window->Placement().width, opened->width) << "the place to remember is the windowed one";
}

} // namespace
} // namespace kb
