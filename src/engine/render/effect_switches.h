#pragma once
// Which of the game's effects are shown (settings.yaml `effects:`). A
// particle effect names its switch (ParticleSystem `effect`); one switched
// off is neither stepped nor drawn, and neither is any effect while the
// renderer draws no pixels (a headless run), since nothing reads them. The
// camera shake is drawn only, never moving the camera object, so switching
// any of them changes nothing in play.
#include <array>
#include <string_view>

namespace kb {

struct EffectSwitches {
    static constexpr std::array<std::string_view, 6> kNames = {"muzzleFlash", "hitSparks", "killBurst",
                                                               "cameraShake", "confetti",  "trail"};
    std::array<bool, kNames.size()> on{true, true, true, true, true, true};

    /// The switch's index, or -1 for a name that is none.
    static int IndexOf(std::string_view name) {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (kNames[i] == name) return static_cast<int>(i);
        return -1;
    }
    /// Whether `name` is shown; an empty name belongs to no switch and is.
    bool On(std::string_view name) const {
        const int i = IndexOf(name);
        return i < 0 || on[static_cast<std::size_t>(i)];
    }
};

} // namespace kb
