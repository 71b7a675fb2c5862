/*
 * Puts a lock on a selection button through one flag: SetLocked clears isSelectable, and a
 * completed tap is then reported to the locked-tap listener.
 */
#include "ui/color_scheme_button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace kb {

void ColorSchemeButton::Declare(Declaration<ColorSchemeButton>& d) {
    d.Inherit<SelectionButton>()
        .Field("price", &ColorSchemeButton::price, "coins that buy the scheme; 0: not sold (free, or a trophy's)")
        .Range(0, 1e6)
        .Field("_lock", &ColorSchemeButton::_lock, "shown while the scheme is locked")
        .Field("_lockText", &ColorSchemeButton::_lockText, "what unlocks the scheme, shown on the lock");
}

void ColorSchemeButton::SetLocked(bool locked, const std::string& unlock) {
    isSelectable = !locked;
    if (SceneObject* lock = _lock.Get()) lock->SetActive(locked);
    if (Text* text = _lockText.Get()) text->text = unlock;
}

Image* ColorSchemeButton::Icon() const { return _icon.Get(); }

void ColorSchemeButton::OnDestroy() {
    // Frees whatever the listener's closure holds, and no locked tap is reported after this.
    onLockedTap_ = nullptr;
    SelectionButton::OnDestroy();
}

void ColorSchemeButton::OnSelected() {
    SelectionButton::OnSelected();
    if (onSelected) onSelected(buttonIndex);
}

void ColorSchemeButton::OnReleased() {
    // Taken before the base release runs, so nothing it does to these flags can change the answer.
    // A press that turned into a scroll is not a tap.
    const bool tapped = isPressing && !isScrollingInitiated;
    SelectionButton::OnReleased();
    if (tapped && !isSelectable && onLockedTap_) onLockedTap_(buttonIndex);
}

} // namespace kb
