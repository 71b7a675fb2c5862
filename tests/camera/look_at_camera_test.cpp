// A billboard faces the way the camera looks, with the camera's final
// placement for the frame.
#include "camera/look_at_camera.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Turns the camera in the frame update, before the billboard's late step.
class Turner final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LookAtCameraTestTurner";
    void OnFrame() override { GetTransform().SetRotation(Euler(20.f, 30.f, 0.f)); }
};

TEST(LookAtCamera, FacesAlongTheCamerasViewNotTowardsIt) {
    Scene scene;
    SceneObject& cam = scene.CreateObject("Camera");
    cam.SetTag(Camera::kMainTag);
    cam.AddBehaviour<Camera>();
    cam.AddBehaviour<Turner>();
    cam.GetTransform().SetPosition({0.f, 5.f, -10.f});
    SceneObject& sign = scene.CreateObject("Sign");
    sign.GetTransform().SetPosition({4.f, 0.f, 3.f});
    sign.AddBehaviour<LookAtCamera>();
    scene.RunFrame(1.f / 60.f);
    const Vec3 view = Euler(20.f, 30.f, 0.f) * Vec3(0, 0, 1);
    const Vec3 facing = sign.GetTransform().Rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(facing, view), 1.f, 1e-5f);
    EXPECT_NEAR((sign.GetTransform().Rotation() * Vec3(1, 0, 0)).y, 0.f, 1e-5f) << "kept upright";
}

} // namespace
} // namespace kb
