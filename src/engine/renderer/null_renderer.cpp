/*
 * Tallies a frame's items, particles, interface quads and texture uploads from the view it is
 * given. The texture bookkeeping lasts from frame to frame, while the statistics start over with
 * each one.
 */
#include "engine/renderer/null_renderer.h"

#include "engine/core/log.h"
#include "engine/renderer/particle_emitter.h"

namespace kb {

void NullRenderer::Render(const RenderView& view) {
    stats_ = {};
    stats_.itemsDrawn = static_cast<int>(view.items.size());
    for (const ParticleEmitter* emitter : view.particles) {
        if (emitter) stats_.particles += emitter->ParticleCount();
    }
    stats_.uiQuads = view.ui.QuadCount();
    for (const UiBatch& batch : view.ui.Batches()) {
        // A batch without a texture is skipped here, so it never counts as an upload.
        if (!batch.texture) continue;
        bool stale = false;
        textures_.Use(batch.texture, stale);
        if (stale) ++stats_.textureUploads;
    }
    textures_.Sweep([](NoSlot) {});
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error("screenshot {}: the headless renderer has no image to save", path);
    return false;
}

} // namespace kb
