#pragma once

namespace kb {

/// What the last Render call did, for the benchmark and the debug overlay.
struct RenderStats {
    int drawCalls = 0;        ///< every draw call, shadow pass and sky included
    int shadowDrawCalls = 0;  ///< of which in the shadow pass
    int itemsDrawn = 0;       ///< draw items that survived culling
    int itemsCulled = 0;      ///< draw items outside the camera's view
    int particles = 0;        ///< particle quads drawn
    int uiQuads = 0;          ///< interface quads drawn
    int uiDrawCalls = 0;      ///< of drawCalls, those of the interface
    int textureUploads = 0;   ///< textures copied to the GPU (new or changed)
};

} // namespace kb
