#pragma once
// One arrow at the screen edge. Every frame it hides its image, or places
// it on the border of a rectangle 90% of the screen's size, turned to
// point from the screen centre towards its target: shown only while the
// target is off the screen and more than kMinDistance and less than
// kMaxDistance from the character's hips, and never again once the enemy
// it points at is dead. The image must point up at rotation 0.
#include "enemies/edge_spread.h"
#include "engine/core/behaviour.h"
#include "engine/math/rotation.h"

namespace kb {

class EnemyHealth;

/// Where an arrow sits for a target at `screenPoint` (pixels, z the depth
/// in front of the camera) on a screen of `screenSize` pixels.
struct ArrowPlacement {
    Vec2 position;      ///< screen pixels, origin bottom left
    float angleDegrees; ///< about the screen's normal; 0 points up, positive turns anticlockwise
};
ArrowPlacement PlaceArrow(Vec3 screenPoint, Vec2 screenSize);
/// The rectangle whose border the arrows of a screen of `screenSize` pixels sit on.
EdgeRect ArrowEdge(Vec2 screenSize);

class ArrowEnemy final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ArrowEnemy";

    /// Targets this near the hips or nearer show no arrow.
    static constexpr float kMinDistance = 5.f;
    /// Targets this far from the hips or farther show no arrow.
    static constexpr float kMaxDistance = 25.f;

    Ref<SceneObject> arrowChild;  ///< scene: the arrow image, shown, hidden, moved and turned
    Ref<SceneObject> threat;      ///< what it points at: an enemy's hips or the finish
    Ref<EnemyHealth> enemyHealth; ///< the health of the enemy pointed at; none for the finish
    Ref<SceneObject> player;      ///< the character's hips

    static void Declare(Declaration<ArrowEnemy>& d);

    /// Points the arrow at `target`, from the hips of the scene's first character.
    void SetTarget(SceneObject* target);
    /// Whether the image shows this frame (not while its overlay is hidden).
    bool Shown() const;

    void OnFrame() override;

private:
    void Hide();
};

} // namespace kb
