#pragma once
// The start screen's row of colour schemes for the character: a scrolling
// row of selection buttons, one per scheme. Picking one stores its index
// under "ColorScheme" and repaints the character on the start platform;
// each time the row is shown it marks the stored scheme as selected.
//
// Schemes are owned or locked. A scheme is owned when it is free (no price,
// no trophy), when the trophy that gives it has been earned (the stored
// levels won reach it), or when it was bought: the bought ones are a bit
// mask under "SkinsOwned". A tap on a locked scheme buys it when the coins
// reach its price (coins, mask and the pick in one transaction) and is
// refused otherwise. A store from before the mask existed owns the scheme
// it had picked: the mask is written with the first pick or purchase.
// Arrows at the row's ends show that there is more to scroll to.
#include "ui/ui_element.h"

#include "engine/renderer/color.h"

#include <vector>

namespace kb {

class ColorSchemeButton;
class SelectionGroupScrollRect;

class ColorSchemeRow final : public UIElement {
public:
    static constexpr const char* kTypeName = "ColorSchemeRow";
    static constexpr const char* kOwnedKey = "SkinsOwned";

    std::vector<Ref<ColorSchemeButton>> _buttons; ///< scene: the row's buttons, scheme 0 first
    Ref<SelectionGroupScrollRect> _group;         ///< scene: the row's scroll logic
    Ref<SceneObject> _moreLeft;                   ///< scene: shown while the row reaches past the window's left edge
    Ref<SceneObject> _moreRight;                  ///< scene: and its right edge

    static void Declare(Declaration<ColorSchemeRow>& d);

    void Show() override;
    void OnFrame() override;

    int Count() const { return int(_buttons.size()); }
    bool Owned(int scheme) const;
    int OwnedCount() const;
    /// Picks the next owned scheme after the stored one (wrapping) and
    /// scrolls the row to it.
    void PickNextOwned();
    /// The colour scheme `scheme`'s swatch shows.
    Color SwatchColor(int scheme) const;

private:
    void Build();
    void RefreshLocks();
    int OwnedMask() const;
    ColorSchemeButton* ButtonAt(int scheme) const;
    void RepaintCharacters();
    void OnSchemePicked(int index);
    void OnLockedTapped(int index);

    bool built_ = false;
};

} // namespace kb
