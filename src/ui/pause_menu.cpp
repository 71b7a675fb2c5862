/*
 * Stops the game by setting the scene clock's scale to zero, and puts the saved scale back on
 * resuming. Esc, a lost focus and the menu's own methods all go through Pause and Resume, and each
 * of these ignores a call that finds its state already reached. The sound and haptics settings are
 * not kept here: the labels are read afresh from SettingSwitch.
 */
#include "ui/pause_menu.h"

#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/input/keyboard.h"
#include "engine/core/run_control.h"
#include "engine/platform/sound_player.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "shared/pause_state.h"
#include "ui/setting_switch.h"

namespace kb {
namespace {

void SetLabel(const Ref<SceneObject>& button, const std::string& text) {
    if (SceneObject* b = button.Get())
        if (Text* label = b->GetBehaviourInChildren<Text>(true)) label->text = text;
}

std::string OnOff(const char* name, bool on) { return std::string(name) + (on ? ": ON" : ": OFF"); }

} // namespace

void PauseMenu::Declare(Declaration<PauseMenu>& d) {
    d.Field("panel", &PauseMenu::panel, "the menu, shown while paused")
        .Required()
        .Field("soundButton", &PauseMenu::soundButton, "the sound switch; its label shows the state")
        .Field("hapticButton", &PauseMenu::hapticButton, "the haptics switch; its label shows the state")
        .Method("Resume", &PauseMenu::Resume)
        .Method("Restart", &PauseMenu::Restart)
        .Method("ToggleSound", &PauseMenu::ToggleSound)
        .Method("ToggleHaptics", &PauseMenu::ToggleHaptics)
        .Method("Quit", &PauseMenu::Quit);
}

void PauseMenu::OnCreate() { SceneInstance<PauseMenu>::Set(*this); }

void PauseMenu::OnStart() {
    if (SceneObject* p = panel.Get()) p->SetActive(false);
    RefreshLabels();
}

void PauseMenu::OnFrame() {
    const Keyboard& keys = GetServices().Keys();
    // Esc works both ways, while losing the focus only pauses: getting it back leaves the menu up
    // until the player resumes.
    if (keys.WasPressed(Key::Escape))
        paused_ ? Resume() : Pause();
    else if (keys.FocusLost() && !paused_)
        Pause();
}

void PauseMenu::Pause() {
    // A second pause would save the zero set by the first, and Resume would then leave the clock
    // stopped.
    if (paused_) return;
    paused_ = true;
    Time& time = GetScene().GetTime();
    savedTimeScale_ = time.timeScale;
    time.timeScale = 0.f;
    // Catches up with a switch or audio device that changed while the menu was closed.
    RefreshLabels();
    if (SceneObject* p = panel.Get()) p->SetActive(true);
    if (Trace* trace = GetScene().GetTrace()) trace->Event("pause", {{"paused", true}});
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    GetScene().GetTime().timeScale = savedTimeScale_;
    if (SceneObject* p = panel.Get()) p->SetActive(false);
    if (Trace* trace = GetScene().GetTrace()) trace->Event("pause", {{"paused", false}});
}

void PauseMenu::Restart() {
    // Comes first so that the level built again does not start on a stopped clock; it does nothing
    // when the game is not paused.
    Resume();
    if (GameManager* game = GameManager::Instance()) game->RestartLevel();
}

void PauseMenu::ToggleSound() {
    SettingSwitch(SettingSwitch::Kind::Sound).Toggle();
    RefreshLabels();
}

void PauseMenu::ToggleHaptics() {
    SettingSwitch(SettingSwitch::Kind::Haptics).Toggle();
    RefreshLabels();
}

void PauseMenu::Quit() { GetServices().Run().RequestQuit(); }

void PauseMenu::RefreshLabels() {
    // With no game manager the labels and the sound button stay as they are; the next pause or
    // toggle tries again.
    if (!GameManager::Instance()) return;
    // Without an audio device nothing is heard whatever the switch says.
    const bool audio = GetServices().Sound().DeviceOpen();
    SetLabel(soundButton, audio ? OnOff("SOUND", SettingSwitch(SettingSwitch::Kind::Sound).On()) : std::string(kNoSound));
    if (SceneObject* b = soundButton.Get())
        if (Button* button = b->GetBehaviour<Button>()) button->SetInteractable(audio);
    SetLabel(hapticButton, OnOff("HAPTICS", SettingSwitch(SettingSwitch::Kind::Haptics).On()));
}

// Lets code that knows only shared/pause_state.h ask about the pause without including the menu.
// The answer is false while no menu exists.
bool PauseState::GamePaused() { return PauseMenu::GamePaused(); }

} // namespace kb
