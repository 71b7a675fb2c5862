#pragma once
// The renderer seen by the game: draw a frame, answer screen queries, save
// screenshots. GlRenderer draws with OpenGL; NullRenderer draws nothing for
// headless runs but answers every query the same way, because both use the
// shared camera maths of projection.h and the same screen size.
#include "engine/mesh/mesh_library.h"
#include "engine/renderer/projection.h"
#include "engine/renderer/render_stats.h"
#include "engine/renderer/render_view.h"

#include <string>

namespace kb {

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Draws one frame into the screen image.
    virtual void Render(const RenderView& view) = 0;
    /// Whether frames become pixels (false for the headless null renderer):
    /// what only shows need not be stepped otherwise.
    virtual bool DrawsPixels() const = 0;
    /// Writes the screen image as a PNG of the screen size; false, with one
    /// error line, when there is no image or the file cannot be written.
    virtual bool SaveScreenshot(const std::string& path) = 0;

    /// The game screen in pixels (the letterboxed portrait area, not the window).
    Vec2 ScreenSize() const { return Vec2(width_, height_); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Sizes below 1 pixel are refused with an error line.
    virtual bool SetScreenSize(int width, int height);

    Vec3 WorldToScreen(const CameraView& camera, Vec3 world) const { return kb::WorldToScreen(camera, world, ScreenSize()); }
    Ray ScreenToWorldRay(const CameraView& camera, Vec2 screen) const { return kb::ScreenToWorldRay(camera, screen, ScreenSize()); }

    MeshLibrary& Meshes() { return meshes_; }
    const MeshLibrary& Meshes() const { return meshes_; }
    const RenderStats& Stats() const { return stats_; }

protected:
    Renderer(int width, int height);

    RenderStats stats_;

private:
    MeshLibrary meshes_;
    int width_;
    int height_;
};

} // namespace kb
