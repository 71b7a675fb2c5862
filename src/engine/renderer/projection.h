#pragma once
// Camera maths shared by every renderer, so a headless run answers screen
// queries exactly as a windowed one draws. Screen points are pixels with
// the origin at the bottom left of the screen.
#include "engine/renderer/camera_view.h"
#include "engine/renderer/ray.h"

#include <glm/mat4x4.hpp>

namespace kb {

using Mat4 = glm::mat4;

/// World to camera space: camera at the origin looking along +z.
Mat4 ViewMatrix(const CameraView& camera);
/// Camera space to GL clip space (depth -1..1) for a width / height aspect.
Mat4 ProjectionMatrix(const CameraView& camera, float aspect);

/// (x, y) in pixels from the bottom left, z the distance in front of the
/// camera along its forward axis (negative behind it). Points behind the
/// camera project through the eye, so their x and y come out mirrored.
Vec3 WorldToScreen(const CameraView& camera, Vec3 world, Vec2 screenSize);
/// The ray from the camera's near plane through a screen pixel.
Ray ScreenToWorldRay(const CameraView& camera, Vec2 screen, Vec2 screenSize);

} // namespace kb
