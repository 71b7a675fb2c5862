#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, a fixed portrait
// game screen letterboxed into a window the player may resize, and the
// primary pointer (left mouse button or first finger) as PointerEvents in
// game-screen pixels with the origin at the bottom left.
//
// SwapBuffers presents and then holds the loop to the target frame rate;
// with vsync on at a rate at or below the target, the swap already waits
// and the pacer adds nothing.
#include "engine/app/frame_pacer.h"
#include "engine/app/gamepad_pointer.h"
#include "engine/app/letterbox.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer_event.h"

#include <cstdint>
#include <memory>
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
    bool Fullscreen() const { return fullscreen_; }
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
    void OpenController(int deviceIndex);
    void PointerAt(PointerEvent::Kind kind, float windowX, float windowY, std::vector<PointerEvent>& out) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    Letterbox letterbox_;
    FramePacer pacer_;
    bool quit_ = false;
    bool fullscreen_ = false;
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
};

} // namespace kb
