#pragma once
// One of the player's two switches, sound effects or haptics, as the live
// GameManager keeps them: what the start screen's buttons and the pause
// menu's toggles read and flip. Without a manager a switch reads as off
// and does not flip.
namespace kb {

class SettingSwitch {
public:
    enum class Kind { Sound, Haptics };

    explicit SettingSwitch(Kind kind) : kind_(kind) {}

    bool On() const;
    /// Flips the stored setting; returns what it is now.
    bool Toggle() const;

private:
    Kind kind_;
};

} // namespace kb
