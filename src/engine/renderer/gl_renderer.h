#pragma once
// The OpenGL 3.3 core renderer: forward shading with one directional light
// and its shadow map, fog, ambient and a gradient sky.
//
// A frame, in order: upload meshes new to the library; cull draw items
// against the camera's frustum; draw shadow casters into the shadow map
// (grouped by mesh alone, since depth needs no material); clear; draw
// opaque items sorted by shader, material and mesh; the sky where nothing
// was drawn (behind everything, so it costs only the uncovered pixels);
// blended items far to near; particles as camera-facing quads; the
// interface's quads in screen pixels over everything, alpha blended, in
// their list order; resolve the multisampled image. Items that share a mesh and a material in a row
// become one instanced draw call, with the model and normal matrices
// streamed per instance; with instancing off the same shaders take them as
// constant attributes, one draw call per item, which is what the benchmark
// compares.
//
// Everything is drawn into an offscreen screen image of the game's screen
// size (GlScreenTarget); Present puts it into the window, letterboxed.
// Needs a current GL 3.3 core context (Window gives one) for its lifetime.
#include "engine/renderer/gl_mesh.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_screen_target.h"
#include "engine/renderer/gl_shadow_map.h"
#include "engine/renderer/renderer.h"
#include "engine/renderer/texture_residency.h"

#include <functional>
#include <memory>
#include <vector>

namespace kb {

class ParticleEmitter;

struct GlRendererOptions {
    int width = 540;
    int height = 960;
    int msaaSamples = 4;      ///< lowered to what the driver offers
    int shadowMapSize = 2048;
    bool instancing = true;
};

class GlRenderer final : public Renderer {
public:
    /// Null, with one error line, without a current GL 3.3 context or when
    /// a shader or framebuffer cannot be made.
    static std::unique_ptr<GlRenderer> Create(const GlRendererOptions& options = {});
    ~GlRenderer() override;

    void Render(const RenderView& view) override;
    bool DrawsPixels() const override { return true; }
    bool SaveScreenshot(const std::string& path) override;
    bool SetScreenSize(int width, int height) override;

    void SetInstancing(bool on) { instancing_ = on; }

    /// The last frame, RGBA8, rows bottom-up (row 0 is the screen's bottom).
    std::vector<uint8_t> ReadPixels() const { return target_.ReadPixels(); }
    /// Draws the last frame into the window's framebuffer at the given
    /// rectangle (GL pixels, origin bottom left), the rest black.
    void Present(int drawableWidth, int drawableHeight, int x, int y, int w, int h) const;

private:
    struct SurfaceUniforms {
        GLint viewProj, color, emission, glossiness, cameraPos;
        GLint lightDir, lightColor, ambientSky, ambientEquator, ambientGround;
        GLint shadowMap, shadowMatrix, receiveShadows, shadowStrength, shadowTexel, shadowNormalOffset;
        GLint fogMode, fogParams, fogColor;
    };
    /// The lit shader's surface look (kSurfaceLookFunctions).
    struct LookUniforms {
        GLint topLight, gradient, rimColor, rimPower, hazard, stripeColor, stripeWidth, pulseSpeed, time, outline, outlineColor;
    };
    struct Visible {
        int item;
        float depth;   ///< along the camera's forward axis
    };
    struct ShadowSetup {
        bool on = false;
        Mat4 lightViewProj{1.f};
        Mat4 textureMatrix{1.f};   ///< world to shadow-map texture coordinates
        float radius = 0.f;
        float texelWorld = 0.f;
    };

    explicit GlRenderer(const GlRendererOptions& options);
    bool Init(const GlRendererOptions& options);
    void UploadNewMeshes();
    bool Drawable(const DrawItem& item) const;
    ShadowSetup PlanShadows(const RenderView& view) const;
    void DrawShadowPass(const RenderView& view, const ShadowSetup& shadow);
    void SetFrameUniforms(const RenderView& view, const Mat4& viewProj, const ShadowSetup& shadow);
    void DrawSurfaces(const RenderView& view, const std::vector<Visible>& list, bool blended);
    void ApplyMaterial(const Material& material, bool receiveShadows, bool blended);
    void ApplyLook(const Material& material);
    void DrawSky(const RenderView& view, const Mat4& viewProj);
    void DrawParticles(const RenderView& view, const Mat4& viewProj);
    void DrawUi(const UiDrawList& ui);
    /// Binds the GPU copy of `texture`, copying it first when it is new or changed.
    void BindUiTexture(const std::shared_ptr<const Texture>& texture);
    void UploadInstances();
    /// Appends the instances of an item's copies.
    void FillInstance(const DrawItem& item);
    /// Fills and uploads the instances of `count` items; instanceStart_ marks where each begins.
    void StreamInstances(std::size_t count, const std::function<const DrawItem&(std::size_t)>& itemOf);
    /// Draws items [start, end) of one mesh: one instanced call, or one call per copy.
    void DrawRun(GlMesh& gpu, std::size_t start, std::size_t end, const std::function<const DrawItem&(std::size_t)>& itemOf,
                 bool shadowPass);

    GlProgram lit_, unlit_, shadow_, sky_, particle_, ui_;
    SurfaceUniforms litUniforms_{}, unlitUniforms_{};
    LookUniforms lookUniforms_{};
    GLint shadowViewProj_ = -1;
    std::vector<GlMesh> gpuMeshes_;   ///< index = MeshId value - 1
    GLuint instanceBuffer_ = 0;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleCorners_ = 0;
    GLuint particleBuffer_ = 0;
    GLuint uiVao_ = 0;
    GLuint uiVertices_ = 0;
    GLuint uiIndices_ = 0;
    GLint uiScreenSize_ = -1;
    TextureResidency<GLuint> uiTextures_;
    GlShadowMap shadowMap_;
    GlScreenTarget target_;
    int msaaSamples_ = 0;
    bool instancing_ = true;
    bool frameShadows_ = false;
    bool reportedBadItem_ = false;
    bool reportedGlError_ = false;

    // Scratch lists kept between frames so a frame allocates nothing once warm.
    std::vector<Visible> opaque_, blended_;
    std::vector<int> casters_;
    std::vector<GlInstance> instances_;
    std::vector<std::size_t> instanceStart_;   ///< per streamed item, then the end
    std::vector<float> particleData_;
    struct EmitterDepth {
        float depth;   ///< along the camera's forward axis
        int index;     ///< its place in the view's list
        const ParticleEmitter* emitter;
    };
    std::vector<EmitterDepth> emitterOrder_;
    std::vector<std::pair<float, int>> particleOrder_;
    std::vector<std::pair<std::size_t, int>> particleRanges_;   ///< first particle, count, per emitter
};

} // namespace kb
