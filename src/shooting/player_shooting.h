#pragma once
// The character's guns. While a touch is held the aim hands turn along the
// floating joystick every frame and, in the action phase, the guns fire at a
// fixed interval. A shot pushes every body against the aim, flashes both
// muzzles, kicks the camera back, pulses the haptics and, a tenth of a
// second later, launches two bullets along the aim of the latest shot.
// Released, the idle hands come back, the arms return to rest and the body
// is braked for 0.8 s before it may fall.
//
// The interval timer is reset on a shot, not carried over, so intervals are
// never shorter than timerPerShot, and it stands still while no touch is
// held, so a new touch fires after the time that was left.
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace kb {

class ArmFix;
class CharactersGravity;
class ParticleSystem;
class PlayerHealth;
class PlayerMovement;

class PlayerShooting final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerShooting";

    /// Whether the aim hands' up axis points against the stick or with it.
    enum class AimDirection { up = 0, down = 1 };

    static constexpr float kBulletDelay = 0.1f;   ///< seconds from a shot to its bullets
    static constexpr float kCameraStop = 0.1f;    ///< seconds the camera stands still after a shot
    /// A shot's jolt of the drawn view, metres and seconds.
    static constexpr float kShotShake = 0.1f, kShotShakeSeconds = 0.12f;
    static constexpr float kKickTime = 0.25f;     ///< seconds the camera stays pulled back
    static constexpr float kKickFollowSpeed = 0.05f;
    static constexpr float kFlightFollowSpeed = 0.1f;
    static constexpr Vec3 kKickOffset{0.f, 2.f, -27.f};
    static constexpr Vec3 kFlightOffset{0.f, 2.f, -23.f};
    static constexpr float kBrakeTime = 0.8f;     ///< seconds after release before the body may fall
    static constexpr float kAimDrag = 0.8f;
    static constexpr float kBrakeDrag = 5.5f;
    static constexpr float kFallDrag = 0.2f;

    Ref<PlayerMovement> playerMovement;   ///< from the own object
    Ref<ParticleSystem> ps1, ps2;         ///< scene: the muzzle emitters; flashes and bullets start there
    float timerPerShot = 0.f;             ///< scene: seconds between shots while held
    float shotTimer = 0.f;                ///< seconds left until the next shot may fire
    Ref<SceneObject> rHand_Phisycs, lHand_Phisycs; ///< scene: the aim hands, on while held
    AimDirection aimDir = AimDirection::up;        ///< scene
    Ref<SceneObject> rHand, lHand;        ///< scene: the idle hands, on while released
    float shotForce = 0.f;                ///< scene: bullet force per pixel of stick offset
    std::vector<TemplateRef> bulletPref;  ///< scene: bullet templates, each with a rigid body
    Ref<PlayerHealth> ph;                 ///< from the own object
    Ref<CharactersGravity> cGravity;      ///< from the own object
    Ref<ArmFix> fix;                      ///< from the own object
    float idleTimer = 0.f;                ///< seconds since a touch was last held
    Vec3 lastJoyDir{0.f};                 ///< the latest shot's aim: stick offset in pixels, (x, y, 0)
    int shotsFired = 0;                   ///< shots of this character so far

    static void Declare(Declaration<PlayerShooting>& d);

    /// Fires one shot (the firing routine's only call).
    void Shooting();
    /// true: idle hands on, aim hands off; false: the other way round.
    void SetPhysicalArms(bool v);
    /// The delayed call "SpawnDucks": two bullets along lastJoyDir.
    void SpawnDucks();

    void OnStart() override;
    void OnLateFrame() override;

private:
    Routine C_Shooting();
    Routine C_CamShotEffect();
    bool IsDead() const;
    void SpawnBullet(const Template& bullet, const ParticleSystem& at);
};

template <> const std::vector<EnumName>& EnumNamesOf<PlayerShooting::AimDirection>();

} // namespace kb
