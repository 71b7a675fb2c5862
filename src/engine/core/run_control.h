#pragma once
// What the game may ask of the run itself: to end it (a menu's quit). The
// run ends after the frame that asked, as after a closed window.
namespace kb {

class RunControl {
public:
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

private:
    bool quit_ = false;
};

} // namespace kb
