// Ray casts against the world as of the last step, plus what entered it since.
#include "engine/physics_world/physics_world.h"
#include "engine/physics_world/world_core.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// Ray hits on the layers of a mask; a compound body's children are checked
// one by one. The hits go into a buffer the world keeps, so that casting
// (enemies cast every frame) allocates nothing once the buffer has grown.
class RayHits final : public btCollisionWorld::RayResultCallback {
public:
    RayHits(uint32_t mask, bool closestOnly, std::vector<CastHit>& hits) : hits(hits), mask_(mask), closestOnly_(closestOnly) {
        // Clearing keeps the vector's capacity, which is what makes later casts free of
        // allocations.
        hits.clear();
    }

    // Coarse test per body, replacing Bullet's default group and mask check. A compound can hold
    // children on several layers, so addSingleResult tests the layer of the collider actually hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (uint32_t(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for no
        // shape info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = ColliderOf(r.m_collisionObject, child);
        // Returning the fraction unchanged lets the ray carry on through a collider that is
        // filtered out.
        if (!c || !(mask_ >> c->def.layer & 1u)) return m_closestHitFraction;
        CastHit h;
        h.collider = c;
        h.fraction = r.m_hitFraction;
        h.normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (closestOnly_) {
            if (hits.empty()) hits.push_back(h);
            else if (h.fraction < hits[0].fraction) hits[0] = h;
            // Shrinking the fraction lets Bullet skip everything farther away. When all hits are
            // wanted it must stay as it is, or farther colliders would be lost.
            m_closestHitFraction = hits[0].fraction;
        } else {
            hits.push_back(h);
        }
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    std::vector<CastHit>& hits;

private:
    uint32_t mask_;
    bool closestOnly_;
};

} // namespace

// Returns a buffer owned by the world that the next Cast overwrites, so callers must copy what
// they keep. Bad input and a miss both give an empty list; only bad input is logged.
const std::vector<RaycastHit>& WorldCore::Cast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool closestOnly, const char* op) {
    std::vector<RaycastHit>& out = castOut;
    out.clear();
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Error("physics: {}: origin, direction and distance must not be NaN", op);
        return out;
    }
    const Vec3 dir = SafeNormalize(direction);
    if (SqrMagnitude(dir) == 0.f) {
        Log::Error("physics: {}: the direction is zero", op);
        return out;
    }
    if (maxDistance <= 0.f) return out;
    // Bodies may have moved or been added since the last step, and stale bounds would spoil both
    // the clipping and the ray test.
    if (aabbsDirty) {
        world.updateAabbs();
        aabbsDirty = false;
    }
    // Clip the ray to the bounds of everything in the world, so an
    // unlimited ray stays a short, precise segment.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float near = 0.f, far = maxDistance;
    // Narrows near and far to the stretch inside the padded bounds on every axis. With x bounds of
    // -5 to 5 and a ray from x = -20 along +x, the padded range -6 to 6 gives near 14 and far 26.
    for (int axis = 0; axis < 3; ++axis) {
        const float pad = 1.f;
        const float o = origin[axis], dd = dir[axis];
        const float a = float(lo[axis]) - pad, b = float(hi[axis]) + pad;
        // A ray parallel to this pair of planes is between them for its whole length or not at
        // all, and dividing by dd would be meaningless.
        if (std::abs(dd) < 1e-12f) {
            if (o < a || o > b) return out;
            continue;
        }
        float t0 = (a - o) / dd, t1 = (b - o) / dd;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    // The ray misses the bounds, or they lie behind the origin or beyond maxDistance.
    if (far <= near) return out;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * far);
    RayHits hits(mask, closestOnly, castHits);
    world.rayTest(from, to, hits);
    for (const CastHit& h : castHits) {
        RaycastHit r;
        // The segment starts at the origin, not at near, so the fraction scales with far alone:
        // 0.5 of a far of 26 is 13 m.
        r.distance = float(h.fraction) * far;
        r.point = origin + dir * r.distance;
        r.normal = SafeNormalize(ToVec3(h.normal));
        r.collider = h.collider->id;
        r.body = BodyOf(h.collider);
        out.push_back(r);
    }
    // Bullet reports hits in no particular order of distance.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    const std::vector<RaycastHit>& hits = core_->Cast(origin, direction, maxDistance, layerMask, true, "Raycast");
    if (hits.empty()) return std::nullopt;
    // Copies the hit out of the shared buffer.
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    return core_->Cast(origin, direction, maxDistance, layerMask, false, "RaycastAll");
}

} // namespace kb
