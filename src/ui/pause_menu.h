#pragma once
// The pause: Esc, or the window losing the player's focus, stops the game's
// clock and shows a small menu over everything else: resume, restart the
// level, the sound and haptics switches, quit. Esc again or Resume carries
// on exactly where the game stood (the clock's scale comes back as it was,
// so a death's slow motion goes on as slow motion). While paused a press
// makes no floating joystick: the menu has the pointer.
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"

namespace kb {

class PauseMenu final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PauseMenu";

    Ref<SceneObject> panel;         ///< scene: shown while paused
    Ref<SceneObject> soundButton;   ///< scene: its label reads "SOUND: ON" or "SOUND: OFF", or kNoSound
    /// The sound switch's label, greyed, when the run has no audio device.
    static constexpr const char* kNoSound = "NO SOUND DEVICE";
    Ref<SceneObject> hapticButton;  ///< scene: "HAPTICS: ON" or "HAPTICS: OFF"

    static void Declare(Declaration<PauseMenu>& d);

    static PauseMenu* Instance() { return SceneInstance<PauseMenu>::Get(); }
    static bool GamePaused() {
        const PauseMenu* menu = Instance();
        return menu && menu->paused_;
    }

    void Pause();
    void Resume();
    /// Resumes and builds the current level again from its start.
    void Restart();
    void ToggleSound();
    void ToggleHaptics();
    /// Ends the run, as closing the window does; progress is already stored.
    void Quit();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void RefreshLabels();

    bool paused_ = false;
    float savedTimeScale_ = 1.f;
};

} // namespace kb
