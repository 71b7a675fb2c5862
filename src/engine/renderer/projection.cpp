/*
 * Builds a camera's view and projection matrices and uses their product to carry points from world
 * to pixels and back. Both screen queries derive the matrices from the same camera and aspect, so
 * a pixel found by one leads back through the other as long as camera and screen size match.
 */
#include "engine/renderer/projection.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
float Aspect(Vec2 screenSize) { return screenSize.y > 0.f ? screenSize.x / screenSize.y : 1.f; }
} // namespace

Mat4 ViewMatrix(const CameraView& camera) {
    // mat4_cast expects a unit quaternion; any other length would distort the matrix.
    Mat4 world = glm::translate(Mat4(1.f), camera.position) * glm::mat4_cast(Normalized(camera.rotation));
    return glm::inverse(world);
}

Mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
    float nearClip = std::max(camera.nearClip, 1e-4f);
    // Far has to stay beyond near, or the depth terms divide by zero: near 1 with far 0.5 gives
    // far 1.001.
    float farClip = std::max(camera.farClip, nearClip * 1.001f);
    float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.f) * kDegToRad;
    return glm::perspectiveLH_NO(fov, aspect > 0.f ? aspect : 1.f, nearClip, farClip);
}

Vec3 WorldToScreen(const CameraView& camera, Vec3 world, Vec2 screenSize) {
    Vec4 viewPos = ViewMatrix(camera) * Vec4(world, 1.f);
    Vec4 clip = ProjectionMatrix(camera, Aspect(screenSize)) * viewPos;
    // A point in the eye's plane has no projection; nudging w keeps the
    // answer finite and on the correct side.
    float w = clip.w;
    if (std::abs(w) < 1e-6f) w = w < 0.f ? -1e-6f : 1e-6f;
    Vec2 ndc(clip.x / w, clip.y / w);
    return Vec3((ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, viewPos.z);
}

Ray ScreenToWorldRay(const CameraView& camera, Vec2 screen, Vec2 screenSize) {
    Mat4 inverse = glm::inverse(ProjectionMatrix(camera, Aspect(screenSize)) * ViewMatrix(camera));
    Vec2 ndc(screenSize.x > 0.f ? screen.x / screenSize.x * 2.f - 1.f : 0.f,
             screenSize.y > 0.f ? screen.y / screenSize.y * 2.f - 1.f : 0.f);
    Vec4 nearPoint = inverse * Vec4(ndc, -1.f, 1.f);
    Vec4 farPoint = inverse * Vec4(ndc, 1.f, 1.f);
    // Undoing a perspective projection leaves w different from 1, so both points are divided by it
    // before subtracting.
    Vec3 a = Vec3(nearPoint) / nearPoint.w;
    Vec3 b = Vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

} // namespace kb
