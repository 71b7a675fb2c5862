#pragma once
// A scene with an animation system, frame stepping and a record of the
// error lines logged, for the animation tests.
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {

class AnimTestScene : public ::testing::Test {
protected:
    AnimTestScene() { scene.AddSystem(&system); }

    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) scene.RunFrame(dt);
    }
    size_t ErrorsContaining(std::string_view text) const {
        size_t n = 0;
        for (const std::string& e : errors) n += e.find(text) != std::string::npos;
        return n;
    }

    AnimationSystem system; // outlives the scene
    Scene scene;
    std::vector<std::string> errors;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    }};
};

} // namespace kb
