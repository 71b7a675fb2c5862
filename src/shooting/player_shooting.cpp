/*
 * Two loops share the work: the routine started in OnStart counts down the interval and fires,
 * while OnLateFrame poses the arms and sets drag and falling. Both read a non-null joystick as a
 * held touch and do nothing for a dead character. A shot leaves its aim in lastJoyDir, which the
 * delayed SpawnDucks reads when it launches the bullets. The camera kick runs as a routine of its
 * own beside them.
 */
#include "shooting/player_shooting.h"

#include "engine/render/camera.h"

#include "camera/camera_follow.h"
#include "shooting/bullet.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/util/random.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"
#include "shared/level_phase.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"
#include "player/arm_fix.h"
#include "player/characters_gravity.h"
#include "player/player_health.h"
#include "player/player_movement.h"

namespace kb {
namespace {

// Null both without an input manager and without a joystick; the callers treat either as no touch
// held.
Joystick* LiveJoystick() {
    InputManagerJoystick* input = InputManagerJoystick::Instance();
    return input ? input->GetJoystick() : nullptr;
}

void SetActive(Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

void SetUpAxis(Ref<SceneObject>& object, Vec3 up) {
    if (SceneObject* o = object.Get()) o->GetTransform().SetRotation(FromToRotation(Vec3(0.f, 1.f, 0.f), up));
}

// Copies the emitter's whole object at its present place and rotation, so a flash stays where the
// shot was fired. An unset emitter gives null, which PlayFlash accepts.
SceneObject* FlashCopy(Scene& scene, const Ref<ParticleSystem>& emitter) {
    const ParticleSystem* ps = emitter.Get();
    if (!ps) return nullptr;
    const Transform& t = ps->GetTransform();
    return &scene.Instantiate(ps->Owner(), t.Position(), t.Rotation());
}

void PlayFlash(SceneObject* copy) {
    if (ParticleSystem* ps = copy ? copy->GetBehaviour<ParticleSystem>() : nullptr) ps->Play();
}

} // namespace

template <> const std::vector<EnumName>& EnumNamesOf<PlayerShooting::AimDirection>() {
    static const std::vector<EnumName> names = {{"up", 0}, {"down", 1}};
    return names;
}

void PlayerShooting::Declare(Declaration<PlayerShooting>& d) {
    d.Field("ps1", &PlayerShooting::ps1, "first muzzle emitter: flash copies and bullets start here")
        .Field("ps2", &PlayerShooting::ps2, "second muzzle emitter")
        .Field("timerPerShot", &PlayerShooting::timerPerShot, "seconds between shots while a touch is held")
        .Range(0.01, 60)
        .Field("rHand_Phisycs", &PlayerShooting::rHand_Phisycs, "right aim hand, on while a touch is held")
        .Field("lHand_Phisycs", &PlayerShooting::lHand_Phisycs, "left aim hand")
        .Field("aimDir", &PlayerShooting::aimDir, "up: the aim hands' up axis points against the stick; down: with it")
        .Field("rHand", &PlayerShooting::rHand, "right idle hand, on while no touch is held")
        .Field("lHand", &PlayerShooting::lHand, "left idle hand")
        .Field("shotForce", &PlayerShooting::shotForce, "bullet force per pixel of stick offset, N")
        .Range(0, 1e4)
        .Field("bulletPref", &PlayerShooting::bulletPref, "bullet templates, each with a rigid body and a Bullet")
        .Carrying<Bullet>()
        .Method("SpawnDucks", &PlayerShooting::SpawnDucks);
}

void PlayerShooting::OnStart() {
    fix = GetBehaviour<ArmFix>();
    ph = GetBehaviour<PlayerHealth>();
    cGravity = GetBehaviour<CharactersGravity>();
    playerMovement = GetBehaviour<PlayerMovement>();
    StartRoutine(C_Shooting());
}

bool PlayerShooting::IsDead() const {
    // A character without a PlayerHealth counts as alive.
    const PlayerHealth* health = ph.Get();
    return health && health->IsDead();
}

Routine PlayerShooting::C_Shooting() {
    while (IsActiveAndEnabled()) {
        if (LiveJoystick() && !IsDead() && LevelPhase::InAction()) {
            shotTimer -= GetTime().deltaTime;
            // The timer starts at 0, so the first eligible frame fires. With 0.01 s left and a
            // frame of 0.016 s it reaches -0.006 and is set back to the full interval; at most one
            // shot leaves per frame.
            if (shotTimer <= 0.f) {
                shotTimer = timerPerShot;
                Shooting();
            }
        }
        co_await NextFrame{};
    }
}

void PlayerShooting::Shooting() {
    const Joystick* joystick = LiveJoystick();
    const Vec3 d = joystick ? joystick->DirNormalized() : Vec3(0.f);
    // The stick's second component arrives in z and becomes y here, since the play plane is x and
    // y.
    lastJoyDir = Vec3(d.x, d.z, 0.f);
    ++shotsFired;
    // The push is the recoil: aiming at (1, 0, 0) sends the body towards (-1, 0, 0).
    if (PlayerMovement* movement = playerMovement.Get()) movement->ForceJump(-lastJoyDir);
    Scene& scene = GetScene();
    SceneObject* flash1 = FlashCopy(scene, ps1);
    SceneObject* flash2 = FlashCopy(scene, ps2);
    PlayFlash(flash1);
    PlayFlash(flash2);
    StartRoutine(C_CamShotEffect());
    // A jolt of the drawn view only; the camera object keeps its place.
    if (Camera* view = Camera::Main(scene)) view->Shake(kShotShake, kShotShakeSeconds);
    // No pulse per shot: a stream of them says nothing (hits, kills, the
    // death and the win pulse).
    GameFeedback(GetServices()).Sound(game_sound::kShot);
    if (CameraFollow* camera = CameraFollow::Instance()) camera->ResumeFollow(kCameraStop);
    // The aim is not stored with the call. With shots at 0 and 0.05 s, the bullets due at 0.1 s
    // already fly along the second aim.
    Invoke("SpawnDucks", kBulletDelay);
}

Routine PlayerShooting::C_CamShotEffect() {
    // Evaluated afresh at each call, so the check after the wait notices a death or a finish that
    // came during the kick.
    auto levelOver = [this] { return LevelPhase::Finished() || IsDead(); };
    if (levelOver()) co_return;
    if (CameraFollow* camera = CameraFollow::Instance()) {
        camera->SetFollowSpeed(kKickFollowSpeed);
        camera->SetOffset(kKickOffset);
    }
    co_await Seconds{kKickTime};
    // Looked up again because the camera may have gone during the wait.
    CameraFollow* camera = CameraFollow::Instance();
    if (camera) camera->SetFollowSpeed(kFlightFollowSpeed);
    // The follow speed is restored before this check and the offset after it, so a level that ends
    // during the kick keeps the offset in force.
    if (levelOver()) co_return;
    if (camera) camera->SetOffset(kFlightOffset);
}

void PlayerShooting::SpawnDucks() {
    if (bulletPref.empty()) return;
    Random& random = GetServices().GetRandom();
    // The index is valid only because Range leaves out its upper bound. One draw serves both
    // muzzles, so the two bullets of a shot come from the same template.
    const TemplateRef& bullet = bulletPref[size_t(random.Range(0, int(bulletPref.size())))];
    if (!bullet) return;
    for (const Ref<ParticleSystem>* at : {&ps1, &ps2})
        if (const ParticleSystem* ps = at->Get()) SpawnBullet(*bullet, *ps);
}

void PlayerShooting::SpawnBullet(const Template& bullet, const ParticleSystem& at) {
    Random& random = GetServices().GetRandom();
    const float a = random.Range(0.f, 360.f);
    const float b = random.Range(0.f, 360.f);
    const float c = random.Range(0.f, 360.f);
    SceneObject& copy = GetScene().Instantiate(bullet, at.GetTransform().Position(), Euler(a, b, c));
    // The random rotation turns only the copy; the force comes from the aim alone. An aim of (0,
    // 50, 0) with a shotForce of 4 gives (0, 200, 0) N.
    if (Body* body = copy.GetBehaviour<Body>()) body->AddForce(lastJoyDir * shotForce, ForceMode::Force);
}

void PlayerShooting::OnLateFrame() {
    if (IsDead()) return;
    CharactersGravity* gravity = cGravity.Get();
    if (const Joystick* joystick = LiveJoystick()) {
        if (gravity) {
            gravity->canFall = false;
            gravity->SetDrag(kAimDrag);
        }
        // Cleared on each held frame, so the brake time below counts from the release.
        idleTimer = 0.f;
        SetPhysicalArms(false);
        Vec3 u(joystick->x, joystick->y, 0.f);
        // A stick at (30, 40) turns the hands' up axis towards (-30, -40) for up, and towards (30,
        // 40) for down.
        if (aimDir == AimDirection::up) u = -u;
        SetUpAxis(rHand_Phisycs, u);
        SetUpAxis(lHand_Phisycs, u);
        return;
    }
    idleTimer += GetTime().deltaTime;
    if (gravity) {
        // At 0.5 s after release the drag is 5.5 and falling is off; from 0.8 s on the drag is 0.2
        // and falling is allowed. The timer starts at 0, so a character not yet touched is braked
        // first as well.
        if (idleTimer < kBrakeTime) {
            gravity->SetDrag(kBrakeDrag);
            gravity->canFall = false;
        } else {
            gravity->canFall = true;
            gravity->SetDrag(kFallDrag);
        }
    }
    if (ArmFix* arms = fix.Get()) arms->ResetLocalPos();
    SetPhysicalArms(true);
}

void PlayerShooting::SetPhysicalArms(bool v) {
    SetActive(rHand_Phisycs, !v);
    SetActive(lHand_Phisycs, !v);
    SetActive(lHand, v);
    SetActive(rHand, v);
}

} // namespace kb
