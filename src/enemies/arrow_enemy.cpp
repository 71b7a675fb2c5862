#include "enemies/arrow_enemy.h"

#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/math/math_util.h"
#include "engine/render/camera.h"
#include "player/player_movement.h"

#include <cmath>
#include <numbers>

namespace kb {
namespace {

SceneObject* Live(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o && !o->IsDestroyPending() ? o : nullptr;
}

/// The arrows stay inside a rectangle of this part of the screen.
constexpr float kBorder = 0.9f;

} // namespace

EdgeRect ArrowEdge(Vec2 screenSize) {
    const Vec2 centre = screenSize * 0.5f;
    return {centre, centre * kBorder};
}

ArrowPlacement PlaceArrow(Vec3 screenPoint, Vec2 screenSize) {
    float sx = screenPoint.x, sy = screenPoint.y;
    // Behind the camera the projection is mirrored through the centre of
    // view; mirroring it back points the arrow the way to turn.
    if (screenPoint.z < 0.f) {
        sx = -sx;
        sy = -sy;
    }
    const float cx = screenSize.x * 0.5f, cy = screenSize.y * 0.5f;
    const float dx = sx - cx, dy = sy - cy;
    const float a = std::atan2(dy, dx) - std::numbers::pi_v<float> / 2.f;
    const float c = std::cos(a), s = -std::sin(a);
    const float m = c / s; // dy / dx, the slope of the line from the centre
    const float bx = kBorder * cx, by = kBorder * cy;
    // Where the line from the centre meets the top or the bottom edge, moved
    // to the side edge when that crossing lies beyond it.
    Vec2 p = c > 0.f ? Vec2(by / m, by) : Vec2(-by / m, -by);
    if (p.x > bx) p = Vec2(bx, bx * m);
    else if (p.x < -bx) p = Vec2(-bx, -bx * m);
    return {Vec2(cx + p.x, cy + p.y), a * kRadToDeg};
}

void ArrowEnemy::Declare(Declaration<ArrowEnemy>& d) {
    d.Field("arrowChild", &ArrowEnemy::arrowChild, "the arrow image; points up at rotation 0").Required();
}

void ArrowEnemy::SetTarget(SceneObject* target) {
    const PlayerMovement* movement = GetScene().Find<PlayerMovement>();
    const Transform* hips = movement ? movement->Hips() : nullptr;
    player = hips ? &hips->Owner() : nullptr;
    threat = target;
    enemyHealth = target ? target->GetBehaviourInParent<EnemyHealth>() : nullptr;
}

bool ArrowEnemy::Shown() const {
    const SceneObject* image = arrowChild.Get();
    return image && image->ActiveInHierarchy();
}

void ArrowEnemy::Hide() {
    if (SceneObject* image = arrowChild.Get()) image->SetActive(false);
}

void ArrowEnemy::OnFrame() {
    SceneObject* image = arrowChild.Get();
    if (!image) return;
    const EnemyHealth* health = enemyHealth.Get();
    if (health && health->IsDead()) return Hide();
    SceneObject* target = Live(threat);
    SceneObject* hips = Live(player);
    const Camera* camera = Camera::Main(GetScene());
    if (!target || !hips || !camera) return Hide();
    const Vec3 at = target->GetTransform().Position();
    const float distance = Distance(hips->GetTransform().Position(), at);
    if (distance <= kMinDistance || distance >= kMaxDistance) return Hide();
    const Vec3 screen = camera->WorldToScreen(at);
    const Vec2 size = camera->ScreenSize();
    // Only the rectangle counts: a target behind the camera whose
    // projection falls on the screen counts as shown.
    if (screen.x > 0.f && screen.x < size.x && screen.y > 0.f && screen.y < size.y) return Hide();
    const ArrowPlacement place = PlaceArrow(screen, size);
    image->SetActive(true);
    Transform& t = image->GetTransform();
    t.SetPosition(Vec3(place.position, 0.f));
    t.SetRotation(Euler(0.f, 0.f, place.angleDegrees));
}

} // namespace kb
