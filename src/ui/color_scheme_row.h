#pragma once
// The start screen's row of colour schemes for the character: a scrolling
// row of selection buttons, one per scheme. Picking one stores its index
// under "ColorScheme" and repaints the character on the start platform;
// each time the row is shown it marks the stored scheme as selected.
#include "ui/ui_element.h"

#include <vector>

namespace kb {

class ColorSchemeButton;
class SelectionGroupScrollRect;

class ColorSchemeRow final : public UIElement {
public:
    static constexpr const char* kTypeName = "ColorSchemeRow";

    std::vector<Ref<ColorSchemeButton>> _buttons; ///< scene: the row's buttons, scheme 0 first
    Ref<SelectionGroupScrollRect> _group;         ///< scene: the row's scroll logic

    static void Declare(Declaration<ColorSchemeRow>& d);

    void Show() override;

private:
    void Build();
    void OnSchemePicked(int index);

    bool built_ = false;
};

} // namespace kb
