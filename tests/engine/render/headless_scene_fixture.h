#pragma once
// A headless run (null renderer, fixed 0.02 s frames) for testing the
// scene's render components without a GL context. The global render
// settings start from their defaults in every test.
#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"
#include "frame_runner.h"

#include <gtest/gtest.h>

namespace kb {

class HeadlessSceneFixture : public ::testing::Test, public test::FrameRunner {
protected:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 600;
    static constexpr float kDt = 0.02f;

    HeadlessSceneFixture() : FrameRunner(kDt), app_(Options()) {
        EXPECT_TRUE(app_.Prepare());
        // A headless run describes no frames; these tests look at what the
        // null renderer would be given.
        app_.Rendering().SetRenderer(app_.GetRenderer());
        app_.Materials().Add({.name = "red", .shader = ShaderKind::Unlit, .colors = {{"_Color", Color(1.f, 0.f, 0.f, 1.f)}}});
    }
    static AppOptions Options() {
        AppOptions o;
        o.headless = true;
        o.savePath = ":memory:";
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        o.dt = kDt;
        return o;
    }

    Scene& GetScene() { return app_.GetScene(); }
    MaterialLibrary& Materials() { return app_.Materials(); }
    const RenderView& View() { return app_.Rendering().View(); }

    Camera& AddCamera(std::string name, bool mainTag = false, float depth = 0.f) {
        SceneObject& o = GetScene().CreateObject(std::move(name));
        if (mainTag) o.SetTag(Camera::kMainTag);
        auto* camera = o.AddBehaviour<Camera>();
        camera->depth = depth;
        return *camera;
    }
    MeshRenderer& AddShape(std::string mesh = "box", std::string material = "red", SceneObject* parent = nullptr) {
        SceneObject& o = GetScene().CreateObject(mesh, parent);
        auto* r = o.AddBehaviour<MeshRenderer>();
        // The mesh name also names the object, so it may be moved from only after CreateObject has
        // used it.
        r->mesh = std::move(mesh);
        r->material = std::move(material);
        return *r;
    }

    App app_;

private:
    void RunFrame(float dt) override { app_.Step(dt); }
};

} // namespace kb
