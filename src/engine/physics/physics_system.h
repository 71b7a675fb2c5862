#pragma once
// The scene's physics: owns the PhysicsWorld and binds it to the scene's
// Body, Collider and DriveJoint components. Add one to a scene with
// Scene::AddSystem (the App does); it must outlive the scene, or at least
// every component that entered it.
//
// Components enter the world when they become active and enabled and leave
// it when they stop being so (see body.h, collider.h, drive_joint.h). Each
// physics step (FixedStep) runs:
//   1. joints whose bodies have since entered the world are made;
//   2. poses the game gave the objects since the last step go to the world:
//      a dynamic body whose object was moved is teleported, a kinematic body
//      is moved to its object's pose (or to its MovePosition/MoveRotation
//      target) over the step; colliders follow their objects' poses, scales
//      and layers;
//   3. one world step;
//   4. every dynamic body's pose is written to its object's world pose,
//      parents before children, so nested bodies land where they were
//      simulated;
//   5. events, in the world's order (creation order): each contact begin goes
//      to the behaviours of the collider's object and of its body's object
//      (once when they are the same), each trigger entry to the trigger's
//      object and its body's object; objects that are inactive or being
//      destroyed get nothing. Broken joints are logged once and reported to
//      their DriveJoint.
//
// Ray casts (here and through Physics) read the world as of the last step,
// plus whatever entered it since.
#include "engine/core/handle.h"
#include "engine/core/scene_system.h"
#include "engine/physics_world/physics_world.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Body;
class Collider;
class DriveJoint;
class Scene;
class SceneObject;

/// A ray cast's hit in scene terms.
struct RayHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<Body> body;            ///< none for a static collider
    Ref<SceneObject> object;   ///< the body's object when there is a body, else the collider's
};

class PhysicsSystem final : public SceneSystem {
public:
    explicit PhysicsSystem(const PhysicsWorldDef& def = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The physics system of `scene`, or null.
    static PhysicsSystem* Of(const Scene& scene);

    void FixedStep(Scene& scene, float dt) override;

    PhysicsWorld& World() { return world_; }
    const PhysicsWorld& World() const { return world_; }

    // --- project settings (the content loader applies them after merging) ---
    /// Names a layer (an empty name clears it).
    void SetLayerName(int layer, std::string name);
    void SetLayersCollide(int a, int b, bool collide);
    void SetGravity(Vec3 gravity);
    /// Solver passes over contacts per step (>= 1).
    void SetSolverIterations(int iterations);
    /// Whether ray casts report trigger colliders (they do unless told otherwise).
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // --- casts ---------------------------------------------------------------
    /// The nearest hit along the ray within maxDistance on the layers of `layerMask`.
    std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                                  uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// Every hit along the ray, nearest first.
    std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                                   uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// The mask of the named layers; an unknown name logs an error and adds nothing.
    uint32_t LayerMask(std::initializer_list<std::string_view> names) const { return world_.Layers().Mask(names); }
    /// The index of a named layer, or -1.
    int NameToLayer(std::string_view name) const { return world_.Layers().IndexOf(name); }

    /// Components in the world, for tests and tools.
    size_t BodyCount() const { return bodies_.size(); }
    /// The bodies in the world, parents before children, then entry order.
    std::span<Body* const> Bodies() const { return bodies_; }
    /// The world's own simulation steps so far and the wall time they took
    /// (the step alone: pose syncing and events not counted), and the time
    /// the pose copies took, for profiling.
    struct StepStats {
        long long steps = 0;
        double seconds = 0.0;
        double poseSeconds = 0.0;  ///< copying poses between the scene and the world, both ways
    };
    const StepStats& Stats() const { return stepStats_; }
    size_t ColliderCount() const { return colliders_.size(); }
    size_t JointCount() const { return joints_.size(); }

private:
    friend class Body;
    friend class Collider;
    friend class DriveJoint;

    void Add(Body& body);
    void Remove(Body& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(DriveJoint& joint);
    void Remove(DriveJoint& joint);
    /// Makes the joints whose bodies are all in the world now.
    void ConnectJoints();
    /// Joints the world dropped with a body wait for it to come back.
    void ForgetDroppedJoints();

    void PushPoses(const Scene& scene);
    void PullPoses();
    void SendEvents(Scene& scene);
    RayHit ToRayHit(const RaycastHit& hit) const;

    PhysicsWorld world_;
    /// Remembers the table of the scene served, which the world's userData slots are in.
    void Serve(const Object& component);

    const ObjectTable* objects_ = nullptr;
    std::vector<Body*> bodies_;          ///< parents before children, then entry order
    std::vector<Collider*> colliders_;   ///< entry order
    std::vector<DriveJoint*> joints_;    ///< entry order
    bool jointsWaiting_ = false;
    bool depthsDirty_ = false;
    uint64_t hierarchySeen_ = ~uint64_t{0};  ///< Scene::HierarchyVersion() at the last push
    StepStats stepStats_;
    bool queriesHitTriggers_ = true;
};

} // namespace kb
