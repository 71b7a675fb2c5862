/*
 * Hands the engine the game's vocabulary in one call: first the engine's own types, then the names
 * of the game's sounds, then the game's classes as template arguments of RegisterTypes. The long
 * run of includes serves those two argument lists, so a new behaviour needs both its header here
 * and its class name in one of them. The call has to come before a GameSession is constructed or a
 * scene dumped, since both read content that refers to these names.
 */
#include "app/game_types.h"

#include "engine/app/engine_types.h"
#include "engine/content/program_names.h"

#include "camera/camera_follow.h"
#include "camera/camera_movement.h"
#include "camera/camera_offset.h"
#include "camera/follow_main_camera.h"
#include "camera/follow_object.h"
#include "camera/follow_target_with_rotation.h"
#include "camera/fps_camera.h"
#include "camera/look_at_camera.h"
#include "enemies/arrow_enemy.h"
#include "enemies/arrow_manager.h"
#include "shooting/bullet.h"
#include "enemies/enemy_active_ragdoll.h"
#include "enemies/enemy_active_ragdoll_movement.h"
#include "enemies/enemy_emoji_status.h"
#include "enemies/enemy_health.h"
#include "enemies/notify_threat.h"
#include "enemies/raycast_target.h"
#include "flow/app_manager.h"
#include "flow/custom_tracking.h"
#include "flow/game_manager.h"
#include "shared/game_sounds.h"
#include "flow/level_manager.h"
#include "flow/level.h"
#include "flow/levels_container.h"
#include "flow/trophy_rewards.h"
#include "ui/idle_hint.h"
#include "input/input_manager.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"
#include "player/arm_fix.h"
#include "player/characters_gravity.h"
#include "player/control.h"
#include "player/copy_target_rotation.h"
#include "player/ik_handler.h"
#include "player/player.h"
#include "player/player_color_scheme.h"
#include "player/player_health.h"
#include "player/player_movement.h"
#include "shooting/player_shooting.h"
#include "player/ragdoll_activator.h"
#include "props/activate_on_enter.h"
#include "props/color_lerp_effect.h"
#include "props/destroy_timer.h"
#include "props/environment_setter.h"
#include "flow/fall_limit.h"
#include "props/level_path.h"
#include "props/finish.h"
#include "props/flickering_material.h"
#include "props/lighting_settings.h"
#include "props/move_objects_ab.h"
#include "props/rotation_loop.h"
#include "props/scale_effect.h"
#include "props/scale_with_curve.h"
#include "player/on_collision_damage.h"
#include "props/sky_setter.h"
#include "props/unparent_on_awake.h"
#include "ui/button_press_pulse.h"
#include "ui/color_scheme_button.h"
#include "ui/color_scheme_row.h"
#include "ui/enemy_kill_fly_text.h"
#include "ui/level_progress_feed.h"
#include "ui/save_notice.h"
#include "ui/selection_button.h"
#include "ui/selection_group_scroll_rect.h"
#include "ui/ui_button_haptic.h"
#include "ui/ui_button_skin.h"
#include "ui/ui_coins.h"
#include "ui/pause_menu.h"
#include "ui/ui_button_sound.h"
#include "ui/ui_element.h"
#include "ui/ui_fly_text.h"
#include "ui/ui_level_reward.h"
#include "ui/ui_trophy_reward.h"
#include "ui/ui_level_title.h"
#include "ui/ui_loading_screen.h"
#include "ui/ui_lose_screen.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"
#include "ui/ui_trophy_road.h"
#include "ui/ui_upgrade.h"
#include "ui/ui_win_screen.h"

namespace kb {

// RunUntilDone calls this once the command line is parsed, and the help and reset modes return
// before it because they read no scene. In the browser, main calls it before its probe session and
// RunKickback then comes through here again, so a second call in the same process has to stay
// harmless. The same `out` goes to each registration call; with the default null the caller asks
// for no list.
void RegisterGameTypes(std::vector<const TypeInfo*>* out) {
    RegisterEngineTypes(out);
    // The sound names live with the game while ProgramNames belongs to the engine's content code,
    // so they are handed over here. This happens along with the types so that the names are in
    // place before any content is loaded.
    ProgramNames::Get().SetSounds(GameSoundNames());
    // A class missing from both lists still compiles and links, and the gap shows only when a
    // scene names it. Engine components don't belong here; RegisterEngineTypes has covered them.
    RegisterTypes<AppManager, GameManager, LevelsContainer, Level, UIElement, UIManager, PauseMenu, UIButtonSound, CameraFollow, CameraOffset,
                  CameraMovement, PlayerMovement, CharactersGravity, PlayerHealth, RagdollActivator, OnCollisionDamage,
                  CopyTargetRotation, ArmFix, PlayerShooting, Player, DestroyTimer, FallLimit, LevelPath, ActivateOnEnter, UnparentOnAwake, Finish, MoveObjectsAB,
                  InputManager, InputManagerJoystick, IdleHint, Joystick, IKHandler, Control, FollowObject,
                  EnemyActiveRagdoll, EnemyActiveRagdollMovement, RaycastTarget, EnemyHealth, Bullet, EnemyEmojiStatus,
                  EnvironmentSetter, LightingSettings, SkySetter, ArrowManager, ArrowEnemy, NotifyThreat,
                  ScaleEffect, ScaleWithCurve, ColorLerpEffect, FlickeringMaterial, RotationLoop,
                  FPSCamera, FollowTargetWithRotation, LookAtCamera>(out);
    // Continues the list above with the same `out`; no class appears in both calls.
    RegisterTypes<CustomTracking, LevelManager, SaveNotice, UICoins, UIFlyText, UILevelTitle, UILoadingScreen, UILoseScreen, UIProgress,
                  UIButtonHaptic, UIButtonSkin, UIWinScreen, UIUpgrade, UITrophyRoad, SelectionButton, SelectionGroupScrollRect,
                  ColorSchemeButton, ColorSchemeRow, PlayerColorScheme, LevelProgressFeed, EnemyKillFlyText, FollowMainCamera, UILevelReward, ButtonPressPulse,
                  TrophyRewards, UITrophyReward>(out);
}

} // namespace kb
