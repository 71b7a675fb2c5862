#pragma once
// Marks the character: the last one created is the Instance others reach.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace kb {

class Player final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Player";

    /// The character's marker (the last one created); none once destroyed.
    static Player* Instance() { return instance_.Get(); }

    void OnCreate() override;

private:
    static inline Ref<Player> instance_;
};

} // namespace kb
