#pragma once
// The spine of play in the entry scene: builds the level for the stored
// level number, starts it, ends it as won or lost, keeps the player's
// progress in the progress store and gates haptic pulses.
//
// A level's outcome is reported once: the first OnLevelFinished after an
// Init decides it, so a finish and a death in the same second cannot both
// count. And Init clears the finished flag, so a level behaves the same
// whether the one before it was won or lost.
//
// A win writes the level after the one built (so two games on one save
// never skip a level) and the coins in one transaction, the trophy's coins
// with them when the win is the first of a trophy level (TrophyRewards).
//
// The upgrade steps bought in the shop (UpgradeElement) strengthen the
// bullets' push on the enemies: each step adds `_pushPerUpgrade` of it.
//
// Every level built is a trace event: level {name: <the copy's name>}.
//
// A run asked to open a level (the run's OpenLevel) plays that one instead
// of the stored number, and writes nothing for it: a loss retries it, and a
// win stores the next level as any win does and plays on from the store.
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"
#include "engine/platform/haptics.h"
#include "shared/game_feedback.h"

#include <string>
#include <string_view>

namespace kb {

enum class ProgressionStatus;
class LevelsContainer;
class ProgressStore;
class TrophyRewards;

class GameManager final : public Behaviour {
public:
    /// The switches, kept in the settings (older games kept them with the progress).
    static constexpr const char* kHapticKey = GameFeedback::kHapticKey;
    static constexpr const char* kSoundKey = "SoundEnabled";
    static constexpr const char* kTypeName = "GameManager";
    static constexpr const char* kCoinsKey = "Coins"; ///< the coin total in the progress store

    Ref<LevelsContainer> _levelsContainer; ///< scene: where level templates come from
    int _coinsAddByLvl = 0;                ///< scene: coins for every won level
    Ref<TrophyRewards> _trophyRewards;     ///< scene: what the trophies give; none: nothing
    float _pushPerUpgrade = 0.f;           ///< scene: share of the bullets' push each upgrade step adds
    Ref<SceneObject> _curLevel;            ///< the live level copy
    bool _isFinished = false;              ///< the level is over for the game's actors

    static void Declare(Declaration<GameManager>& d);

    /// The live manager (the last one created).
    static GameManager* Instance() { return SceneInstance<GameManager>::Get(); }

    /// The level being played, counted from 0: the opened one, else the stored one.
    int LevelNum() const;
    /// Stores the level number; the opened level, if any, is left behind.
    void SetLevelNum(int value);
    int Coins() const;
    void SetCoins(int value);
    /// On only when the stored value is exactly 1; on when absent.
    bool HapticEnabled() const;
    void SetHapticEnabled(bool on);
    /// Sound effects: stored under their own key, on when absent; the
    /// switch reaches the run's SoundPlayer at once.
    bool SoundEnabled() const;
    void SetSoundEnabled(bool on);
    int UpgradeElement() const;
    void SetUpgradeElement(int value);
    /// Pays `price` coins for the next upgrade, in one transaction.
    void BuyUpgrade(int price);
    /// How many levels the store says are won ("Level"), whatever level is opened.
    int LevelsWon() const;
    /// The bullets' push on the enemies, 1 with no upgrade step bought.
    float BulletPush() const;
    /// The push with `steps` upgrade steps bought.
    float BulletPushAt(int steps) const;
    /// The trophy the last win earned (TrophyRewards), or -1; cleared by Init.
    int LastTrophy() const { return lastTrophy_; }

    bool IsInAP() const { return ActionPhase()._isInAP; }
    bool IsFinished() const { return _isFinished; }
    /// The level's reported outcome since the last Init: won, or lost.
    bool Won() const { return outcome_ == Outcome::Won; }
    bool Lost() const { return outcome_ == Outcome::Lost; }
    int GetCoinsAddByLvl() const { return _coinsAddByLvl; }

    void Init();
    /// Builds the level played last again from its start, whatever state it
    /// is in: a level in play is left (no outcome, the character stops
    /// firing), and after a win the won level is played again, not the next
    /// one, while the store keeps the win.
    void RestartLevel();
    void OnLevelStarted();
    void OnLevelFinished(bool success);
    /// The gate of haptic pulses (GameFeedback::Haptic).
    void PlayHaptic(HapticKind kind);

    /// "level_" and the 1-based number of the current level.
    std::string ProgressionName() const;

    void OnCreate() override;
    void OnStart() override;

private:
    ProgressStore& Store() const;
    /// The action-phase flag lives as long as the run, longer than any
    /// manager, so the run's scene keeps it.
    struct RunFlags {
        bool _isInAP = false; ///< the level is in its action phase
    };
    RunFlags& ActionPhase() const { return GetScene().Part<RunFlags>(); }
    void SendProgression(ProgressionStatus status);

    enum class Outcome { None, Won, Lost };
    Outcome outcome_ = Outcome::None;
    int builtLevel_ = 0;    ///< the level number Init built
    int lastTrophy_ = -1;
    int openedLevel_ = -1; ///< the run's opened level until a win moves on; -1: none
    std::string playedLevel_; ///< progression name of the level built last, kept over the win's advance
};

} // namespace kb
