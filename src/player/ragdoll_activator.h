#pragma once
// Lets a character's ragdoll go limp: while alive its bodies keep their
// rotation frozen (a scene setting), so the pose holds; EnableRagdoll
// releases every one of them.
#include "engine/core/behaviour.h"
#include "engine/physics/body.h"

#include <vector>

namespace kb {

class RagdollActivator final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RagdollActivator";

    std::vector<Ref<Body>> rbs; ///< the bodies at and below this object, gathered at start

    /// Every body may rotate freely from now on.
    void EnableRagdoll();

    void OnStart() override;
};

} // namespace kb
