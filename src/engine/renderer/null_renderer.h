#pragma once
// The renderer of headless runs: no window, no GPU. It keeps the screen
// size and the camera queries, counts what a frame would have drawn
// (texture uploads included), and has no image to save.
#include "engine/renderer/renderer.h"
#include "engine/renderer/texture_residency.h"

namespace kb {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(int width = 540, int height = 960) : Renderer(width, height) {}

    void Render(const RenderView& view) override;
    bool DrawsPixels() const override { return false; }
    bool SaveScreenshot(const std::string& path) override;

private:
    struct NoSlot {};
    TextureResidency<NoSlot> textures_;
};

} // namespace kb
