#pragma once
// Marks the character: the last one created is the Instance others reach.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/scene_instance.h"

namespace kb {

class Player final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Player";

    /// The character's marker (the last one created); none once destroyed.
    static Player* Instance() { return SceneInstance<Player>::Get(); }

    void OnCreate() override;
};

} // namespace kb
