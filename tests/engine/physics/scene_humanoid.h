#pragma once
// The test humanoid of test_humanoid.h built from scene components: one
// object per part under a root at the feet, nested as the parts' parents
// are (hips, torso, head, arms; thighs and shins under the hips), each with
// a Body, its collider and a DriveJoint with the same settings as the
// facade's version. It is stored as a template, so every setting is in place
// before anything wakes, as with a scene file, and each copy's joints point
// at the copy's own bodies.
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics/sphere_collider.h"
#include "test_humanoid.h"

#include <array>
#include <memory>
#include <string_view>

namespace kb::test {

inline void AddHumanoidCollider(SceneObject& o, const HumanoidPart& p) {
    switch (p.shape) {
    case ColliderShape::Box: o.AddBehaviour<BoxCollider>()->SetSize(p.size); break;
    case ColliderShape::Sphere: o.AddBehaviour<SphereCollider>()->SetRadius(p.size.x); break;
    default: {
        auto* c = o.AddBehaviour<CapsuleCollider>();
        c->SetRadius(p.size.x);
        c->SetHeight(p.size.y);
    }
    }
}

inline void ConfigureHumanoidJoint(DriveJoint& joint, const DriveJointDef& d) {
    joint.SetAnchor(d.anchor);
    for (int axis = 0; axis < 3; ++axis) {
        joint.SetLinearMotion(axis, axis == 0 ? d.xMotion : axis == 1 ? d.yMotion : d.zMotion);
        joint.SetAngularMotion(axis, axis == 0 ? d.angularXMotion : axis == 1 ? d.angularYMotion : d.angularZMotion);
    }
    joint.SetAngularLimits(d.lowAngularXLimit, d.highAngularXLimit, d.angularYLimit, d.angularZLimit);
    joint.SetRotationDriveMode(d.rotationDriveMode);
    joint.SetSlerpDrive(d.slerpDrive);
}

inline std::unique_ptr<Template> HumanoidTemplate(float spring = 3000.f, float damper = 100.f) {
    auto t = std::make_unique<Template>("Humanoid");
    const auto& parts = HumanoidParts();
    std::array<SceneObject*, kHumanoidParts> objects{};
    std::array<Body*, kHumanoidParts> bodies{};
    for (int i = 0; i < kHumanoidParts; ++i) {
        const HumanoidPart& p = parts[i];
        SceneObject& o = t->CreateObject(p.name, p.parent >= 0 ? objects[p.parent] : nullptr);
        o.GetTransform().SetLocalPosition(p.center - (p.parent >= 0 ? parts[p.parent].center : Vec3(0.f)));
        objects[i] = &o;
        bodies[i] = o.AddBehaviour<Body>();
        bodies[i]->SetMass(p.mass);
        AddHumanoidCollider(o, p);
    }
    for (int i = 0; i < kHumanoidParts; ++i) {
        DriveJointDef d = HumanoidJoint(parts[i], spring, damper);
        d.anchor = parts[i].anchor - parts[i].center;
        auto* joint = objects[i]->AddBehaviour<DriveJoint>();
        ConfigureHumanoidJoint(*joint, d);
        if (parts[i].parent >= 0) joint->SetConnectedBody(bodies[parts[i].parent]);
    }
    return t;
}

struct ComponentHumanoid {
    SceneObject* root = nullptr;
    std::array<Body*, kHumanoidParts> bodies{};
    std::array<DriveJoint*, kHumanoidParts> joints{};
};

/// A copy of the template standing with its feet at `feet`.
inline ComponentHumanoid SpawnHumanoid(Scene& scene, const Template& humanoid, Vec3 feet) {
    ComponentHumanoid h;
    h.root = &scene.Instantiate(humanoid, feet, Identity());
    const auto& parts = HumanoidParts();
    for (Body* b : h.root->GetBehavioursInChildren<Body>())
        for (int i = 0; i < kHumanoidParts; ++i)
            if (b->Owner().Name() == std::string_view(parts[i].name)) {
                h.bodies[i] = b;
                h.joints[i] = b->Owner().GetBehaviour<DriveJoint>();
            }
    return h;
}

} // namespace kb::test
