#pragma once
// A scene with an animation system and frames of 0.1 s, for the animation
// tests.
#include "engine/anim/animation_system.h"
#include "scene_test_context.h"

#include <gtest/gtest.h>

namespace kb {

class AnimTestScene : public ::testing::Test, public test::SceneTestContext {
protected:
    AnimTestScene() : SceneTestContext(0.1f), system(AddSystem<AnimationSystem>()) {}

    size_t ErrorsContaining(std::string_view text) const { return Errors().Count(text); }

    AnimationSystem& system;
};

} // namespace kb
