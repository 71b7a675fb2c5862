#include "flow/game_manager.h"

#include "camera/camera_follow.h"
#include "camera/camera_movement.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/haptics.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/settings_file.h"
#include "engine/platform/sound_player.h"
#include "shared/game_sounds.h"
#include "engine/render/render_environment.h"
#include "shared/bullet_push.h"
#include "shared/level_outcome.h"
#include "shared/level_phase.h"
#include "shared/level_screens.h"
#include "flow/levels_container.h"
#include "flow/trophy_rewards.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kb {
namespace {

constexpr const char* kLevelKey = "Level";
constexpr const char* kUpgradeKey = "UpgradeElement";

} // namespace

ProgressStore& GameManager::Store() const { return GetServices().Progress(); }

void GameManager::Declare(Declaration<GameManager>& d) {
    d.Field("_levelsContainer", &GameManager::_levelsContainer, "the level templates")
        .Required()
        .Field("_coinsAddByLvl", &GameManager::_coinsAddByLvl, "coins added for every won level")
        .Range(0, 1e6)
        .Field("_trophyRewards", &GameManager::_trophyRewards, "what the trophy road's trophies give")
        .Field("_pushPerUpgrade", &GameManager::_pushPerUpgrade, "share of the bullets' push each upgrade step adds, 0.1 = +10%")
        .Range(0, 10)
        .Method("Init", &GameManager::Init);
}

// A damaged or hand-edited store may hold any 32-bit value; levels count
// from 0 and leave room for the next one, coins are never negative.
int GameManager::LevelNum() const {
    return openedLevel_ >= 0 ? openedLevel_ : std::clamp(Store().GetInt(kLevelKey, 0), 0, INT_MAX - 1);
}
void GameManager::SetLevelNum(int value) {
    openedLevel_ = -1;
    Store().SetInt(kLevelKey, value);
}
int GameManager::Coins() const { return std::max(Store().GetInt(GameManager::kCoinsKey, 0), 0); }
void GameManager::SetCoins(int value) { Store().SetInt(kCoinsKey, value); }
bool GameManager::HapticEnabled() const { return GameFeedback(GetServices()).HapticsOn(); }
void GameManager::SetHapticEnabled(bool on) { GetServices().Settings().SetInt(kHapticKey, on ? 1 : 0); }
bool GameManager::SoundEnabled() const { return GetServices().Settings().GetInt(kSoundKey, 1) == 1; }
void GameManager::SetSoundEnabled(bool on) {
    GetServices().Settings().SetInt(kSoundKey, on ? 1 : 0);
    GetServices().Sound().SetEnabled(on);
}
int GameManager::UpgradeElement() const { return Store().GetInt(kUpgradeKey, 0); }
void GameManager::SetUpgradeElement(int value) { Store().SetInt(kUpgradeKey, value); }
void GameManager::BuyUpgrade(int price) {
    // Changes to what is stored, as a win's coins are: another game on the
    // same save keeps its coins and upgrades too.
    Store().Change({{kCoinsKey, -price, StoreChange::Op::Add},
                    {kCoinsKey, 0, StoreChange::Op::AtLeast},
                    {kUpgradeKey, 1, StoreChange::Op::Add}});
}
int GameManager::LevelsWon() const { return std::clamp(Store().GetInt(kLevelKey, 0), 0, INT_MAX - 1); }
// A hand-edited store may hold any count; the push stays within what a
// price list could sell.
float GameManager::BulletPushAt(int steps) const { return 1.f + _pushPerUpgrade * float(std::clamp(steps, 0, 100)); }
float GameManager::BulletPush() const { return BulletPushAt(UpgradeElement()); }

void GameManager::OnCreate() {
    SceneInstance<GameManager>::Set(*this);
    ActionPhase()._isInAP = false;
    GetServices().Sound().SetEnabled(SoundEnabled());
    _curLevel = nullptr;
    openedLevel_ = GetServices().OpenLevel();
}

void GameManager::OnStart() {
    Log::Debug("START!");
    Init();
}

