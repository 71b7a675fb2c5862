#pragma once
// A bare scene for the tests that need no App (the engine's, and game
// behaviours on their own): the scene with the systems a test adds, frames
// of a fixed length and the error lines logged. The game's tests with the
// run around them use GameTestContext, which counts frames the same way.
#include "engine/core/scene.h"
#include "engine/core/scene_system.h"
#include "error_log.h"
#include "frame_runner.h"

#include <memory>
#include <utility>
#include <vector>

namespace kb::test {

class SceneTestContext : public FrameRunner {
public:
    explicit SceneTestContext(float frameTime) : FrameRunner(frameTime) {}

    Scene& GetScene() { return scene_; }
    /// Makes a system and adds it to the scene; the context keeps it until
    /// after the scene is gone.
    template <class T, class... Args> T& AddSystem(Args&&... args) {
        systems_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        T& system = static_cast<T&>(*systems_.back());
        scene_.AddSystem(&system);
        return system;
    }
    /// The error lines logged since the context was made.
    ErrorLog& Errors() { return errors_; }
    const ErrorLog& Errors() const { return errors_; }

private:
    void RunFrame(float dt) override { scene_.RunFrame(dt); }

    ErrorLog errors_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;   // outlive the scene
    Scene scene_;
};

} // namespace kb::test
