#pragma once
// A scene with a physics system for the component tests: objects with
// bodies and colliders made in code, frames of one physics step each (the
// scene test context's), and a behaviour that records the contacts and
// trigger entries it is sent.
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sphere_collider.h"
#include "physics_test_util.h"
#include "scene_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kb::test {

class EventRecorder final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EventRecorder";

    void OnContactBegin(const Collision& c) override {
        contacts.push_back(c);
        if (onContact) onContact(c);
    }
    void OnTriggerEnter(const TriggerContact& t) override { triggers.push_back(t); }

    std::vector<Collision> contacts;
    std::vector<TriggerContact> triggers;
    std::function<void(const Collision&)> onContact;
};

class PhysicsScene : public ::testing::Test, public SceneTestContext {
protected:
    static constexpr float kStep = 0.02f;   ///< a frame: exactly one physics step

    PhysicsScene() : SceneTestContext(kStep), physics(AddSystem<PhysicsSystem>()) {}

    SceneObject& Object(const char* name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = GetScene().CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    /// A static box whose top face is y = 0.
    SceneObject& Floor(float halfSize = 20.f) {
        SceneObject& o = Object("Floor", {0.f, -0.5f, 0.f});
        o.AddBehaviour<BoxCollider>()->SetSize({2.f * halfSize, 1.f, 2.f * halfSize});
        return o;
    }
    /// A dynamic box with its collider on the same object.
    Body& Crate(const char* name, Vec3 position, Vec3 size = Vec3(1.f), SceneObject* parent = nullptr) {
        SceneObject& o = Object(name, position, parent);
        Body* b = o.AddBehaviour<Body>();
        o.AddBehaviour<BoxCollider>()->SetSize(size);
        return *b;
    }
    Body& Ball(const char* name, Vec3 position, float radius = 0.5f) {
        SceneObject& o = Object(name, position);
        Body* b = o.AddBehaviour<Body>();
        o.AddBehaviour<SphereCollider>()->SetRadius(radius);
        return *b;
    }

    PhysicsSystem& physics;
};

} // namespace kb::test
