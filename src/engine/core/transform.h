#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// World values are composed on request by walking up the parents; they are
// not cached, so a parent move is seen by its children at once.
#include "engine/math/rotation.h"

#include <glm/mat4x4.hpp>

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
    }
    void SetLocalRotation(Quat q) { localRotation_ = Normalized(q); }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return kb::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) { localRotation_ = Euler(e); }

    Vec3 Position() const;
    Quat Rotation() const;
    /// World scale ignoring skew.
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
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

private:
    friend class SceneObject;
    friend class Scene;
    friend class ObjectCopier;
    void Detach();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_ = Identity();
    Vec3 localScale_{1.f};
    uint32_t positionVersion_ = 0;
};

} // namespace kb
