#pragma once
// Gives the button on its object the kit's press pulse when it starts: the
// button shrinks while pressed, springs back on release and ticks lightly
// on the press (ExtensionMethods::ApplyBasicAttributes).
#include "engine/core/behaviour.h"

namespace kb {

class ButtonPressPulse final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ButtonPressPulse";

    bool playHaptic = true;      ///< scene: a light tick on each press
    float pulseAmplitude = 0.1f; ///< scene: the share of its size the button loses while pressed
    float pulseDuration = 0.2f;  ///< scene: seconds for the shrink and the spring back together

    static void Declare(Declaration<ButtonPressPulse>& d);

    void OnStart() override;
};

} // namespace kb
