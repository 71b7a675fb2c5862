#pragma once
// Blends a UI image's colour towards `finalColor` over `duration` seconds
// and, with `loop`, back to the colour it had before its first frame. Each
// frame covers t / duration of the remaining way, so a phase ends close to,
// not at, its colour. A start during a run only ends that start and clears
// the running flag, so a third start runs alongside the first.
#include "engine/core/behaviour.h"
#include "engine/ui/image.h"
#include "props/i_effect.h"

namespace kb {

class ColorLerpEffect final : public Behaviour, public IEffect {
public:
    static constexpr const char* kTypeName = "ColorLerpEffect";

    Ref<Image> img;                   ///< scene: the image whose colour is blended
    float duration = 1.f;             ///< scene: seconds of each phase
    Color finalColor{1.f};            ///< scene: the colour blended to
    Color originColor{1.f};           ///< the image's colour before its first frame
    bool loop = false;                ///< scene: blend back to originColor afterwards
    bool isExcecuting = false;        ///< a run is in progress

    static void Declare(Declaration<ColorLerpEffect>& d);

    void StartEffect() override;

    void OnStart() override;

private:
    Routine C_Effect();
};

} // namespace kb
