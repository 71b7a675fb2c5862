/*
 * Wires the row's buttons on the first showing, then on each showing selects the button whose
 * index equals the stored scheme. A pick goes through the button's listener to OnSchemePicked,
 * which stores the index and has the characters found in the scene apply it.
 */
#include "ui/color_scheme_row.h"

#include "engine/core/services.h"
#include "engine/core/scene.h"
#include "engine/platform/progress_store.h"
#include "player/player_color_scheme.h"
#include "ui/color_scheme_button.h"
#include "ui/selection_group_scroll_rect.h"

namespace kb {

void ColorSchemeRow::Declare(Declaration<ColorSchemeRow>& d) {
    d.Field("_buttons", &ColorSchemeRow::_buttons, "the row's buttons, scheme 0 first")
        .Field("_group", &ColorSchemeRow::_group, "the row's scroll logic");
}

void ColorSchemeRow::Build() {
    std::vector<SelectionButton*> all;
    // Indices count only the references that resolve: a list of A, empty, B gives A index 0 and B
    // index 1.
    for (const Ref<ColorSchemeButton>& b : _buttons)
        if (ColorSchemeButton* button = b.Get()) all.push_back(button);
    Ref<ColorSchemeRow> self(this);
    for (size_t i = 0; i < all.size(); ++i) {
        SelectionButton& button = *all[i];
        button.buttonIndex = int(i);
        button.isSelectable = true;
        button.Initialize(all);
        button.SetSelectionListener([self](int index) {
            if (ColorSchemeRow* row = self.Get()) row->OnSchemePicked(index);
        });
    }
    if (SelectionGroupScrollRect* group = _group.Get()) group->Initialize();
    built_ = true;
}

void ColorSchemeRow::Show() {
    UIElement::Show();
    if (!built_) Build();
    const int stored = PlayerColorScheme::Stored(GetServices().Progress());
    for (const Ref<ColorSchemeButton>& b : _buttons)
        if (ColorSchemeButton* button = b.Get(); button && button->buttonIndex == stored) button->Select();
}

void ColorSchemeRow::OnSchemePicked(int index) {
    ProgressStore& store = GetServices().Progress();
    // Picking the scheme already stored ends here, with no write and no repaint.
    if (PlayerColorScheme::Stored(store) == index) return;
    // Apply is given no index, so the new one is stored first.
    store.SetInt(PlayerColorScheme::kKey, index);
    for (PlayerColorScheme* character : GetScene().FindAll<PlayerColorScheme>()) character->Apply();
}

} // namespace kb
