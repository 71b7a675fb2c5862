#pragma once
// A run (App, not prepared: no window of its own) whose render system draws
// into the GlFixture's renderer, with the run's screen size equal to it, so
// camera queries and the drawn image agree. Skipped like GlFixture without
// a GL context.
#include "gl_fixture.h"

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"

namespace kb {

class SceneRenderFixture : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AppOptions options;
        options.headless = true;
        options.savePath = ":memory:";
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        app_ = std::make_unique<App>(options);
        app_->Rendering().SetRenderer(renderer_.get());
        app_->Materials().Add({.name = "grey_sky", .shader = ShaderKind::SkyGradient,
                               .colors = {{"_TopColor", kGrey}, {"_HorizonColor", kGrey}, {"_BottomColor", kGrey}}});
        app_->Materials().Add({.name = "red", .shader = ShaderKind::Unlit, .colors = {{"_Color", Color(1.f, 0.f, 0.f, 1.f)}}});
    }
    Scene& GetScene() { return app_->GetScene(); }
    MaterialLibrary& Materials() { return app_->Materials(); }

    /// A main camera at `position` turned by `euler` degrees.
    Camera& AddCamera(Vec3 position = Vec3(0.f), Vec3 euler = Vec3(0.f)) {
        SceneObject& o = GetScene().CreateObject("Camera");
        o.SetTag(Camera::kMainTag);
        o.GetTransform().SetPositionAndRotation(position, Euler(euler));
        return *o.AddBehaviour<Camera>();
    }
    /// A level environment showing the uniform grey sky, no fog.
    RenderEnvironment& AddGreySky() {
        auto* env = GetScene().CreateObject("Environment").AddBehaviour<RenderEnvironment>();
        env->skyMaterial = "grey_sky";
        return *env;
    }
    MeshRenderer& AddShape(std::string mesh, std::string material, Vec3 position, Quat rotation = Identity(),
                           Vec3 scale = Vec3(1.f)) {
        SceneObject& o = GetScene().CreateObject(mesh);
        o.GetTransform().SetPositionAndRotation(position, rotation);
        o.GetTransform().SetLocalScale(scale);
        auto* r = o.AddBehaviour<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = std::move(material);
        return *r;
    }
    /// Runs one frame of the run, which draws it.
    std::vector<uint8_t> Frame() {
        app_->Step(1.f / 60.f);
        return renderer_->ReadPixels();
    }

    static constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.f};
    std::unique_ptr<App> app_;
};

} // namespace kb
