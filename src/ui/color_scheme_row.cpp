/*
 * Ties the row's buttons to the stored pick, the coins, the trophies and the characters in the
 * scene. The first Show wires the listeners, and each Show works out the locks before it selects
 * the stored scheme. A selection comes back through OnSchemePicked, which stores and repaints; a
 * tap on a locked button goes to OnLockedTapped, which buys or refuses. Ownership is not kept in
 * the row but worked out from the store, the trophies and the prices whenever it is asked for.
 */
#include "ui/color_scheme_row.h"

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/platform/progress_store.h"
#include "engine/ui/image.h"
#include "flow/game_manager.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"
#include "flow/trophy_rewards.h"
#include "player/player_color_scheme.h"
#include "ui/color_scheme_button.h"
#include "ui/selection_group_scroll_rect.h"
#include "ui/ui_button_skin.h"
#include "ui/ui_coins.h"
#include "ui/ui_upgrade.h"

#include <algorithm>
#include <string>

namespace kb {
namespace {

/// Pixels a scheme scrolled to stands inside the row's window.
constexpr float kShowMargin = 80.f;

// OnFrame calls this every frame, so the object is touched only when its state really changes. An
// unset reference is ignored.
void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get(); o && o->ActiveSelf() != active) o->SetActive(active);
}

} // namespace

void ColorSchemeRow::Declare(Declaration<ColorSchemeRow>& d) {
    d.Field("_buttons", &ColorSchemeRow::_buttons, "the row's buttons, scheme 0 first")
        .Field("_group", &ColorSchemeRow::_group, "the row's scroll logic")
        .Field("_moreLeft", &ColorSchemeRow::_moreLeft, "shown while there is more of the row to the left")
        .Field("_moreRight", &ColorSchemeRow::_moreRight, "shown while there is more of the row to the right");
}

void ColorSchemeRow::Build() {
    std::vector<SelectionButton*> all;
    // buttonIndex counts the buttons found here, while ButtonAt counts the slots of _buttons. The
    // two agree for a button as long as no slot before it is empty.
    for (const Ref<ColorSchemeButton>& b : _buttons)
        if (ColorSchemeButton* button = b.Get()) all.push_back(button);
    // The listeners hold a Ref and look it up at each call, so a tap that comes after the row is
    // gone does nothing.
    Ref<ColorSchemeRow> self(this);
    for (size_t i = 0; i < all.size(); ++i) {
        auto& button = static_cast<ColorSchemeButton&>(*all[i]);
        button.buttonIndex = int(i);
        button.isSelectable = true;
        button.Initialize(all);
        button.SetSelectionListener([self](int index) {
            if (ColorSchemeRow* row = self.Get()) row->OnSchemePicked(index);
        });
        button.SetLockedTapListener([self](int index) {
            if (ColorSchemeRow* row = self.Get()) row->OnLockedTapped(index);
        });
    }
    if (SelectionGroupScrollRect* group = _group.Get()) group->Initialize();
    built_ = true;
}

void ColorSchemeRow::Show() {
    UIElement::Show();
    if (!built_) Build();
    // Must come before Select: a locked scheme cannot be selected, and a win or a purchase may
    // have opened the stored one.
    RefreshLocks();
    const int stored = PlayerColorScheme::Stored(GetServices().Progress());
    if (ColorSchemeButton* button = ButtonAt(stored)) button->Select();
}

void ColorSchemeRow::OnFrame() {
    const SelectionGroupScrollRect* group = _group.Get();
    SetActive(_moreLeft, group && group->MoreLeft());
    SetActive(_moreRight, group && group->MoreRight());
}

ColorSchemeButton* ColorSchemeRow::ButtonAt(int scheme) const {
    return scheme >= 0 && scheme < Count() ? _buttons[size_t(scheme)].Get() : nullptr;
}

// Bit n stands for scheme n, and only 0 to 30 are used, which keeps clear of the int's sign bit.
// Without the key the worn scheme counts as bought: a stored 3 gives 1 << 3 = 8.
int ColorSchemeRow::OwnedMask() const {
    ProgressStore& store = GetServices().Progress();
    if (store.HasKey(kOwnedKey)) return store.GetInt(kOwnedKey, 0);
    const int worn = PlayerColorScheme::Stored(store);
    return worn >= 0 && worn < 31 ? 1 << worn : 0;
}

bool ColorSchemeRow::Owned(int scheme) const {
    const ColorSchemeButton* button = ButtonAt(scheme);
    if (!button) return false;
    // The shift binds tighter than the &, so this tests bit `scheme`: a mask of 10 owns schemes 1
    // and 3.
    if (scheme < 31 && (OwnedMask() >> scheme & 1)) return true;
    const TrophyRewards* trophies = TrophyRewards::Instance();
    const int trophy = trophies ? trophies->TrophyGiving(scheme) : -1;
    const GameManager* game = GameManager::Instance();
    // For a trophy's scheme the wins alone decide and its price is not looked at. With no game
    // manager it counts as not earned.
    if (trophy >= 0) return game && game->LevelsWon() >= trophies->LevelsWonAt(trophy);
    return button->price == 0;
}

