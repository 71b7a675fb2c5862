#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, a fixed portrait
// game screen letterboxed into a window the player may resize, and the
// primary pointer (left mouse button or first finger) as PointerEvents in
// game-screen pixels with the origin at the bottom left.
//
// It opens inside the usable area of its display (WindowFit): where it was
// left last time when that still fits, else centred at the largest size of
// its shape that fits. Placement() is where it is, for the next run.
//
// SwapBuffers presents and then holds the loop to the target frame rate;
// with vsync on at a rate at or below the target, the swap already waits
// and the pacer adds nothing.
#include "engine/app/frame_pacer.h"
#include "engine/app/gamepad_pointer.h"
#include "engine/app/letterbox.h"
#include "engine/app/window_fit.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer_event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;

namespace kb {

struct WindowOptions {
    std::string title = "Kickback";
    int width = 540;             ///< game screen, pixels; the window opens at this size unless given its own
    int height = 960;
    int windowWidth = 0;         ///< the window's size when it differs from the game screen's; 0: the same
    int windowHeight = 0;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;         ///< for tests and offscreen tools
    int targetFrameRate = 60;    ///< 0 or less: no limit
    /// Where the window was left (its size and place when not fullscreen);
    /// used when it still fits a display, in place of the size above.
    std::optional<WindowRect> placement{};
    bool fullscreen = false;
    /// The window's icon as PNG bytes; empty: the desktop's default.
    std::span<const unsigned char> iconPng{};
    /// The name desktops match the window to its launcher by (X11's WM_CLASS,
    /// Wayland's app id); empty: SDL's own choice.
    std::string appClass{};
};

class Window {
public:
    /// Null, with one error line, when no display or GL 3.3 context can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending event, appending pointer changes to `out`.
    /// False once the player has asked to close the window.
    bool PollEvents(std::vector<PointerEvent>& out);
    bool QuitRequested() const { return quit_; }
    /// Esc presses since the last call, in order (F11 and Alt+Enter are the
    /// window's own: they toggle fullscreen).
    std::vector<Key> TakeKeys();
    /// Whether the window lost the focus since the last call.
    bool TakeFocusLost();
    void SetFullscreen(bool on);
    /// As the window is (SDL's flags), not as last asked.
    bool Fullscreen() const;
    /// The joystick instance id of the controller played last (its stick,
    /// triggers or buttons), -1 before any: the one haptic pulses rumble.
    int32_t PlayedPad() const { return playedPad_; }
    /// The window's size and place when not fullscreen, in screen points.
    WindowRect Placement() const { return windowed_; }
    /// Shows the frame drawn since the last swap, then waits for the frame rate.
    void SwapBuffers();

    /// Locked: the cursor is hidden and held in the window, and moves of the
    /// pointer carry its relative motion from where the lock began.
    void SetPointerLocked(bool locked);
    bool PointerLocked() const { return pointerLocked_; }

    void SetTargetFrameRate(int fps) { pacer_.SetTargetFrameRate(fps); }
    /// The clock the swaps are paced by (the real one unless a test sets its own).
    void SetPacerTime(FramePacer::TimeSource time) { pacer_.SetTimeSource(std::move(time)); }
    int TargetFrameRate() const { return pacer_.TargetFrameRate(); }

    /// The game screen in pixels (fixed, whatever the window's size).
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    /// The window's framebuffer in pixels and where the game screen sits in it.
    int DrawableWidth() const;
    int DrawableHeight() const;
    glm::ivec4 Viewport() const;
    const Letterbox& CurrentLetterbox() const { return letterbox_; }

    /// The id SDL gives the window, to address events at it.
    uint32_t Id() const;
    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    void UpdateLetterbox();
    /// Makes room for the window manager's frame once it is known (the
    /// window manager frames a window some time after it opens).
    void FitFrame();
    /// Notes the window's size and place while it is not fullscreen.
    void NoteWindowed();
    void SetIcon(std::span<const unsigned char> png);
    void OpenController(int deviceIndex);
    void PointerAt(PointerEvent::Kind kind, float windowX, float windowY, std::vector<PointerEvent>& out) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    Letterbox letterbox_;
    FramePacer pacer_;
    bool quit_ = false;
    WindowRect windowed_;
    static constexpr int kFramePolls = 120; ///< about two seconds of frames; no frame by then: no window manager
    int framePolls_ = 0;
    bool focusLost_ = false;
    std::vector<Key> keys_;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    bool controllersReady_ = false;
    std::vector<_SDL_GameController*> controllers_;
    GamepadPointer gamepad_{Vec2(0.f), 0.f};
    Vec2 stick_{0.f};
    bool triggers_[2] = {false, false};
    bool pointerLocked_ = false;
    Vec2 lockedPointer_{0.f};  ///< game pixels: where the locked pointer's motion has taken it
    int64_t finger_ = 0;
    int32_t playedPad_ = -1;
};

} // namespace kb
