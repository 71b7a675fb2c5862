#pragma once
// The win screen. Showing it switches the confetti on and hides the collect
// button; 1.25 s later it releases 10 to 14 coins. Each coin drifts at 35 %
// of its speed to its own point within 100 pixels of the screen's centre,
// then flies at full speed to `_needPos`; each arrival pulses lightly and
// removes the coin. After the last one the collect button appears with
// "ShowPanel" and the coin counter shows the new total.
//
// The coins move in the physics step by its fixed length, so the flight
// does not depend on the frame rate. Hidden before they have arrived (the
// level restarted from the pause menu), the screen takes its coins in
// flight away with it and the counter shows the total: coins left on the
// canvas would stand still over every later screen. The canvas's world units are screen
// pixels, which the first-leg points are computed in.
#include "engine/content/template_ref.h"
#include "engine/core/scene_instance.h"
#include "ui/ui_element.h"

#include <vector>

namespace kb {

class Animator;

class UIWinScreen final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIWinScreen";

    /// One coin in flight.
    struct FlyCoin {
        FlyCoin(Ref<SceneObject> coin, float speed, Vec3 customPos) : _coin(coin), _speed(speed), _customPos(customPos) {}
        Ref<SceneObject> _coin;      ///< the coin's copy of the coin template
        float _speed;                ///< canvas units (pixels) per second
        Vec3 _customPos;             ///< end of the first leg, screen pixels
        bool _goToCustomPos = true;  ///< still on the first leg
    };

    Ref<Animator> _animator;      ///< scene: the screen's animator, with a state Empty
    Ref<SceneObject> _btnCollect; ///< scene: the collect button, with an animator that has ShowPanel
    Ref<SceneObject> _canvas;     ///< scene: where the coins are made
    TemplateRef _coinPrefab;      ///< scene: one coin picture
    Ref<SceneObject> _needPos;    ///< scene: where every coin ends
    Vec2 _coinsSpeeds{0.f};       ///< scene: lowest (x) and highest (y) coin speed, pixels per second

    static void Declare(Declaration<UIWinScreen>& d);

    static UIWinScreen* Instance() { return SceneInstance<UIWinScreen>::Get(); }

    void Show() override;

    const std::vector<FlyCoin>& Coins() const { return _listCoins; }
    bool CoinsFly() const { return _isCoinsFly; }

    void OnCreate() override;
    void OnFixedStep() override;
    void OnDisable() override;

private:
    Routine SpawnCoins(float time);
    void FlightDone();

    std::vector<FlyCoin> _listCoins;
    bool _isCoinsFly = false;
};

} // namespace kb
