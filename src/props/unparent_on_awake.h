#pragma once
// Detaches its object from its parent before its first frame, keeping its
// world pose, so it outlives whatever it was placed under.
#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace kb {

class UnparentOnAwake final : public Behaviour {
public:
    static constexpr const char* kTypeName = "UnparentOnAwake";

    void OnStart() override { GetTransform().SetParent(nullptr, true); }
};

} // namespace kb
