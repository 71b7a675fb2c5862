#pragma once
// Guides a player who does nothing: once the level is in play and the
// pointer has not been held for `idleSeconds` of real time, the `hint`
// object (a hand and a line of text on the level's own canvas, showing
// where to press) is switched on, and it gently pulses until the next
// press. Outside play (before the start, after the finish or a death) the
// hint stays off and the idle time counts from zero again. With
// `idleSeconds` 0 the hint is a standing instruction shown whenever the
// player is not pressing (the first tutorial's "hold and drag").
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace kb {

class PlayerHealth;

class IdleHint final : public Behaviour {
public:
    static constexpr const char* kTypeName = "IdleHint";
    static constexpr float kPulsePeriod = 0.8f; ///< seconds of one grow-and-shrink of the shown hint
    static constexpr float kPulseAmount = 0.08f; ///< fraction the hint grows at the top of a pulse

    Ref<SceneObject> hint;    ///< scene: what is shown to an idle player
    float idleSeconds = 3.f;  ///< scene: seconds without a press before the hint shows

    static void Declare(Declaration<IdleHint>& d) {
        d.Field("hint", &IdleHint::hint, "what an idle player is shown").Required()
            .Field("idleSeconds", &IdleHint::idleSeconds, "seconds of real time without a press before the hint shows")
            .Range(0, 3600);
    }

    void OnStart() override;
    void OnFrame() override;

private:
    bool InPlay();
    void Show(bool on);

    float idle_ = 0.f;
    float pulse_ = 0.f;
    Vec3 restScale_{1.f};
    Ref<PlayerHealth> player_; ///< the level's character, found again only once it is gone or inactive
};

} // namespace kb
