#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// World values are composed on request by walking up the parents; they are
// not cached, so a parent move is seen by its children at once. Whoever
// keeps a world pose instead can tell it is still good from ChainVersion()
// and HierarchyVersion() being what they were.
#include "engine/math/rotation.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace kb {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }
    Transform* Parent() const { return parent_; }
    /// Re-parents; keeps the world pose when `keepWorld`, else the local one.
    /// Refuses a parent inside its own subtree (logs an error).
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    Transform& Child(size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    /// A descendant by a '/'-separated path of names, or null.
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    size_t SiblingIndex() const;
    /// Moves this transform to `index` among its parent's children (clamped
    /// to the last place); children are drawn and walked in this order.
    void SetSiblingIndex(size_t index);

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++positionVersion_;
        ++poseVersion_;
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = Normalized(q);
        ++poseVersion_;
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        ++poseVersion_;
    }
    Vec3 LocalEulerAngles() const { return kb::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation_ = Euler(e);
        ++poseVersion_;
    }

    Vec3 Position() const;
    Quat Rotation() const;
    /// World scale ignoring skew.
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    /// SetPositionAndRotation, then what GetPositionAndRotation gives after
    /// it (the pose as rounded into the local values), in one walk.
    void SetPositionAndRotation(Vec3 p, Quat q, Vec3& setPosition, Quat& setRotation);
    /// Position() and Rotation() in one walk up the parents (the same values).
    void GetPositionAndRotation(Vec3& p, Quat& q) const;
    Vec3 EulerAngles() const { return kb::EulerAngles(Rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    void LookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void Translate(Vec3 delta, bool worldSpace = false);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    glm::mat4 LocalToWorld() const;
    /// Counts the changes of the local position made through this API (not
    /// copies), so a layout that also places the object can tell that
    /// someone else moved it.
    uint32_t PositionVersion() const { return positionVersion_; }
    /// The sum of the local pose changes of this transform and its parents.
    /// Every change adds to it, so while HierarchyVersion() stays the same
    /// (the same parents) an unchanged sum means an unchanged world pose.
    uint64_t ChainVersion() const;
    /// Counts the changes of parent among existing transforms of this
    /// transform's scene (0 in a template, whose objects never move).
    uint64_t HierarchyVersion() const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class ObjectCopier;
    void Detach();
    void HierarchyChanged();
    /// Sets the local pose from a world one under `parents` (nearest first,
    /// n >= 1); returns the parents' world rotation.
    Quat PlaceUnder(const Transform* const* parents, int n, Vec3 p, Quat q);

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    uint64_t poseVersion_ = 0;  ///< next to parent_: ChainVersion reads both on each level
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_ = Identity();
    Vec3 localScale_{1.f};
    uint32_t positionVersion_ = 0;
};

} // namespace kb
