#pragma once
// An engine service that takes part in the frame: physics steps, the
// animation and IK pass, rendering. Systems run in the order they were added.
namespace kb {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// At the start of the frame, once the clock has moved, before any hook.
    virtual void FrameStart(Scene&) {}
    /// One physics step of `dt` seconds, events included.
    virtual void FixedStep(Scene&, float /*dt*/) {}
    virtual void AnimationPass(Scene&) {}
    virtual void RenderPass(Scene&) {}
    /// After deferred destruction, before a scene load replaces the scene.
    virtual void FrameEnd(Scene&) {}
};

} // namespace kb
