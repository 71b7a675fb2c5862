/*
 * Composes and inverts position, rotation and scale along the chain of parents, and keeps the
 * links between a parent and its children in step. Reads of a world value walk up from the
 * transform; the world setters undo the parents' transforms from the root down and store what is
 * left as local values. The methods that handle position and rotation together gather the parents
 * in a fixed array first, and use the separate methods for a root or a chain too long for the
 * array. Pose writes raise the version counters, and SetParent raises the scene's as well.
 */
#include "engine/core/transform.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace kb {

uint64_t Transform::HierarchyVersion() const {
    const Scene* scene = owner_.GetScene();
    return scene ? scene->HierarchyVersion() : 0;
}

void Transform::HierarchyChanged() {
    if (Scene* scene = owner_.GetScene()) ++scene->hierarchyVersion_;
}

// Leaves the hierarchy version alone; SetParent raises it afterwards. The erase relies on this
// transform being in its parent's list, since erasing end() is undefined.
void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    // Setting the same parent again keeps even the place among the siblings.
    if (parent == parent_) return;
    // A cycle would leave the walks up the parents without an end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("{}: cannot be parented under its own descendant {}", owner_.Name(), parent->owner_.Name());
        return;
    }
    // Read before Detach, while the old parents still define the world pose.
    Vec3 pos = Position(), scale = LossyScale();
    Quat rot = Rotation();
    Detach();
    parent_ = parent;
    HierarchyChanged();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPositionAndRotation(pos, rot);
        Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1.f);
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's axis is
        // 0 there is nothing to divide by, and the world value is stored as it is.
        localScale_ = Vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                           parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                           parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
        ++poseVersion_;
    }
    owner_.RefreshActive();
}

// Each turn takes one name and goes down to the first child that has it; later namesakes are not
// tried if the rest of the path fails. An empty path gives this transform, and "a/" the same as
// "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.Name() == name) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The bound is the size after the erase: of three children, index 9 becomes 2, the last place.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

Vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    ++positionVersion_;
    ++poseVersion_;
}

void Transform::SetRotation(Quat q) {
    // Solves parent * local = q for the local rotation.
    localRotation_ = Normalized(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    ++poseVersion_;
}

uint64_t Transform::ChainVersion() const {
    uint64_t sum = 0;
    for (const Transform* t = this; t; t = t->parent_) sum += t->poseVersion_;
    return sum;
}

namespace {

// The parents from the nearest up, for the walks that need them from the
// root down; deeper hierarchies than this take the recursive path.
constexpr int kMaxWalk = 32;

// Returns 0 for a root and -1 for more than kMaxWalk parents; exactly 32 still fit.
int Parents(const Transform& t, const Transform* (&chain)[kMaxWalk]) {
    int n = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        if (n == kMaxWalk) return -1;
        chain[n++] = p;
    }
    return n;
}

// The world position of `local` under `parents` (nearest first).
Vec3 ComposedPosition(const Transform* const* parents, int n, Vec3 p) {
    // With a parent at x = 10 and scale 2, unrotated, a local x of 3 becomes 16.
    for (int i = 0; i < n; ++i) p = parents[i]->LocalPosition() + parents[i]->LocalRotation() * (parents[i]->LocalScale() * p);
    return p;
}

} // namespace

Quat Transform::PlaceUnder(const Transform* const* parents, int n, Vec3 p, Quat q) {
    // The parent's InverseTransformPoint and Rotation, root first, with
    // their arithmetic, in one pass.
    Quat parentRotation = parents[n - 1]->localRotation_;
    // Undoes the outermost parent first, because each parent's local values are given in the space
    // of the one above it. An unrotated root at x = 10 with scale 2 turns a world x of 16 into 3.
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = *parents[i];
        if (i < n - 1) parentRotation = parentRotation * t.localRotation_;
        const Vec3 local = glm::inverse(t.localRotation_) * (p - t.localPosition_);
        p = Vec3(t.localScale_.x != 0 ? local.x / t.localScale_.x : 0.f, t.localScale_.y != 0 ? local.y / t.localScale_.y : 0.f,
                 t.localScale_.z != 0 ? local.z / t.localScale_.z : 0.f);
    }
    localPosition_ = p;
    ++positionVersion_;
    ++poseVersion_;
    localRotation_ = Normalized(glm::inverse(parentRotation) * q);
    return parentRotation;
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    const Transform* chain[kMaxWalk];
    const int n = Parents(*this, chain);
    if (n <= 0) {
        SetPosition(p);
        SetRotation(q);
        return;
    }
    PlaceUnder(chain, n, p, q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q, Vec3& setPosition, Quat& setRotation) {
    const Transform* chain[kMaxWalk];
    const int n = Parents(*this, chain);
    if (n <= 0) {
        SetPositionAndRotation(p, q);
        GetPositionAndRotation(setPosition, setRotation);
        return;
    }
    const Quat parentRotation = PlaceUnder(chain, n, p, q);
    // Composed from the stored local position, not copied from p: under a parent scaled to 0 on an
    // axis, the position asked for there cannot be reached.
    setPosition = ComposedPosition(chain, n, localPosition_);
    setRotation = parentRotation * localRotation_;
}

void Transform::GetPositionAndRotation(Vec3& p, Quat& q) const {
    const Transform* chain[kMaxWalk];
    const int n = Parents(*this, chain);
    if (n <= 0) {
        // Here n is 0 for a root, whose local pose is its world pose, or -1 for a chain that needs
        // the recursion.
        p = n ? Position() : localPosition_;
        q = n ? Rotation() : localRotation_;
        return;
    }
    p = ComposedPosition(chain, n, localPosition_);
    // Multiplied from the root down, the grouping Rotation() has, so that rounding gives the same
    // result.
    q = chain[n - 1]->localRotation_;
    for (int i = n - 2; i >= 0; --i) q = q * chain[i]->localRotation_;
    q = q * localRotation_;
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat r = Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace) SetRotation(r * Rotation());
    else SetLocalRotation(localRotation_ * r);
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length stays in world units.
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Reverses TransformPoint: parents first, then position, rotation and scale. An axis scaled to
    // 0 gives 0 instead of a division by zero.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    return Vec3(localScale_.x != 0 ? p.x / localScale_.x : 0.f, localScale_.y != 0 ? p.y / localScale_.y : 0.f,
                localScale_.z != 0 ? p.z / localScale_.z : 0.f);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->LocalToWorld() * m : m;
}

} // namespace kb
