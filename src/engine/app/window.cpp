#include "engine/app/window.h"

#include "engine/core/log.h"
#include "engine/renderer/gl_api.h"
#include "engine/renderer/png_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kb {

namespace {

// The display whose bounds hold the centre of `r`; 0 when none does (it was
// unplugged since).
int DisplayOf(const WindowRect& r) {
    const SDL_Point centre{r.x + r.width / 2, r.y + r.height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) return i;
    }
    return 0;
}

WindowRect UsableArea(int display) {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {};
    return {r.x, r.y, r.w, r.h};
}

// Where the window opens: where it was left if that still fits, else the
// asked size fitted to the display.
WindowRect OpeningRect(const WindowOptions& options, const WindowBorders& borders) {
    if (options.placement) {
        const WindowRect usable = UsableArea(DisplayOf(*options.placement));
        if (usable.width <= 0 || FitsInside(*options.placement, usable, borders)) return *options.placement;
    }
    const int width = options.windowWidth > 0 ? options.windowWidth : options.width;
    const int height = options.windowHeight > 0 ? options.windowHeight : options.height;
    const WindowRect usable = UsableArea(options.placement ? DisplayOf(*options.placement) : 0);
    if (usable.width <= 0) return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    return FitWindow(width, height, usable, borders);
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (options.width < 1 || options.height < 1) {
        Log::Error("window: screen size {}x{} is not valid", options.width, options.height);
        return nullptr;
    }
    // Read as the video subsystem starts; a name the player's environment gives wins.
    if (!options.appClass.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options.appClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appClass.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("window: no display available ({}); run with --headless", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->screenWidth_ = options.width;
    w->screenHeight_ = options.height;
    // Without a display SDL falls back to drivers that show nothing. That is
    // fine for hidden windows (tests, tools) or when asked for by name, but
    // a game window nobody can see is an error.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.hidden && (driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Error("window: no display available (only SDL's {} video driver); run with --headless", driver);
        return nullptr;
    }

    RequestGlContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The game draws offscreen and blits; the window needs no depth or samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const WindowRect rect = OpeningRect(options, {});
    w->window_ = SDL_CreateWindow(options.title.c_str(), rect.x, rect.y, rect.width, rect.height, flags);
    if (!w->window_) {
        Log::Error("window: cannot open a {}x{} OpenGL window ({}); run with --headless", rect.width, rect.height,
                   SDL_GetError());
        return nullptr;
    }
    // The window manager's frame is known only once it has framed the window.
    if (!options.hidden) w->framePolls_ = kFramePolls;
    w->NoteWindowed();
    w->SetIcon(options.iconPng);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error("window: no {} context ({}); run with --headless", kGlContextName, SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Debug("window: vsync is not available ({}); the frame rate is paced by sleeping", SDL_GetError());
    }
    w->pacer_.SetTargetFrameRate(options.targetFrameRate);
    // Controllers are optional: without the subsystem the game still plays by mouse and touch.
    w->controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!w->controllersReady_) Log::Debug("window: no game-controller support ({})", SDL_GetError());
    // The floating joystick's press lands mid-screen; the stick reaches an eighth of the height from it.
    w->gamepad_ = GamepadPointer(Vec2(float(options.width) * 0.5f, float(options.height) * 0.5f), float(options.height) * 0.125f);
    if (options.fullscreen) w->SetFullscreen(true);
    w->UpdateLetterbox();
    return w;
}

void Window::SetIcon(std::span<const unsigned char> png) {
    if (png.empty()) return;
    std::optional<PngImage> image = DecodePng(png);
    if (!image) {
        Log::Warning("window: the icon is not a PNG image; the desktop shows its own");
        return;
    }
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                                               image->width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon); // SDL copies the pixels
        SDL_FreeSurface(icon);
    }
}

void Window::FitFrame() {
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0 || b.top + b.left + b.bottom + b.right == 0) {
        --framePolls_;
        return;
    }
    framePolls_ = 0;
    if (Fullscreen()) return;
    const WindowRect usable = UsableArea(SDL_GetWindowDisplayIndex(window_));
    if (usable.width <= 0 || FitsInside(windowed_, usable, b)) return;
    const WindowRect r = FitWindow(windowed_.width, windowed_.height, usable, b);
    SDL_SetWindowSize(window_, r.width, r.height);
    SDL_SetWindowPosition(window_, r.x, r.y);
    windowed_ = r;
}

void Window::NoteWindowed() {
    if (Fullscreen()) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP; }

// Releases in reverse order of dependence: controllers before their subsystem, the context before
// its window, and video last. The checks let it run on a window that Open abandoned halfway.
Window::~Window() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Open initialised video before anything that can fail; every path here balances it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::Id() const { return SDL_GetWindowID(window_); }

// Asked from SDL on each call, in pixels: on a high-density display this exceeds the window's size
// in points, which the letterbox and mouse positions use.
int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

glm::ivec4 Window::Viewport() const { return letterbox_.DrawableViewport(DrawableWidth(), DrawableHeight()); }

void Window::UpdateLetterbox() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    letterbox_ = Letterbox(screenWidth_, screenHeight_, w, h);
}

