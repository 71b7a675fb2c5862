#pragma once
// A button of the colour-scheme row: a selection button that tells the
// row's owner which scheme was picked.
#include "ui/selection_button.h"

namespace kb {

class ColorSchemeButton final : public SelectionButton {
public:
    static constexpr const char* kTypeName = "ColorSchemeButton";

    static void Declare(Declaration<ColorSchemeButton>& d) { d.Inherit<SelectionButton>(); }

protected:
    void OnSelected() override {
        SelectionButton::OnSelected();
        if (onSelected) onSelected(buttonIndex);
    }
};

} // namespace kb
