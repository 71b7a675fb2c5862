#pragma once
// Press reactions wired onto interface buttons at run time: a scale pulse
// with a light haptic tick for any button, and the press and release of a
// selection button. Each call replaces the pointer-event trigger on the
// button's object with a new one holding two reactions, pointer up first,
// then pointer down; the arguments and the button's base scale (its local
// x scale at wiring time) live as long as that trigger.
//
// The ticks go through the game's haptics switch (GameManager::PlayHaptic)
// when a game is running, so switching haptics off silences them too; with
// no game they go to the haptics service directly.
#include <functional>

namespace kb {

class Button;
class SelectionButton;

class ExtensionMethods {
public:
    /// Pointer down: the scale tweens to base × (1 − pulseAmplitude) over
    /// pulseDuration / 2, a light tick if playHaptic, then the callback.
    /// Pointer up: back to the base scale over pulseDuration / 2.
    static void ApplyBasicAttributes(Button& button, bool playHaptic, float pulseAmplitude, float pulseDuration,
                                     std::function<void()> onPointerDownCallback = {});
    /// Pointer down: the scale tweens to base × (1 − pressDownscale) over
    /// pulseDuration / 2, a light tick if playHaptic and the button is
    /// selectable, then pushCallback. Pointer up: releaseCallback.
    static void ApplySelectionAttributes(SelectionButton& selectionButton, std::function<void()> pushCallback,
                                         std::function<void()> releaseCallback, bool playHaptic, float pressDownscale,
                                         float pulseDuration);
};

} // namespace kb
