/*
 * Keeps the enabled cameras of all scenes in one shared list and picks a scene's main camera from
 * it. Enabling and disabling change the list, while Main walks it afresh on each call, so a
 * changed tag or depth counts at once. The projection queries pack the fields and the object's
 * transform into a CameraView and pass that to the shared projection functions.
 */
#include "engine/render/camera.h"

#include "engine/core/scene.h"
#include "engine/render/component_list.h"
#include "engine/render/projection.h"

namespace kb {

namespace {
ComponentList<Camera>& Cameras() {
    static ComponentList<Camera> list;
    return list;
}
} // namespace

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

// The key is taken once here, so a camera that is disabled and enabled again returns to its old
// place in the order.
Camera::Camera() : creationKey_(Cameras().NextKey()) {}

Camera::~Camera() { Cameras().Remove(this); }

void Camera::OnEnable() { Cameras().Add(this, creationKey_); }

void Camera::OnDisable() { Cameras().Remove(this); }

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    return scene ? Main(*scene) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    Camera* best = nullptr;
    bool bestTagged = false;
    // Walks in creation order and keeps the first of the best.
    Cameras().ForEachIn(scene, [&](Camera& c) {
        bool tagged = c.Owner().CompareTag(kMainTag);
        // The tag outranks depth: a tagged camera at depth 0 replaces an untagged one at depth 10.
        // Where the tags match, the strict > leaves a tie with the earlier camera.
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

// The kb:: is needed, since the member of the same name hides the free function here.
Vec3 Camera::WorldToScreen(Vec3 world) const { return kb::WorldToScreen(View(), world, ScreenSize()); }

Ray Camera::ScreenPointToRay(Vec2 screen) const { return kb::ScreenToWorldRay(View(), screen, ScreenSize()); }

Vec2 Camera::ScreenSize() const { return GetServices().ScreenSize(); }

} // namespace kb