int ColorSchemeRow::OwnedCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += Owned(i);
    return n;
}

Color ColorSchemeRow::SwatchColor(int scheme) const {
    const ColorSchemeButton* button = ButtonAt(scheme);
    const Image* icon = button ? button->Icon() : nullptr;
    return icon ? icon->color : Color(1.f);
}

void ColorSchemeRow::RefreshLocks() {
    const TrophyRewards* trophies = TrophyRewards::Instance();
    for (int i = 0; i < Count(); ++i) {
        ColorSchemeButton* button = ButtonAt(i);
        if (!button) continue;
        // Stays -1 without a TrophyRewards, so `trophies` is used below only when it exists. A
        // price takes the place of the trophy's level on the lock.
        const int trophy = trophies ? trophies->TrophyGiving(i) : -1;
        // The trophy level's title number: the level whose win earns it.
        const std::string unlock = button->price > 0 ? std::to_string(button->price)
                                   : trophy >= 0     ? "LV " + std::to_string(trophies->LevelsWonAt(trophy))
                                                     : std::string();
        button->SetLocked(!Owned(i), unlock);
    }
}

void ColorSchemeRow::RepaintCharacters() {
    for (PlayerColorScheme* character : GetScene().FindAll<PlayerColorScheme>()) character->Apply();
}

void ColorSchemeRow::PickNextOwned() {
    if (!built_) return;
    const int stored = PlayerColorScheme::Stored(GetServices().Progress());
    // The last step comes back to the stored scheme itself, so it is picked again when no other is
    // owned. An empty row never enters the loop, which also avoids a modulo by zero.
    for (int step = 1; step <= Count(); ++step) {
        // Adding Count() brings a negative remainder back into range: stored -3, step 1 and 5
        // schemes give -2 % 5 = -2, then (-2 + 5) % 5 = 3.
        const int next = ((stored + step) % Count() + Count()) % Count();
        if (!Owned(next)) continue;
        // Not null: Owned is false for an empty slot.
        ColorSchemeButton* button = ButtonAt(next);
        button->Select();
        if (SelectionGroupScrollRect* group = _group.Get()) group->ScrollToShow(button->GetTransform(), kShowMargin);
        return;
    }
}

// Without a mask in the store, OwnedMask() is read while the old pick is still there: with 2 worn
// and 0 picked, the mask written is 1 << 2 = 4, so scheme 2 stays owned.
void ColorSchemeRow::OnSchemePicked(int index) {
    ProgressStore& store = GetServices().Progress();
    // Selecting the stored scheme again, as Show does, is no new pick: nothing is written and no
    // sound plays.
    if (PlayerColorScheme::Stored(store) == index) return;
    // The first pick after an older store keeps the scheme it wore as bought.
    if (store.HasKey(kOwnedKey)) store.SetInt(PlayerColorScheme::kKey, index);
    else store.SetInts({{PlayerColorScheme::kKey, index}, {kOwnedKey, OwnedMask()}});
    RepaintCharacters();
    GameFeedback(GetServices()).Sound(game_sound::kSkinPick);
}

void ColorSchemeRow::OnLockedTapped(int index) {
    GameManager* game = GameManager::Instance();
    ColorSchemeButton* button = ButtonAt(index);
    if (!game || !button) return;
    // Coins equal to the price are enough. A locked scheme without a price can only be earned, and
    // an index from 31 up has no bit in the mask to record the purchase.
    if (button->price <= 0 || game->Coins() < button->price || index >= 31) {
        GameFeedback(GetServices()).Sound(game_sound::kRefused);
        return;
    }
    // The price comes off what is stored, as an upgrade's does: another game
    // on the same save keeps its coins.
    GetServices().Progress().Change({{GameManager::kCoinsKey, -button->price, StoreChange::Op::Add},
                                     {GameManager::kCoinsKey, 0, StoreChange::Op::AtLeast},
                                     {kOwnedKey, OwnedMask() | 1 << index, StoreChange::Op::Set},
                                     {PlayerColorScheme::kKey, index, StoreChange::Op::Set}});
    GameFeedback(GetServices()).Sound(game_sound::kPurchase);
    if (UICoins* coins = UICoins::Instance()) coins->UpdateText();
    for (UIUpgrade* shop : GetScene().FindAll<UIUpgrade>()) shop->Refresh();
    for (UIButtonSkin* skins : GetScene().FindAll<UIButtonSkin>()) skins->Refresh();
    // The lock has to open before Select, and it can do so only now that the mask holds the
    // scheme.
    RefreshLocks();
    button->Select();
    // OnSchemePicked returns early for this index, as the purchase has already stored the pick, so
    // the repaint is done here.
    RepaintCharacters();
}

} // namespace kb
