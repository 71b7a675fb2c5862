#pragma once
// A button of the colour-scheme row: a selection button that tells the
// row's owner which scheme was picked, and which locked scheme was tapped.
// A scheme is sold for `price` coins, or given by a trophy of the road, or
// free; while locked its lock shows what unlocks it.
#include "ui/selection_button.h"

#include <functional>
#include <string>

namespace kb {

class Image;
class Text;

class ColorSchemeButton final : public SelectionButton {
public:
    static constexpr const char* kTypeName = "ColorSchemeButton";

    int price = 0;               ///< scene: coins that buy the scheme; 0: not sold
    Ref<SceneObject> _lock;      ///< scene: shown while the scheme is locked
    Ref<Text> _lockText;         ///< scene: what unlocks it: the price, or the trophy's level

    static void Declare(Declaration<ColorSchemeButton>& d);

    /// Shows the scheme locked, with `unlock` on the lock, or open; a locked
    /// scheme cannot be selected.
    void SetLocked(bool locked, const std::string& unlock);
    bool Locked() const { return !isSelectable; }
    /// The swatch: the picture in the scheme's colour.
    Image* Icon() const;
    void SetLockedTapListener(std::function<void(int)> listener) { onLockedTap_ = std::move(listener); }

    void OnDestroy() override;

protected:
    void OnSelected() override;
    void OnReleased() override;

private:
    std::function<void(int)> onLockedTap_;
};

} // namespace kb
