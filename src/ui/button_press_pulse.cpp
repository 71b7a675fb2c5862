/*
 * Passes the component's three press settings to the shared button wiring once, when the object
 * starts.
 */
#include "ui/button_press_pulse.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "ui/extension_methods.h"

namespace kb {

void ButtonPressPulse::Declare(Declaration<ButtonPressPulse>& d) {
    d.Field("playHaptic", &ButtonPressPulse::playHaptic, "a light tick on each press; default true")
        .Field("pulseAmplitude", &ButtonPressPulse::pulseAmplitude, "share of its size lost while pressed; default 0.1")
        .Range(0, 1)
        .Field("pulseDuration", &ButtonPressPulse::pulseDuration, "seconds for shrink and spring back; default 0.2")
        .Range(0, 60);
}

void ButtonPressPulse::OnStart() {
    // An object without a Button gets no wiring. The settings are passed by value, so changing the
    // fields later leaves the pulse as wired.
    if (Button* button = GetBehaviour<Button>()) ExtensionMethods::ApplyBasicAttributes(*button, playHaptic, pulseAmplitude, pulseDuration);
}

} // namespace kb
