#pragma once
// A small enemy and a player built in code, stored as a level template so
// the game manager can build it like any level.
//
// The enemy: a root with the enemy behaviours and an Animator ("Run" bool),
// hips jointed to the world (vertical motion locked, so its height stays
// exact; angular drives steer it), a torso and a leg jointed to the hips.
// Gravity is off on its bodies: the tests care about the pushes the game
// gives, not about balance. Its parts are tagged "Enemy" and sit on
// "Ignore Raycast", as the game's enemies do.
//
// The player: a PlayerMovement whose hips carry the sight box the enemies'
// detection looks for: a trigger tagged "Enemy" on the "Player" layer.
#include "enemies/enemy_active_ragdoll.h"
#include "enemies/enemy_active_ragdoll_movement.h"
#include "enemies/enemy_emoji_status.h"
#include "enemies/enemy_health.h"
#include "enemies/raycast_target.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics_world/physics_layers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "player/player_movement.h"

#include <memory>
#include <optional>

namespace kb::test {

inline constexpr int kPlayerLayer = 8;
inline constexpr float kEnemyHipsHeight = 3.f;
inline constexpr JointDrive kLiveDrive{3000.f, 100.f, 1.0e6f};

inline std::shared_ptr<AnimatorController> RunController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "EnemyRun";
    c->parameters = {{"Run", AnimatorParameterKind::Bool, false}};
    c->states = {{"Idle", nullptr, 1.f}, {"Run", nullptr, 1.f}};
    c->transitions = {{"Idle", "Run", {{AnimatorConditionKind::IfTrue, "Run"}}, -1.f, 0.f},
                      {"Run", "Idle", {{AnimatorConditionKind::IfFalse, "Run"}}, -1.f, 0.f}};
    return c;
}

struct EnemySetup {
    Vec3 position{0.f};          ///< the enemy root; the hips are kEnemyHipsHeight above it
    float detectionDist = 20.f;
    int health = 3;
};

inline Body& AddPart(SceneObject& o, Vec3 size, float mass) {
    o.SetTag("Enemy");
    o.SetLayer(PhysicsLayers::kIgnoreRaycast);
    Body* b = o.AddBehaviour<Body>();
    b->SetMass(mass);
    b->SetUseGravity(false);
    o.AddBehaviour<BoxCollider>()->SetSize(size);
    return *b;
}

inline DriveJoint& AddDrive(SceneObject& o, Body* connected, bool lockAll) {
    DriveJoint* j = o.AddBehaviour<DriveJoint>();
    j->SetConnectedBody(connected);
    for (int axis = 0; axis < 3; ++axis)
        if (lockAll || axis == 1) j->SetLinearMotion(axis, JointMotion::Locked);
    j->SetAngularXDrive(kLiveDrive);
    j->SetAngularYZDrive(kLiveDrive);
    return *j;
}

/// An enemy under `parent` (a template object).
inline SceneObject& AddEnemy(Template& t, SceneObject* parent, const EnemySetup& s) {
    SceneObject& root = t.CreateObject("Enemy", parent);
    root.GetTransform().SetLocalPosition(s.position);
    auto* ragdoll = root.AddBehaviour<EnemyActiveRagdoll>();
    ragdoll->solverIterations = 12;
    ragdoll->solverVelocyIterations = 6;
    ragdoll->maxAngularSpeed = 20;
    auto* movement = root.AddBehaviour<EnemyActiveRagdollMovement>();
    auto* health = root.AddBehaviour<EnemyHealth>();
    auto* emoji = root.AddBehaviour<EnemyEmojiStatus>();
    auto* anim = root.AddBehaviour<Animator>();
    anim->controller = RunController();

    SceneObject& hips = t.CreateObject("Hips", &root);
    hips.GetTransform().SetLocalPosition({0.f, kEnemyHipsHeight, 0.f});
    Body& hipsBody = AddPart(hips, Vec3(0.5f), 10.f);
    DriveJoint& hipsJoint = AddDrive(hips, nullptr, false);

    SceneObject& torso = t.CreateObject("Torso", &hips);
    torso.GetTransform().SetLocalPosition({0.f, 0.8f, 0.f});
    AddPart(torso, {0.5f, 1.f, 0.3f}, 5.f);
    DriveJoint& torsoJoint = AddDrive(torso, &hipsBody, true);
    auto* skin = torso.AddBehaviour<MeshRenderer>();
    skin->mesh = "box";
    skin->material = "EnemyAlive";

    SceneObject& leg = t.CreateObject("Leg", &hips);
    leg.GetTransform().SetLocalPosition({0.f, -0.8f, 0.f});
    AddPart(leg, {0.3f, 1.f, 0.3f}, 5.f).SetFreezeRotation(true);
    AddDrive(leg, &hipsBody, true);

    for (const char* name : {"LivingEmoji", "DeathEmoji"}) {
        SceneObject& e = t.CreateObject(name, &root);
        e.SetActive(false);
        e.GetTransform().SetLocalPosition({0.f, 5.f, 0.f});
        (name[0] == 'L' ? emoji->currentStatus : emoji->deathStatus) = e.AddBehaviour<ParticleSystem>();
    }

    movement->hips = &hipsJoint;
    movement->torso = &torsoJoint;
    movement->anim = anim;
    movement->detectionDist = s.detectionDist;
    health->health = s.health;
    health->characterMat = skin;
    health->deathMat = {"EnemyDead"};
    health->hips = &hips;
    return root;
}

struct LevelSetup {
    Vec3 playerHips{10.f, kEnemyHipsHeight, 0.f};
    std::optional<float> groundTop = kEnemyHipsHeight - 1.5f; ///< none: the enemy is in the air
    std::optional<float> wallX;  ///< a wall tagged "Wall" across the x axis there
    EnemySetup enemy;
};

inline SceneObject& AddWall(Template& t, SceneObject* parent, float x) {
    SceneObject& wall = t.CreateObject("Wall", parent);
    wall.SetTag("Wall");
    wall.GetTransform().SetLocalPosition({x, kEnemyHipsHeight, 0.f});
    wall.AddBehaviour<BoxCollider>()->SetSize({1.f, 20.f, 20.f});
    return wall;
}

/// Level root, ground, the line-of-sight caster, the player and one enemy.
inline std::unique_ptr<Template> EnemyLevel(const LevelSetup& s) {
    auto t = std::make_unique<Template>("Level");
    SceneObject& root = t->CreateObject("Level");
    if (s.groundTop) {
        SceneObject& ground = t->CreateObject("Ground", &root);
        ground.GetTransform().SetLocalPosition({0.f, *s.groundTop - 0.5f, 0.f});
        ground.AddBehaviour<BoxCollider>()->SetSize({400.f, 1.f, 400.f});
    }
    if (s.wallX) AddWall(*t, &root, *s.wallX);
    t->CreateObject("Sight", &root).AddBehaviour<RaycastTarget>();

    SceneObject& player = t->CreateObject("Player", &root);
    SceneObject& hips = t->CreateObject("PlayerHips", &player);
    hips.SetTag("Player");
    hips.GetTransform().SetLocalPosition(s.playerHips);
    player.AddBehaviour<PlayerMovement>()->hips = &hips;
    SceneObject& box = t->CreateObject("SightBox", &hips);
    box.SetTag("Enemy");
    box.SetLayer(kPlayerLayer);
    BoxCollider* trigger = box.AddBehaviour<BoxCollider>();
    trigger->SetSize({2.f, 3.f, 2.f});
    trigger->SetTrigger(true);

    AddEnemy(*t, &root, s.enemy);
    return t;
}

} // namespace kb::test
