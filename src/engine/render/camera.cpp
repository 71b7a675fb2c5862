/*
 * Keeps enabled cameras in their scene's ComponentList, picks the main one from it, and turns a
 * camera's transform and lens fields into the CameraView that the screen queries project with.
 * Shake only records a start time, strength and length; ShakeOffset works out the displacement
 * from those for whatever time it is given, so nothing is stepped per frame.
 */
#include "engine/render/camera.h"

#include "engine/core/scene.h"

#include <cmath>
#include "engine/render/component_list.h"
#include "engine/renderer/projection.h"

namespace kb {

void Camera::Declare(Declaration<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees; default 60")
        .Range(1, 179)
        .Field("nearClip", &Camera::nearClip, "nearest distance drawn, metres; default 0.3")
        .Range(0.001, 1e5)
        .Field("farClip", &Camera::farClip, "farthest distance drawn, metres; default 1000")
        .Range(0.01, 1e6)
        .Field("clear", &Camera::clear, "sky (the environment's sky material) or solidColor; default sky")
        .Field("background", &Camera::background, "RGBA shown for solidColor, or for sky without a sky material")
        .Field("depth", &Camera::depth, "priority for the main camera: higher wins; default 0")
        .Range(-1000, 1000);
}

// Leaves the list here as well, so that it never keeps a pointer to a destroyed camera. Removing
// one that has already left does nothing.
Camera::~Camera() { LeaveList(*this); }

void Camera::OnEnable() { ComponentList<Camera>::Of(GetScene()).Add(this, CreationOrder()); }

void Camera::OnDisable() { LeaveList(*this); }

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    return scene ? Main(*scene) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    Camera* best = nullptr;
    bool bestTagged = false;
    // Walks in creation order and keeps the first of the best.
    ComponentList<Camera>::Of(scene).ForEach([&](Camera& c) {
        bool tagged = c.Owner().CompareTag(kMainTag);
        // The tag outranks depth, which is compared only between two tagged or two untagged
        // cameras; the strict > leaves a tie to the earlier one. With untagged cameras at depths 0
        // and 5 and then a tagged one at -1, best moves to the second and ends on the third.
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c.depth > best->depth)) {
            best = &c;
            bestTagged = tagged;
        }
    });
    return best;
}

CameraView Camera::View() const {
    const Transform& t = GetTransform();
    return CameraView{t.Position(), t.Rotation(), fieldOfView, nearClip, farClip, clear, background};
}

Vec3 Camera::WorldToScreen(Vec3 world) const { return kb::WorldToScreen(View(), world, ScreenSize()); }

Ray Camera::ScreenPointToRay(Vec2 screen) const { return kb::ScreenToWorldRay(View(), screen, ScreenSize()); }

Vec2 Camera::ScreenSize() const { return GetServices().ScreenSize(); }


void Camera::Shake(float metres, float seconds) {
    // The negated comparisons refuse NaN as well as zero and negative values.
    if (!(metres > 0.f) || !(seconds > 0.f)) return;
    const double now = GetScene().GetTime().unscaledTime;
    if (glm::length(ShakeOffset(now)) > metres) return;
    shakeStart_ = now;
    shakeMetres_ = metres;
    shakeSeconds_ = seconds;
}

Vec3 Camera::ShakeOffset(double now) const {
    if (shakeMetres_ <= 0.f) return Vec3(0.f);
    const float t = static_cast<float>(now - shakeStart_);
    // Times before the start or from the end onwards give no offset, so a finished shake needs no
    // clearing.
    if (t < 0.f || t >= shakeSeconds_) return Vec3(0.f);
    // Falls from 1 to 0 over the shake and is squared below: halfway through it is 0.5, leaving a
    // quarter of the strength.
    const float fade = 1.f - t / shakeSeconds_;
    // Two unrelated quick wobbles: a jolt, not a sway.
    return shakeMetres_ * fade * fade * Vec3(std::sin(t * 71.f + 1.3f), 0.8f * std::sin(t * 93.f + 4.1f), 0.f);
}

} // namespace kb
