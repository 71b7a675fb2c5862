/*
 * Wires press reactions onto a button by replacing its pointer trigger and adding one listener for
 * release and one for press. The two listeners share a heap record of the settings, callbacks and
 * resting scale, so nothing depends on the caller's arguments once the call returns. Wiring a
 * button again drops the earlier reactions, callbacks included.
 */
#include "ui/extension_methods.h"

#include "engine/core/services.h"
#include "engine/anim/scale_tween.h"
#include "engine/core/scene.h"
#include "engine/platform/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "flow/game_manager.h"
#include "ui/selection_button.h"

#include <memory>

namespace kb {
namespace {

// A fresh trigger on `object`: the one there stops reacting now and goes at the end of the frame.
EventTrigger& ReplaceTrigger(SceneObject& object) {
    if (EventTrigger* old = object.GetBehaviour<EventTrigger>()) {
        // Destruction waits for the end of the frame, so the old trigger is emptied and disabled
        // first; otherwise both could answer the same press.
        old->RemoveAllListeners();
        old->SetEnabled(false);
        object.GetScene()->Destroy(old);
    }
    return *object.AddBehaviour<EventTrigger>();
}

// Through the game's haptics switch when there is a game: a player who
// switched haptics off feels no ticks either.
void LightTick(const Behaviour& b) {
    if (GameManager* game = GameManager::Instance()) game->PlayHaptic(HapticKind::LightImpact);
    else b.GetServices().GetHaptics().Play(HapticKind::LightImpact);
}

} // namespace

void ExtensionMethods::ApplyBasicAttributes(Button& button, bool playHaptic, float pulseAmplitude, float pulseDuration,
                                            std::function<void()> onPointerDownCallback) {
    struct Record {
        Ref<Button> button;
        bool playHaptic;
        float pulseAmplitude, pulseDuration, baseScale;
        std::function<void()> onDown;
    };
    // The resting scale is read once here, not at each press, so quick repeated taps cannot shrink
    // the button step by step. Wire the button at its resting size: a scale read in mid-pulse
    // would become the new base.
    auto r = std::make_shared<Record>(Record{&button, playHaptic, pulseAmplitude, pulseDuration, button.GetTransform().LocalScale().x,
                                             std::move(onPointerDownCallback)});
    EventTrigger& trigger = ReplaceTrigger(button.Owner());
    trigger.AddListener(UiEventKind::PointerUp, [r](const UiPointerEvent&) {
        if (Button* b = r->button.Get()) ScaleTween::To(b->GetTransform(), r->baseScale, r->pulseDuration * 0.5f);
    });
    trigger.AddListener(UiEventKind::PointerDown, [r](const UiPointerEvent&) {
        Button* b = r->button.Get();
        if (!b) return;
        // With base scale 1, amplitude 0.1 and duration 0.2, a press tweens to 0.9 in 0.1 seconds
        // and the release returns to 1 in another 0.1.
        ScaleTween::To(b->GetTransform(), r->baseScale * (1.f - r->pulseAmplitude), r->pulseDuration * 0.5f);
        if (r->playHaptic) LightTick(*b);
        if (r->onDown) r->onDown();
    });
}

// Unlike the basic wiring, the release starts no tween here: bringing the button back to size is
// left to the callbacks.
void ExtensionMethods::ApplySelectionAttributes(SelectionButton& selectionButton, std::function<void()> pushCallback,
                                                std::function<void()> releaseCallback, bool playHaptic, float pressDownscale,
                                                float pulseDuration) {
    struct Record {
        Ref<SelectionButton> button;
        std::function<void()> push, release;
        bool playHaptic;
        float pressDownscale, pulseDuration, baseScale;
    };
    auto r = std::make_shared<Record>(Record{&selectionButton, std::move(pushCallback), std::move(releaseCallback), playHaptic,
                                             pressDownscale, pulseDuration, selectionButton.GetTransform().LocalScale().x});
    EventTrigger& trigger = ReplaceTrigger(selectionButton.Owner());
    trigger.AddListener(UiEventKind::PointerUp, [r](const UiPointerEvent&) {
        if (r->button && r->release) r->release();
    });
    trigger.AddListener(UiEventKind::PointerDown, [r](const UiPointerEvent&) {
        SelectionButton* b = r->button.Get();
        if (!b) return;
        ScaleTween::To(b->GetTransform(), r->baseScale * (1.f - r->pressDownscale), r->pulseDuration * 0.5f);
        // Selectability is read at each press, so later changes count. It gates only the tick: an
        // unselectable button still shrinks and still runs the push callback.
        if (r->playHaptic && b->isSelectable) LightTick(*b);
        if (r->push) r->push();
    });
}

} // namespace kb
