#pragma once
// A camera on a scene object. It sees from the object's world position
// along its forward (+z), +x to the screen's right; scale is ignored.
//
// The main camera (Main) is the one the render pass draws through and the
// one the game projects with: the first live camera tagged "MainCamera",
// else the first live camera. "First" means the highest `depth`, then the
// earliest created, so with every depth at 0 it is plain creation order.
//
// Screen queries use the run's screen size in pixels (origin bottom left),
// the same in a window and headless, since both renderers share the maths
// of projection.h.
#include "engine/core/behaviour.h"
#include "engine/renderer/camera_view.h"
#include "engine/renderer/ray.h"

#include <vector>

namespace kb {

template <> inline const std::vector<EnumName>& EnumNamesOf<CameraClear>() {
    static const std::vector<EnumName> names = {{"sky", static_cast<int>(CameraClear::Sky)},
                                                {"solidColor", static_cast<int>(CameraClear::SolidColor)}};
    return names;
}

class Camera final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Camera";
    static constexpr const char* kMainTag = "MainCamera";

    float fieldOfView = CameraView{}.fieldOfView;
    float nearClip = CameraView{}.nearClip;
    float farClip = CameraView{}.farClip;
    CameraClear clear = CameraView{}.clear;
    Color background = CameraView{}.background;
    float depth = 0.f;

    static void Declare(Declaration<Camera>& d);

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The main camera of the current scene (Scene::Current), or null.
    static Camera* Main();
    static Camera* Main(const Scene& scene);

    /// What this camera sees now, for a RenderView.
    CameraView View() const;
    /// (x, y) in pixels from the bottom left, z the distance in front of the
    /// camera (negative behind it).
    Vec3 WorldToScreen(Vec3 world) const;
    /// The ray from the near plane through a screen pixel.
    Ray ScreenPointToRay(Vec2 screen) const;

    /// The run's screen in pixels (Services), the default portrait screen
    /// for a scene outside any run.
    Vec2 ScreenSize() const;

    /// Shakes the drawn view by up to `metres` for `seconds` of real time,
    /// fading out; a weaker shake does not cut a stronger one short. Only
    /// the picture moves: View(), the object and every screen query stay.
    void Shake(float metres, float seconds);
    /// The drawn view's displacement at real time `now` (Time::unscaledTime).
    Vec3 ShakeOffset(double now) const;

private:
    double shakeStart_ = 0.0;
    float shakeMetres_ = 0.f;
    float shakeSeconds_ = 0.f;
};

} // namespace kb
