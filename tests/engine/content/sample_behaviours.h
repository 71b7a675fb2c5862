#pragma once
// Behaviour types for the content tests, the scene-loader fuzzer and the
// loading benchmark: one field of every kind a scene file can set.
#include "engine/content/material_name.h"
#include "engine/content/scene_name.h"
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"

#include <string>
#include <vector>

namespace kb {

enum class BlinkMode { Steady, Blink, Pulse };

template <> inline const std::vector<EnumName>& EnumNamesOf<BlinkMode>() {
    static const std::vector<EnumName> names = {{"steady", 0}, {"blink", 1}, {"pulse", 2}};
    return names;
}

// Toggles a lamp object; the lamp must be set.
class Beacon final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Beacon";
    Ref<SceneObject> lamp;
    float period = 0.5f;
    BlinkMode mode = BlinkMode::Blink;
    Color color{1.f, 0.5f, 0.f, 1.f};
    /// What `lamp` named when the beacon woke up (OnCreate sees loaded fields).
    std::string lampAtCreate;

    void OnCreate() override { lampAtCreate = lamp ? lamp->Name() : "none"; }

    static void Declare(Declaration<Beacon>& d) {
        d.Field("lamp", &Beacon::lamp, "the object switched on and off").Required()
         .Field("period", &Beacon::period, "seconds, default 0.5")
         .Field("mode", &Beacon::mode)
         .Field("color", &Beacon::color);
    }
};

// One field of each plain value type.
class ValueProbe final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ValueProbe";
    bool flag = false;
    int count = 0;
    float speed = 0.f;
    std::string label;
    BlinkMode mode = BlinkMode::Steady;
    Vec2 v2{0.f};
    Vec3 v3{0.f};
    Vec4 v4{0.f};
    Color tint;
    Quat turn = Identity();
    std::vector<float> weights;
    std::vector<Vec3> points;
    std::vector<BlinkMode> modes;
    SceneName next;
    MaterialName material;

    static void Declare(Declaration<ValueProbe>& d) {
        d.Field("flag", &ValueProbe::flag).Field("count", &ValueProbe::count).Field("speed", &ValueProbe::speed)
         .Field("label", &ValueProbe::label).Field("mode", &ValueProbe::mode).Field("v2", &ValueProbe::v2)
         .Field("v3", &ValueProbe::v3).Field("v4", &ValueProbe::v4).Field("tint", &ValueProbe::tint)
         .Field("turn", &ValueProbe::turn).Field("weights", &ValueProbe::weights).Field("points", &ValueProbe::points)
         .Field("modes", &ValueProbe::modes).Field("next", &ValueProbe::next).Field("material", &ValueProbe::material);
    }
};

// References of every shape: to an object, to a component, lists of them.
class RefHolder final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RefHolder";
    Ref<SceneObject> target;
    Ref<Beacon> beacon;
    std::vector<Ref<SceneObject>> targets;
    std::vector<Ref<Beacon>> beacons;

    static void Declare(Declaration<RefHolder>& d) {
        d.Field("target", &RefHolder::target).Field("beacon", &RefHolder::beacon)
         .Field("targets", &RefHolder::targets).Field("beacons", &RefHolder::beacons);
    }
};

// Names templates to copy at run time; at least one shot template.
class Spawner final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Spawner";
    TemplateRef shot;
    std::vector<TemplateRef> extras;

    static void Declare(Declaration<Spawner>& d) {
        d.Field("shot", &Spawner::shot).Required().Field("extras", &Spawner::extras);
    }
};

// A base type: it can be named by references but not added.
class Gadget : public Behaviour {
public:
    static constexpr const char* kTypeName = "Gadget";
    virtual void Use() = 0;
};

inline void RegisterSampleBehaviours() { RegisterTypes<Beacon, ValueProbe, RefHolder, Spawner, Gadget>(); }

} // namespace kb