void GameManager::Init() {
    Scene& scene = GetScene();
    if (SceneObject* old = _curLevel.Get()) scene.Destroy(old);
    builtLevel_ = LevelNum();
    const Template* level = _levelsContainer ? _levelsContainer->GetLevelPrefab(builtLevel_) : nullptr;
    // The last level's look goes with it: a level that sets none shows the
    // scene's own environment, one that does writes over it as it is built.
    RenderEnvironment::RestoreDefault(GetScene());
    if (level) {
        const Transform& t = level->Root().GetTransform();
        _curLevel = &scene.Instantiate(*level, t.LocalPosition(), t.LocalRotation());
        if (Trace* trace = scene.GetTrace()) trace->Event("level", {{"name", _curLevel->Name()}});
    }
    _isFinished = false;
    outcome_ = Outcome::None;
    lastTrophy_ = -1;
    playedLevel_ = ProgressionName();
    if (CameraMovement* cm = CameraMovement::Instance()) cm->Init();
    LevelScreens::ShowStart();
}

void GameManager::RestartLevel() {
    // Init alone leaves the action phase on: the character would fire and
    // fly behind the start screen.
    ActionPhase()._isInAP = false;
    if (outcome_ == Outcome::Won) openedLevel_ = builtLevel_;
    Init();
}

void GameManager::OnLevelStarted() {
    ActionPhase()._isInAP = true;
    _isFinished = false;
    if (CameraFollow* follow = CameraFollow::Instance()) {
        follow->SetFollowSpeed(0.025f, 2.f);
        follow->ResumeFollow(2.f);
    }
    SendProgression(ProgressionStatus::Start);
    PlayHaptic(HapticKind::MediumImpact);
}

void GameManager::OnLevelFinished(bool success) {
    if (outcome_ != Outcome::None) {
        Log::Debug("{} already ended as {}; a later {} is ignored", playedLevel_, _isFinished ? "won" : "lost",
                   success ? "win" : "loss");
        return;
    }
    outcome_ = success ? Outcome::Won : Outcome::Lost;
    ActionPhase()._isInAP = false;
    if (success) {
        SendProgression(ProgressionStatus::Complete);
        GameFeedback(GetServices()).Sound(game_sound::kWin);
        PlayHaptic(HapticKind::MediumImpact);
        // A trophy pays once: on a level won before (played again), it was paid then.
        const TrophyRewards* trophies = _trophyRewards.Get();
        lastTrophy_ = trophies && LevelsWon() <= builtLevel_ ? trophies->TrophyOfWin(builtLevel_) : -1;
        LevelScreens::ShowOutcome(true);
        _isFinished = true;
        // The stored level raised to the one after the level played (never
        // lowered: a second game on the same save may be further on), and the
        // coins (with a trophy's) added to what is stored (the other game's
        // wins count too), in one transaction so a crash never keeps one
        // without the other. An opened level goes on to the one after it.
        openedLevel_ = openedLevel_ >= 0 ? std::min(builtLevel_ + 1, INT_MAX - 1) : -1;
        const int trophyCoins = lastTrophy_ >= 0 ? trophies->RewardOf(lastTrophy_).coins : 0;
        // Coins a damaged store holds below zero count as none.
        Store().Change({{kLevelKey, std::min(builtLevel_ + 1, INT_MAX - 1), StoreChange::Op::AtLeast},
                        {kCoinsKey, 0, StoreChange::Op::AtLeast},
                        {kCoinsKey, _coinsAddByLvl + trophyCoins, StoreChange::Op::Add}});
    } else {
        GameFeedback(GetServices()).Sound(game_sound::kLose);
        LevelScreens::ShowOutcome(false);
        SendProgression(ProgressionStatus::Fail);
    }
}

void GameManager::PlayHaptic(HapticKind kind) { GameFeedback(GetServices()).Haptic(kind); }

std::string GameManager::ProgressionName() const { return "level_" + std::to_string(LevelNum() + 1); }

void GameManager::SendProgression(ProgressionStatus status) {
    GetServices().Analytics().ProgressionEvent(status, ProgressionName());
}

bool LevelPhase::InAction() {
    // IsInAP reads a static flag, so it is this null test that makes the answer false when there
    // is no manager.
    const GameManager* game = GameManager::Instance();
    return game && game->IsInAP();
}

bool LevelPhase::Finished() {
    const GameManager* game = GameManager::Instance();
    return game && game->IsFinished();
}

void LevelOutcome::FinishEntered() {
    if (GameManager* game = GameManager::Instance()) game->_isFinished = true;
}

void LevelOutcome::Report(bool won) {
    if (GameManager* game = GameManager::Instance()) game->OnLevelFinished(won);
}

float BulletPush::Current() {
    const GameManager* game = GameManager::Instance();
    return game ? game->BulletPush() : 1.f;
}

} // namespace kb
