/*
 * Plays the coin shower of a won level. Show starts the routine SpawnCoins, which waits, fills
 * `_listCoins` and only then sets `_isCoinsFly`; from there OnFixedStep moves the coins and
 * removes those that arrive, until the empty list leads to FlightDone. The flag is what ties these
 * together: it lets the physics step work and tells OnDisable that there is a flight to clear
 * away.
 */
#include "ui/ui_win_screen.h"

#include "camera/camera_movement.h"
#include "engine/core/services.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/util/random.h"
#include "flow/game_manager.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"
#include "ui/ui_coins.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

namespace kb {

void UIWinScreen::Declare(Declaration<UIWinScreen>& d) {
    d.Field("_animator", &UIWinScreen::_animator, "the screen's animator, with a state Empty")
        .Field("_btnCollect", &UIWinScreen::_btnCollect, "the collect button, shown when the coins have arrived")
        .Field("_canvas", &UIWinScreen::_canvas, "the canvas the coins are made on")
        .Field("_coinPrefab", &UIWinScreen::_coinPrefab, "one coin picture")
        .Field("_needPos", &UIWinScreen::_needPos, "where the coins fly to")
        .Field("_coinsSpeeds", &UIWinScreen::_coinsSpeeds, "lowest and highest coin speed, pixels per second")
        // Slower coins would keep the collect button away for minutes (at 0, for ever).
        .Range(100, 1e5)
        .Valid(+[](const Vec2& speeds) -> std::optional<std::string> {
            if (speeds.x <= speeds.y) return std::nullopt;
            return fmt::format("the lowest coin speed {} is above the highest {}", speeds.x, speeds.y);
        });
}

void UIWinScreen::OnCreate() {
    SceneInstance<UIWinScreen>::Set(*this);
    _isCoinsFly = false;
}

void UIWinScreen::Show() {
    UIElement::Show();
    if (Animator* a = _animator.Get()) a->Play("Empty");
    if (SceneObject* button = _btnCollect.Get()) button->SetActive(false);
    if (CameraMovement* camera = CameraMovement::Instance()) camera->SetActiveConfetti(true);
    StartRoutine(SpawnCoins(1.25f));
}

Routine UIWinScreen::SpawnCoins(float time) {
    co_await Seconds{time};
    _listCoins.clear();
    Random& random = GetServices().GetRandom();
    const int count = random.Range(10, 15);
    Scene& scene = GetScene();
    SceneObject* canvas = _canvas.Get();
    for (int i = 0; i < count && _coinPrefab; ++i) {
        SceneObject& coin = scene.Instantiate(*_coinPrefab, canvas);
        const Vec2 screen = GetServices().ScreenSize();
        const int a = random.Range(-100, 100);
        const int b = random.Range(-100, 100);
        const float speed = random.Range(_coinsSpeeds.x, _coinsSpeeds.y);
        // On a 540x960 screen, offsets of 50 and -30 give the point (320, 450). The offsets spread
        // the coins out before they gather at the destination.
        const Vec3 customPos(screen.x * 0.5f + float(a), screen.y * 0.5f + float(b), 0.f);
        _listCoins.emplace_back(&coin, speed, customPos);
    }
    // Set last, since a physics step that found the flag on and the list still empty would end the
    // flight at once. With no coin template the list stays empty and the next step does just that,
    // so the collect button still appears.
    _isCoinsFly = true;
}

void UIWinScreen::OnFixedStep() {
    if (!_isCoinsFly) return;
    const SceneObject* destination = _needPos.Get();
    const float dt = GetTime().fixedDeltaTime;
    for (size_t i = 0; i < _listCoins.size(); ++i) {
        FlyCoin& c = _listCoins[i];
        SceneObject* coin = c._coin.Get();
        float step = c._speed;
        Vec3 target = destination ? destination->GetTransform().Position() : Vec3(0.f);
        if (c._goToCustomPos) {
            // A coin of speed 1000 with a fixed step of 0.02 s moves 7 pixels a step on this leg
            // and 20 on the next.
            step *= 0.35f;
            target = c._customPos;
        }
        // A coin object that is gone counts as being at its target: its distance is 0, so its
        // entry runs through both legs and leaves the list. Otherwise the list would never empty
        // and the collect button would stay hidden.
        const Vec3 position = coin ? coin->GetTransform().Position() : target;
        const Vec3 offset = target - position;
        const float distance = glm::length(offset);
        step *= dt;
        // Less than one step away counts as arrived, which avoids overshooting and swinging around
        // the target. It also keeps a zero distance out of the division below, as the step is
        // above 0.
        if (distance < step) {
            if (c._goToCustomPos) {
                c._goToCustomPos = false;
            } else {
                if (coin) GetScene().Destroy(coin);
                _listCoins.erase(_listCoins.begin() + std::ptrdiff_t(i));
                if (GameManager* game = GameManager::Instance()) {
                    game->PlayHaptic(HapticKind::LightImpact);
                    GameFeedback(GetServices()).Sound(game_sound::kCoin);
                }
            }
        } else if (coin) {
            coin->GetTransform().SetPosition(position + offset / distance * step);
        }
    }
    if (_listCoins.empty()) FlightDone();
}

void UIWinScreen::OnDisable() {
    if (!_isCoinsFly) return;
    for (const FlyCoin& c : _listCoins)
        if (SceneObject* coin = c._coin.Get()) GetScene().Destroy(coin);
    _listCoins.clear();
    _isCoinsFly = false;
    if (UICoins* coins = UICoins::Instance()) coins->UpdateText();
}

void UIWinScreen::FlightDone() {
    _isCoinsFly = false;
    if (SceneObject* button = _btnCollect.Get()) {
        button->SetActive(true);
        if (Animator* a = button->GetBehaviour<Animator>()) a->Play("ShowPanel");
    }
    if (UICoins* coins = UICoins::Instance()) coins->UpdateText();
}

} // namespace kb