// Clamping keeps a drag that wanders over the bars on the edge of the game screen. Presses are
// tested with Contains before they get here, so one on the bars is dropped, not moved to the edge.
void Window::PointerAt(PointerEvent::Kind kind, float windowX, float windowY, std::vector<PointerEvent>& out) const {
    out.push_back(PointerEvent{kind, letterbox_.ToGameClamped(Vec2(windowX, windowY))});
}

void Window::SetPointerLocked(bool locked) {
    // Repeating the current state must not reset lockedPointer_ to the cursor, which would discard
    // the motion gathered so far.
    if (locked == pointerLocked_) return;
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) Log::Warning("pointer lock: {}", SDL_GetError());
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    lockedPointer_ = letterbox_.ToGame(Vec2(float(x), float(y)));
    pointerLocked_ = locked;
}

bool Window::PollEvents(std::vector<PointerEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != Id()) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLetterbox();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED) NoteWindowed();
            // A hidden window (a browser tab in the background, a minimised one) pauses as a lost focus does.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) focusLost_ = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.windowID != Id() || e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE) keys_.push_back(Key::Escape);
            if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                SetFullscreen(!Fullscreen());
            break;
        // Mouse events that SDL makes up from touches are skipped: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerHeld_ || gamepad_.Held()) break;
            // A press on the bars is outside the game.
            if (!letterbox_.Contains(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)))) break;
            mouseHeld_ = true;
            PointerAt(PointerEvent::Kind::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y), out);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_ || gamepad_.Held()) break;
            if (pointerLocked_) {
                // The cursor stays put: only the motion counts, in game pixels.
                const Vec2 at(float(e.motion.x), float(e.motion.y)), rel(float(e.motion.xrel), float(e.motion.yrel));
                lockedPointer_ += letterbox_.ToGame(at) - letterbox_.ToGame(at - rel);
                out.push_back(PointerEvent{PointerEvent::Kind::Move, lockedPointer_});
                break;
            }
            PointerAt(PointerEvent::Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), out);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            mouseHeld_ = false;
            PointerAt(PointerEvent::Kind::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y), out);
            break;
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A controller unplugged mid-aim lets go of the pointer.
            if (auto it = std::find(controllers_.begin(), controllers_.end(), SDL_GameControllerFromInstanceID(e.cdevice.which));
                it != controllers_.end()) {
                SDL_GameControllerClose(*it);
                controllers_.erase(it);
            }
            stick_ = Vec2(0.f);
            triggers_[0] = triggers_[1] = false;
            if (e.cdevice.which == playedPad_) playedPad_ = -1;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = float(e.caxis.value) / 32767.f;
            // A resting stick's jitter does not make a pad the played one.
            if (std::abs(v) > 0.25f) playedPad_ = e.caxis.which;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v; // SDL's y points down
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) triggers_[0] = v > 0.5f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) triggers_[1] = v > 0.5f;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            playedPad_ = e.cbutton.which;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) keys_.push_back(Key::Submit);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) keys_.push_back(Key::Escape);
            break;
        case SDL_FINGERDOWN: {
            if (fingerHeld_ || mouseHeld_ || gamepad_.Held()) break;
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            Vec2 p(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            if (!letterbox_.Contains(p)) break;
            fingerHeld_ = true;
            finger_ = e.tfinger.fingerId;
            PointerAt(PointerEvent::Kind::Down, p.x, p.y, out);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!fingerHeld_ || e.tfinger.fingerId != finger_) break;
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            bool up = e.type == SDL_FINGERUP;
            if (up) fingerHeld_ = false;
            PointerAt(up ? PointerEvent::Kind::Up : PointerEvent::Kind::Move, e.tfinger.x * static_cast<float>(w),
                      e.tfinger.y * static_cast<float>(h), out);
            break;
        }
        default:
            break;
        }
    }
    if (framePolls_ > 0) FitFrame();
    // The stick is the pointer only while neither the mouse nor a finger holds it.
    gamepad_.SetStick(stick_);
    gamepad_.SetTrigger(triggers_[0] || triggers_[1]);
    if (!mouseHeld_ && !fingerHeld_) gamepad_.Update(out);
    return !quit_;
}

void Window::OpenController(int deviceIndex) {
    if (!controllersReady_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // SDL announces a controller that is already open again after a reconnect.
    for (SDL_GameController* open : controllers_)
        if (open == c) {
            SDL_GameControllerClose(c);
            return;
        }
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::Debug("window: {} plays the floating joystick", name ? name : "a game controller");
}

std::vector<Key> Window::TakeKeys() {
    std::vector<Key> keys;
    // The swap hands over the queue and leaves keys_ empty, so each key is delivered once.
    keys.swap(keys_);
    return keys;
}

bool Window::TakeFocusLost() {
    const bool lost = focusLost_;
    focusLost_ = false;
    return lost;
}

void Window::SetFullscreen(bool on) {
    // The desktop's own mode: no mode switch, the portrait view letterboxes into the screen.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Info("window: cannot switch fullscreen {} ({})", on ? "on" : "off", SDL_GetError());
        return;
    }
    UpdateLetterbox();
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    pacer_.Wait();
}

} // namespace kb
