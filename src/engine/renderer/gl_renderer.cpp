/*
 * Draws a RenderView into an offscreen target, which Present and SaveScreenshot read afterwards.
 * Render uploads new meshes, culls the items, fills the shadow map, then draws opaque surfaces,
 * sky, blended surfaces, particles and interface before resolving the target. That order matters,
 * because each layer relies on the depth or colour left by those before it. The shadow and surface
 * passes share one instance list and buffer, so each pass must finish drawing before the next
 * streams its own. GL state also carries from step to step, and several steps restore what they
 * change.
 */
#include "engine/renderer/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/renderer/gl_shader_sources.h"
#include "engine/renderer/material.h"
#include "engine/renderer/particle_emitter.h"
#include "engine/renderer/png_file.h"
#include "engine/renderer/sky_backdrop.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

namespace kb {

namespace {

// The draw orders are sorted in place with std::sort (std::stable_sort takes
// a heap buffer at every call) and come out as a stable sort would give
// them: ties keep the order the entries were gathered in, which `index`
// records. A NaN depth counts as the nearest, so the order stays strict.
bool FartherFirst(float depthA, int indexA, float depthB, int indexB) {
    // Left as NaN, a depth would compare as neither nearer nor farther than any other, which
    // breaks the ordering std::sort requires. Depths 5, NaN, 5 at indices 0, 1, 2 come out as 0,
    // 2, 1.
    const float a = std::isnan(depthA) ? -INFINITY : depthA, b = std::isnan(depthB) ? -INFINITY : depthB;
    return a != b ? a > b : indexA < indexB;
}

// How far behind the shadowed area (towards the light) casters still count.
constexpr float kShadowCasterReach = 100.f;
// The sampler uniforms are set to the plain numbers 0 and 1, so these units and those numbers must
// change together. Separate units keep an interface texture from displacing the shadow map.
constexpr GLenum kShadowTextureUnit = GL_TEXTURE0;
constexpr GLenum kUiTextureUnit = GL_TEXTURE1;
// Floats per particle: centre and size, colour, then turn, width shown and cut-out.
constexpr int kParticleFloats = 12;

// Bounding sphere in world space, tested against the camera's planes for surfaces and the light's
// for casters.
struct Sphere {
    Vec3 centre;
    float radius;
};

// The radius is half the box's diagonal times the largest axis scale, which covers the mesh under
// any rotation. A unit cube scaled by (1, 3, 2) gets 0.866 * 3, about 2.6.
Sphere WorldSphere(const GlMesh& mesh, const Mat4& model) {
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return {Vec3(model * Vec4(mesh.Centre(), 1.f)), glm::length(mesh.HalfExtent()) * scale};
}

// The six clip planes of a GL view-projection matrix, normalised, facing in.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm indexes a matrix by column first, so a row has to be gathered across the four columns.
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // A point is inside when -w <= x, y, z <= w, and each bound becomes one sum or difference with
    // the w row. The near plane uses row 3 plus row 2 because GL depth starts at -w, not 0.
    std::array<Vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                  row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // With unit normals a plane's value is a distance in world units, which InFrustum can compare
    // with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

// Keeps spheres that touch a plane and some that lie just past a corner, so the cost of an error
// is an extra draw, not a missing object. A NaN centre fails the comparison and passes as visible,
// which is how NaN depths can reach the sorts.
bool InFrustum(const std::array<Vec4, 6>& planes, const Sphere& s) {
    for (const Vec4& p : planes) {
        if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
    }
    return true;
}

// The prologue goes first because GLSL wants #version ahead of all other code. The parts are
// joined in the given order, so functions must precede the shader that calls them.
std::string Source(std::initializer_list<std::string_view> parts) {
    std::string s = kGlslPrologue;
    for (std::string_view p : parts) s += p;
    return s;
}

} // namespace

// Returns null after any failure. The context is checked before anything is constructed, since
// Init and the destructor both make GL calls.
std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererOptions& options) {
    if (std::string problem = GlContextProblem(); !problem.empty()) {
        Log::Error("renderer: {}", problem);
        return nullptr;
    }
    if (options.width < 1 || options.height < 1) {
        Log::Error("renderer: screen size {}x{} is not valid", options.width, options.height);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(options));
    if (!renderer->Init(options)) return nullptr;
    return renderer;
}

GlRenderer::GlRenderer(const GlRendererOptions& options)
    : Renderer(options.width, options.height), msaaSamples_(options.msaaSamples), instancing_(options.instancing) {}

// Needs the GL context still current. The texture cache holds bare GL names and so is given a
// deleter, while the programs and meshes release theirs in their own destructors.
GlRenderer::~GlRenderer() {
    uiTextures_.ReleaseAll([](GLuint t) { glDeleteTextures(1, &t); });
    GLuint buffers[] = {instanceBuffer_, particleCorners_, particleBuffer_, uiVertices_, uiIndices_};
    for (GLuint b : buffers) {
        if (b) glDeleteBuffers(1, &b);
    }
    GLuint arrays[] = {emptyVao_, particleVao_, uiVao_};
    for (GLuint a : arrays) {
        if (a) glDeleteVertexArrays(1, &a);
    }
}

// Programs are built first, then uniform locations are looked up, vertex layouts recorded and the
// shadow map and target created. The chain of builds stops at the first program that fails.
bool GlRenderer::Init(const GlRendererOptions& options) {
    bool ok = lit_.Build("lit", Source({kSurfaceVertexShader}), Source({kFogFunctions, kSurfaceLookFunctions, kLitFragmentShader})) &&
              unlit_.Build("unlit", Source({kSurfaceVertexShader}), Source({kFogFunctions, kUnlitFragmentShader})) &&
              shadow_.Build("shadow", Source({kShadowVertexShader}), Source({kShadowFragmentShader})) &&
              sky_.Build("sky", Source({kSkyVertexShader}), Source({SkyLayerGlsl(), kSkyFragmentShader})) &&
              particle_.Build("particle", Source({kParticleVertexShader}), Source({kFogFunctions, kParticleFragmentShader})) &&
              ui_.Build("ui", Source({kUiVertexShader}), Source({kUiFragmentShader}));
    if (!ok) return false;

    // The locations fill SurfaceUniforms by position, so this list must keep the order of the
    // struct's fields. A uniform one program lacks gets -1, which GL ignores when set, so both
    // programs can share the struct.
    for (auto [program, u] : {std::pair{&lit_, &litUniforms_}, std::pair{&unlit_, &unlitUniforms_}}) {
        *u = SurfaceUniforms{
            program->Location("u_viewProj"),        program->Location("u_color"),
            program->Location("u_emission"),        program->Location("u_glossiness"),
            program->Location("u_cameraPos"),       program->Location("u_lightDir"),
            program->Location("u_lightColor"),      program->Location("u_ambientSky"),
            program->Location("u_ambientEquator"),  program->Location("u_ambientGround"),
            program->Location("u_shadowMap"),       program->Location("u_shadowMatrix"),
            program->Location("u_receiveShadows"),  program->Location("u_shadowStrength"),
            program->Location("u_shadowTexel"),     program->Location("u_shadowNormalOffset"),
            program->Location("u_fogMode"),         program->Location("u_fogParams"),
            program->Location("u_fogColor"),
        };
    }
    // Filled by position as well, from the lit program alone; ApplyLook is called just for lit
    // materials.
    lookUniforms_ = LookUniforms{lit_.Location("u_topLight"),   lit_.Location("u_gradient"),    lit_.Location("u_rimColor"),
                                 lit_.Location("u_rimPower"),   lit_.Location("u_hazard"),      lit_.Location("u_stripeColor"),
                                 lit_.Location("u_stripeWidth"), lit_.Location("u_pulseSpeed"), lit_.Location("u_time"),
                                 lit_.Location("u_outline"),     lit_.Location("u_outlineColor")};
    shadowViewProj_ = shadow_.Location("u_lightViewProj");

    glGenBuffers(1, &instanceBuffer_);
    // A core profile draws nothing without a bound vertex array, even when no attributes are read,
    // as with the sky's triangle.
    glGenVertexArrays(1, &emptyVao_);

    // Particles: a unit quad's corners, then per-particle centre+size and colour.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleCorners_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // One value per particle rather than per corner. Their pointers are left to DrawParticles,
    // which sets them anew for each emitter's range.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // Interface quads: every vertex attribute is floats, see UiVertex.
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // Bound while uiVao_ is bound, so the vertex array remembers it and DrawUi can upload indices
    // without binding the buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    struct Attribute {
        GLint size;
        std::size_t offset;
    };
    const Attribute uiAttributes[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)}, {2, offsetof(UiVertex, local)},
                                      {2, offsetof(UiVertex, size)},     {4, offsetof(UiVertex, color)}, {4, offsetof(UiVertex, shape)},
                                      {2, offsetof(UiVertex, fill)}};
    // The attribute location is the position in the table, so its order must match the locations
    // in the interface vertex shader.
    for (GLuint i = 0; i < std::size(uiAttributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttributes[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(uiAttributes[i].offset));
    }
    glBindVertexArray(0);
    ui_.Use();
    glUniform1i(ui_.Location("u_texture"), 1);
    uiScreenSize_ = ui_.Location("u_screenSize");

    if (!shadowMap_.Create(std::max(options.shadowMapSize, 64))) return false;
    if (!target_.Create(Width(), Height(), msaaSamples_)) return false;
    // GL keeps an error until it is read, so this one check covers all the setup calls above.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        Log::Error("renderer: GL error 0x{:x} while setting up", error);
        return false;
    }
    return true;
}

// The base class judges the size first; if it refuses, the target is left as it was.
bool GlRenderer::SetScreenSize(int width, int height) {
    if (!Renderer::SetScreenSize(width, height)) return false;
    return target_.Create(width, height, msaaSamples_);
}

void GlRenderer::Present(int drawableWidth, int drawableHeight, int x, int y, int w, int h) const {
    target_.BlitToWindow(drawableWidth, drawableHeight, x, y, w, h);
}

bool GlRenderer::SaveScreenshot(const std::string& path) {
    return WritePngFile(path, Width(), Height(), target_.ReadPixels());
}

// Slot n holds mesh id n + 1, so meshes must be appended in id order: with three uploaded, the
// next is id 4 in slot 3. An uploaded mesh is not looked at again here, so later changes to it in
// the library do not reach the GPU.
void GlRenderer::UploadNewMeshes() {
    while (gpuMeshes_.size() < Meshes().Count()) {
        GlMesh mesh;
        mesh.Upload(*Meshes().Get(MeshId{static_cast<uint32_t>(gpuMeshes_.size() + 1)}));
        gpuMeshes_.push_back(std::move(mesh));
    }
}

// Guards the gpuMeshes_[value - 1] lookups in the passes, which do no checking of their own. Sky
// materials are turned away because ApplyMaterial has no case for them; DrawSky handles them.
bool GlRenderer::Drawable(const DrawItem& item) const {
    if (!item.mesh || item.mesh.value > gpuMeshes_.size() || !item.material) return false;
    return item.material->Shader() != ShaderKind::SkyGradient;
}

// Appends one instance per copy and does not clear the list, so callers clear instances_ when they
// start afresh.
void GlRenderer::FillInstance(const DrawItem& item) {
    // Normals need the inverse transpose of this part to stay perpendicular under uneven scale:
    // stretching x by 2 multiplies a normal's x by 0.5.
    glm::mat3 linear(item.model);
    // A zero scale has no inverse; its normals do not matter, it covers nothing.
    const glm::mat3 normal = std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    // Each normal column is three floats in a four-float slot, so the fourth is written explicitly
    // rather than left uninitialised.
    auto push = [this](const Vec4 (&model)[4], const Vec3 (&normals)[3]) {
        GlInstance instance;
        for (int c = 0; c < 4; ++c) std::memcpy(instance.model + 4 * c, glm::value_ptr(model[c]), 4 * sizeof(float));
        for (int c = 0; c < 3; ++c) {
            std::memcpy(instance.normal + 4 * c, glm::value_ptr(normals[c]), 3 * sizeof(float));
            instance.normal[4 * c + 3] = 0.f;
        }
        instances_.push_back(instance);
    };
    const Vec4 m0 = item.model[0], m1 = item.model[1], m2 = item.model[2], m3 = item.model[3];
    const int copies = std::max(item.copies, 1);
    if (copies == 1 && !item.copiesAlongY) {
        push({m0, m1, m2, m3}, {normal[0], normal[1], normal[2]});
        return;
    }
    // CopyMatrix's slices worked out by column, so the inverse is taken once per item:
    // a slice is a move along the side, a quarter turn about z when standing, and
    // a squeeze to 1/copies along the mesh's x, whose inverse transpose is as simple.
    const float width = 1.f / static_cast<float>(copies);
    const Vec4 along = item.copiesAlongY ? m1 : m0;
    // When the copies stand, the quarter turn sends the mesh's x to the object's y and its y to
    // the object's -x, hence m1 and -m0.
    const Vec4 x = item.copiesAlongY ? m1 * width : m0 * width, y = item.copiesAlongY ? -m0 : m1;
    // Squeezing an axis by width divides the matching normal column by width, the inverse
    // transpose of that squeeze.
    const Vec3 nx = item.copiesAlongY ? normal[1] / width : normal[0] / width, ny = item.copiesAlongY ? -normal[0] : normal[1];
    for (int copy = 0; copy < copies; ++copy) {
        // Centre of the slice within the unit box. Four copies give -0.375, -0.125, 0.125 and
        // 0.375, so the outer slices end exactly at -0.5 and 0.5.
        const float at = (static_cast<float>(copy) + 0.5f) * width - 0.5f;
        push({x, y, m2, m3 + along * at}, {nx, ny, normal[2]});
    }
}

// Records where each item's instances begin, since an item with copies takes several. Items with
// 1, 3 and 1 copies give starts 0, 1, 4, 5; the closing entry lets DrawRun find the length of a
// run ending at the last item.
void GlRenderer::StreamInstances(std::size_t count, const std::function<const DrawItem&(std::size_t)>& itemOf) {
    instances_.clear();
    instanceStart_.clear();
    for (std::size_t k = 0; k < count; ++k) {
        instanceStart_.push_back(instances_.size());
        FillInstance(itemOf(k));
    }
    instanceStart_.push_back(instances_.size());
    UploadInstances();
}

// Draws items start up to but not including end, which must all use the mesh `gpu`. Program,
// material and blending have to be set beforehand. With instancing, itemOf must number the items
// as the last StreamInstances call did.
void GlRenderer::DrawRun(GlMesh& gpu, std::size_t start, std::size_t end, const std::function<const DrawItem&(std::size_t)>& itemOf,
                         bool shadowPass) {
    auto counted = [&] {
        ++stats_.drawCalls;
        if (shadowPass) ++stats_.shadowDrawCalls;
    };
    if (instancing_) {
        // The run's position in the buffer is given as a byte offset, and its length is the
        // difference of two starts, so copies are counted as well as items.
        gpu.Bind(instanceBuffer_, instanceStart_[start] * sizeof(GlInstance));
        glDrawElementsInstanced(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instanceStart_[end] - instanceStart_[start]));
        counted();
        return;
    }
    gpu.Bind(0, 0);
    for (std::size_t k = start; k < end; ++k) {
        // Without instancing the list is scratch space for one item; uncleared, it would draw the
        // earlier items' copies again.
        instances_.clear();
        FillInstance(itemOf(k));
        for (const GlInstance& instance : instances_) {
            SetConstantInstance(instance);
            glDrawElements(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr);
            counted();
        }
    }
}

void GlRenderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // glBufferData gives the buffer fresh storage, so draws already issued from the shadow pass
    // keep the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(GlInstance)), instances_.data(),
                 GL_STREAM_DRAW);
}

// Fits the light's orthographic view around the part of the camera's view that receives shadows.
// On the early return, Render sees `on` unset and skips the shadow pass.
GlRenderer::ShadowSetup GlRenderer::PlanShadows(const RenderView& view) const {
    ShadowSetup s;
    const LightView& light = view.light;
    if (!light.enabled || !light.shadows || light.intensity <= 0.f || light.shadowStrength <= 0.f) return s;
    const CameraView& cam = view.camera;
    float nearClip = std::max(cam.nearClip, 1e-3f);
    // The upper bound is itself kept at or above the lower one, as std::clamp requires. With clips
    // 0.3 and 1000, a shadow distance of 50 stays 50, while 0 becomes 0.4, so the slice always has
    // some depth.
    float farClip = std::clamp(light.shadowDistance, nearClip + 0.1f, std::max(cam.farClip, nearClip + 0.1f));
    // Half the view's height at one metre. The clamp keeps the angle short of 180 degrees, where
    // the tangent grows without bound.
    float tanY = std::tan(std::clamp(cam.fieldOfView, 1.f, 179.f) * 0.5f * kDegToRad);
    float tanX = tanY * static_cast<float>(Width()) / static_cast<float>(Height());
    // A sphere around the slice of the view frustum that gets shadows.
    float mid = 0.5f * (nearClip + farClip);
    // Distances from the slice's middle to its far and near corners. With a square view of 60
    // degrees from 0.3 to 50 m, the far corner is 47.79 m away and the radius rounds up to
    // 47.8125. A sphere keeps this size however the camera turns.
    float farCorner = glm::length(Vec3(tanX * farClip, tanY * farClip, farClip - mid));
    float nearCorner = glm::length(Vec3(tanX * nearClip, tanY * nearClip, nearClip - mid));
    // Radius in whole 1/16 m steps so it only changes with the camera's settings.
    float radius = std::ceil(std::max(farCorner, nearCorner) * 16.f) / 16.f;
    Vec3 centre = cam.position + cam.Forward() * mid;

    Quat lightRotation = LookRotation(light.Direction());
    // World width of one shadow map texel: the map spans the sphere's diameter, so a radius of
    // 47.8125 over 2048 texels gives about 0.047 m.
    float texel = 2.f * radius / static_cast<float>(shadowMap_.Size());
    // Snap the centre to whole texels across the light so edges do not crawl as the camera moves.
    Vec3 lightSpace = Inverse(lightRotation) * centre;
    // Snapping is done in the light's axes, where the texel grid lies; z is left alone because it
    // does not move that grid. With a texel of 0.05, x = 1.23 becomes 1.2. It depends on the
    // radius staying constant from frame to frame.
    lightSpace.x = std::floor(lightSpace.x / texel) * texel;
    lightSpace.y = std::floor(lightSpace.y / texel) * texel;
    centre = lightRotation * lightSpace;

    Mat4 lightView = glm::inverse(glm::translate(Mat4(1.f), centre) * glm::mat4_cast(lightRotation));
    // The view looks along +z from the sphere's centre, so the near plane sits behind it, towards
    // the light. The extra reach lets casters outside the camera's view throw shadows into it.
    Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - kShadowCasterReach, radius);
    s.on = true;
    s.lightViewProj = lightProj * lightView;
    // Maps clip coordinates from -1..1 to the 0..1 of a texture lookup, halving first and then
    // adding 0.5. Depth is mapped the same way.
    Mat4 toTexture = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    s.textureMatrix = toTexture * s.lightViewProj;
    s.radius = radius;
    s.texelWorld = texel;
    return s;
}

void GlRenderer::DrawShadowPass(const RenderView& view, const ShadowSetup& shadow) {
    // Begun even if no caster is found, since lit materials read the map whenever shadow.on is
    // set.
    shadowMap_.BeginPass();
    casters_.clear();
    std::array<Vec4, 6> planes = FrustumPlanes(shadow.lightViewProj);
    for (int i = 0; i < static_cast<int>(view.items.size()); ++i) {
        const DrawItem& item = view.items[static_cast<std::size_t>(i)];
        if (!item.castShadows || !Drawable(item) || item.material->IsTransparent()) continue;
        // Tested against the light's planes, not the camera's: an object off screen can still cast
        // a shadow into view.
        if (InFrustum(planes, WorldSphere(gpuMeshes_[item.mesh.value - 1], item.model))) casters_.push_back(i);
    }
    if (casters_.empty()) return;
    // Brings equal meshes together so each makes one run. Materials do not matter here, as the
    // pass records only depth.
    std::sort(casters_.begin(), casters_.end(), [&view](int a, int b) {
        const auto meshA = view.items[static_cast<std::size_t>(a)].mesh.value, meshB = view.items[static_cast<std::size_t>(b)].mesh.value;
        return meshA != meshB ? meshA < meshB : a < b;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);   // planes and quads cast from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces do not
    // shadow themselves.
    glPolygonOffset(1.5f, 3.f);
    shadow_.Use();
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));

    auto casterOf = [&view, this](std::size_t k) -> const DrawItem& { return view.items[static_cast<std::size_t>(casters_[k])]; };
    // Must follow the sort, because instance starts are recorded in the final order of casters_.
    if (instancing_) StreamInstances(casters_.size(), casterOf);
    for (std::size_t start = 0; start < casters_.size();) {
        MeshId mesh = casterOf(start).mesh;
        std::size_t end = start + 1;
        while (end < casters_.size() && casterOf(end).mesh == mesh) ++end;
        DrawRun(gpuMeshes_[mesh.value - 1], start, end, casterOf, true);
        start = end;
    }
    // Left on, the offset would also shift the depth of the surfaces drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::SetFrameUniforms(const RenderView& view, const Mat4& viewProj, const ShadowSetup& shadow) {
    AmbientColors ambient = ResolveAmbient(view.ambient, view.sky);
    const LightView& light = view.light;
    // A disabled light is sent as black, so the shaders need no separate switch for it.
    Vec3 lightColor = light.enabled ? Vec3(light.color) * light.intensity : Vec3(0.f);
    // FogMode values begin at 1, which leaves 0 free to mean no fog.
    int fogMode = view.fog.enabled ? static_cast<int>(view.fog.mode) : 0;
    Vec3 fogParams(view.fog.density, view.fog.startDistance, view.fog.endDistance);

    // Uniforms belong to a program, so the frame's values are sent to both. This has to run before
    // materials are applied, which set only their own values.
    for (auto [program, u] : {std::pair{&lit_, &litUniforms_}, std::pair{&unlit_, &unlitUniforms_}}) {
        program->Use();
        glUniformMatrix4fv(u->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(u->cameraPos, 1, glm::value_ptr(view.camera.position));
        glUniform3fv(u->lightDir, 1, glm::value_ptr(light.Direction()));
        glUniform3fv(u->lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u->ambientSky, 1, glm::value_ptr(Vec3(ambient.sky)));
        glUniform3fv(u->ambientEquator, 1, glm::value_ptr(Vec3(ambient.equator)));
        glUniform3fv(u->ambientGround, 1, glm::value_ptr(Vec3(ambient.ground)));
        glUniform1i(u->shadowMap, 0);
        glUniformMatrix4fv(u->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.textureMatrix));
        glUniform1f(u->shadowStrength, Clamp01(light.shadowStrength));
        glUniform1f(u->shadowTexel, 1.f / static_cast<float>(shadowMap_.Size()));
        // Tied to the texel's size, so it follows the shadow distance and map resolution: a texel
        // of 0.047 m gives about 0.07 m.
        glUniform1f(u->shadowNormalOffset, shadow.texelWorld * 1.5f);
        glUniform1i(u->fogMode, fogMode);
        glUniform3fv(u->fogParams, 1, glm::value_ptr(fogParams));
        glUniform3fv(u->fogColor, 1, glm::value_ptr(Vec3(view.fog.color)));
    }
    lit_.Use();
    // Wrapped every hour while still a double, because a large float loses fine steps. 7205.5
    // seconds becomes 5.5, and below 3600 a float still resolves about a quarter of a millisecond.
    glUniform1f(lookUniforms_.time, static_cast<float>(std::fmod(view.time, 3600.0)));
    glUniform3fv(lookUniforms_.outlineColor, 1, glm::value_ptr(Vec3(view.outline)));
    particle_.Use();
    glUniform1i(particle_.Location("u_fogMode"), fogMode);
    glUniform3fv(particle_.Location("u_fogParams"), 1, glm::value_ptr(fogParams));
    glUniform3fv(particle_.Location("u_fogColor"), 1, glm::value_ptr(Vec3(view.fog.color)));
}

// Selects the program and sends the material's values. Uniforms keep the previous material's
// values, so absent properties are sent as defaults rather than skipped.
void GlRenderer::ApplyMaterial(const Material& material, bool receiveShadows, bool blended) {
    using namespace ShaderProperty;
    bool lit = material.Shader() == ShaderKind::Lit;
    const SurfaceUniforms& u = lit ? litUniforms_ : unlitUniforms_;
    (lit ? lit_ : unlit_).Use();
    bool particleKind = material.Shader() == ShaderKind::ParticleAdditive || material.Shader() == ShaderKind::ParticleAlpha;
    // Particle materials keep their colour under a different property from the other kinds; white
    // leaves the surface unchanged.
    Color color = particleKind ? material.ColorOr(kTintColor, Color(1.f)) : material.ColorOr(kColor, Color(1.f));
    glUniform4fv(u.color, 1, glm::value_ptr(color));
    if (lit) {
        // An emission colour counts only while its keyword is enabled; otherwise black is sent to
        // clear the previous material's glow.
        Vec3 emission = material.IsKeywordEnabled(kEmissionKeyword) ? Vec3(material.ColorOr(kEmissionColor, Color(0.f))) : Vec3(0.f);
        glUniform3fv(u.emission, 1, glm::value_ptr(emission));
        glUniform1f(u.glossiness, Clamp01(material.FloatOr(kGlossiness, 0.f)));
        // Without a shadow pass this frame the map holds nothing worth reading.
        glUniform1i(u.receiveShadows, receiveShadows && frameShadows_ ? 1 : 0);
        ApplyLook(material);
    }
    if (blended) {
        // Additive materials add their colour, weighted by alpha, to what is behind them; the
        // others mix with it. Blending itself is switched on by Render.
        glBlendFunc(GL_SRC_ALPHA, material.Shader() == ShaderKind::ParticleAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlRenderer::ApplyLook(const Material& material) {
    using namespace ShaderProperty;
    const LookUniforms& u = lookUniforms_;
    // Missing properties fall back to values such as 0 or black, so a material without these looks
    // does not inherit them from the one drawn before it.
    glUniform1f(u.topLight, Clamp01(material.FloatOr(kTopLight, 0.f)));
    glUniform1f(u.gradient, Clamp01(material.FloatOr(kGradient, 0.f)));
    glUniform3fv(u.rimColor, 1, glm::value_ptr(Vec3(material.ColorOr(kRimColor, Color(0.f)))));
    glUniform1f(u.rimPower, std::clamp(material.FloatOr(kRimPower, 3.f), 0.5f, 16.f));
    glUniform1f(u.outline, Clamp01(material.FloatOr(kOutline, 0.f)));
    const bool hazard = material.IsKeywordEnabled(kHazardKeyword);
    glUniform1i(u.hazard, hazard ? 1 : 0);
    // The stripe uniforms then keep whatever an earlier material set, with u_hazard at 0 telling
    // the shader that the look is off.
    if (!hazard) return;
    glUniform3fv(u.stripeColor, 1, glm::value_ptr(Vec3(material.ColorOr(kStripeColor, Color(0.f)))));
    glUniform1f(u.stripeWidth, std::max(material.FloatOr(kStripeWidth, 0.5f), 0.05f));
    glUniform1f(u.pulseSpeed, std::max(material.FloatOr(kPulseSpeed, 0.f), 0.f));
}

// Merges neighbours alone and never reorders, so the list must arrive sorted: by key for opaque
// surfaces to form long runs, by depth for blended ones, where runs form only where the order
// allows.
void GlRenderer::DrawSurfaces(const RenderView& view, const std::vector<Visible>& list, bool blended) {
    if (list.empty()) return;
    auto itemOf = [&](std::size_t k) -> const DrawItem& { return view.items[static_cast<std::size_t>(list[k].item)]; };
    auto sameBatch = [](const DrawItem& a, const DrawItem& b) {
        return a.material == b.material && a.mesh == b.mesh && a.receiveShadows == b.receiveShadows;
    };
    if (instancing_) StreamInstances(list.size(), itemOf);
    const Material* current = nullptr;
    bool currentReceive = false;
    for (std::size_t start = 0; start < list.size();) {
        const DrawItem& first = itemOf(start);
        std::size_t end = start + 1;
        while (end < list.size() && sameBatch(itemOf(end), first)) ++end;
        // A change of mesh alone starts a new run but keeps the material already applied.
        // Receiving shadows is part of the test because ApplyMaterial sends it as a uniform.
        if (first.material != current || first.receiveShadows != currentReceive) {
            ApplyMaterial(*first.material, first.receiveShadows, blended);
            current = first.material;
            currentReceive = first.receiveShadows;
        }
        DrawRun(gpuMeshes_[first.mesh.value - 1], start, end, itemOf, false);
        start = end;
    }
}

// Reads view.sky without a null check; Render calls it only with a SkyGradient material present.
void GlRenderer::DrawSky(const RenderView& view, const Mat4& viewProj) {
    const SkyLook sky = SkyLook::Of(*view.sky);
    sky_.Use();
    Mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.Location("u_inverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.Location("u_cameraPos"), 1, glm::value_ptr(view.camera.position));
    glUniform3fv(sky_.Location("u_topColor"), 1, glm::value_ptr(Vec3(sky.top)));
    glUniform3fv(sky_.Location("u_horizonColor"), 1, glm::value_ptr(Vec3(sky.horizon)));
    glUniform3fv(sky_.Location("u_bottomColor"), 1, glm::value_ptr(Vec3(sky.bottom)));
    glUniform1f(sky_.Location("u_exponent"), sky.exponent);
    // Reads four colours in a row from the first one's address, so the layers must lie next to
    // each other in memory.
    glUniform4fv(sky_.Location("u_layerColor"), 4, glm::value_ptr(sky.layers[0]));
    const GLint shapes[3] = {static_cast<GLint>(sky.shapes[0]), static_cast<GLint>(sky.shapes[1]), static_cast<GLint>(sky.shapes[2])};
    glUniform1iv(sky_.Location("u_layerShape"), 3, shapes);
    glUniform1f(sky_.Location("u_ground"), sky.ground);
    // Equality lets through a fragment at the cleared depth of 1, which GL_LESS would reject.
    // Drawn after the opaque surfaces, such a sky fills only the pixels they left open.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Puts back the comparison that the blended surfaces and particles use.
    glDepthFunc(GL_LESS);
}

// Sorts whole emitters first and then the particles within one, so particles of two overlapping
// emitters are not interleaved. All data goes up in one buffer, and each emitter draws its own
// range of it.
void GlRenderer::DrawParticles(const RenderView& view, const Mat4& viewProj) {
    Vec3 eye = view.camera.position;
    Vec3 forward = view.camera.Forward();
    emitterOrder_.clear();
    for (const ParticleEmitter* e : view.particles) {
        // Depth is measured along the camera's forward axis from the emitter's position. Null and
        // empty emitters are left out, so each range below holds at least one particle.
        if (e && e->ParticleCount() > 0) emitterOrder_.push_back({glm::dot(e->Position() - eye, forward), int(emitterOrder_.size()), e});
    }
    if (emitterOrder_.empty()) return;
    // Far systems first so nearer blended ones cover them.
    std::sort(emitterOrder_.begin(), emitterOrder_.end(),
              [](const EmitterDepth& a, const EmitterDepth& b) { return FartherFirst(a.depth, a.index, b.depth, b.index); });

    particleData_.clear();
    std::vector<std::pair<std::size_t, int>>& ranges = particleRanges_;
    ranges.clear();
    for (const EmitterDepth& ordered : emitterOrder_) {
        const ParticleEmitter* e = ordered.emitter;
        particleOrder_.clear();
        const auto& particles = e->Particles();
        for (int i = 0; i < static_cast<int>(particles.size()); ++i) {
            particleOrder_.emplace_back(glm::dot(e->WorldPosition(particles[static_cast<std::size_t>(i)]) - eye, forward), i);
        }
        // Only alpha blending depends on order; additive colours sum to the same result, which
        // saves the sort.
        if (e->Settings().blend == ParticleBlend::Alpha) {
            std::sort(particleOrder_.begin(), particleOrder_.end(),
                      [](const auto& a, const auto& b) { return FartherFirst(a.first, a.second, b.first, b.second); });
        }
        // Taken before the emitter's data is appended, so it is the range's first particle.
        // Emitters of 10 and 5 particles give (0, 10) and (10, 5).
        ranges.emplace_back(particleData_.size() / kParticleFloats, static_cast<int>(particleOrder_.size()));
        for (const auto& [d, i] : particleOrder_) {
            const Particle& p = particles[static_cast<std::size_t>(i)];
            Vec3 world = e->WorldPosition(p);
            Color c = e->CurrentColor(p);
            // Twelve floats in the order of the three vec4 attributes set below; the last is
            // padding. Changing the layout means changing kParticleFloats, those pointers and the
            // shader together.
            particleData_.insert(particleData_.end(), {world.x, world.y, world.z, e->CurrentSize(p), c.x, c.y, c.z, c.w,
                                                       ParticleEmitter::CurrentAngle(p), ParticleEmitter::CurrentTumble(p), p.cut, 0.f});
        }
    }
    stats_.particles = static_cast<int>(particleData_.size() / kParticleFloats);

    particle_.Use();
    glUniformMatrix4fv(particle_.Location("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // The camera's right and up axes let the shader turn every quad to face the view.
    Quat rotation = Normalized(view.camera.rotation);
    glUniform3fv(particle_.Location("u_cameraRight"), 1, glm::value_ptr(rotation * Vec3(1.f, 0.f, 0.f)));
    glUniform3fv(particle_.Location("u_cameraUp"), 1, glm::value_ptr(rotation * Vec3(0.f, 1.f, 0.f)));
    glUniform3fv(particle_.Location("u_cameraPos"), 1, glm::value_ptr(eye));
    glUniform4f(particle_.Location("u_tint"), 1.f, 1.f, 1.f, 1.f);
    GLint sprite = particle_.Location("u_sprite");
    GLint additive = particle_.Location("u_additive");

    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // Particles are still tested against the surfaces' depth but write none, so they do not cut
    // holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const ParticleEmitterSettings& settings = emitterOrder_[r].emitter->Settings();
        bool add = settings.blend == ParticleBlend::Additive;
        glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(sprite, static_cast<GLint>(settings.sprite));
        glUniform1i(additive, add ? 1 : 0);
        // Moving the attribute pointers selects the range, because GL 3.3 and ES 3.0 have no draw
        // call with a base instance. A range starting at particle 10 begins at byte 10 * 12 * 4 =
        // 480.
        std::size_t offset = ranges[r].first * kParticleFloats * sizeof(float);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float), reinterpret_cast<const void*>(offset));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<const void*>(offset + 4 * sizeof(float)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<const void*>(offset + 8 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, ranges[r].second);
        ++stats_.drawCalls;
    }
}

// A new texture gets a GL name and its sampling settings once; the pixels are uploaded whenever
// the cache reports them stale, into the same name.
void GlRenderer::BindUiTexture(const std::shared_ptr<const Texture>& texture) {
    bool stale = false;
    auto& entry = uiTextures_.Use(texture, stale);
    glActiveTexture(kUiTextureUnit);
    if (!entry.slot) {
        glGenTextures(1, &entry.slot);
        glBindTexture(GL_TEXTURE_2D, entry.slot);
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, entry.slot);
    }
    if (stale) {
        const bool rgba = texture->Format() == TextureFormat::Rgba8;
        // Rows are tightly packed. With the default alignment of 4, a one-channel image 5 pixels
        // wide would be read as 8 bytes per row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, texture->Width(), texture->Height(), 0, rgba ? GL_RGBA : GL_RED,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        ++stats_.textureUploads;
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawUi(const UiDrawList& ui) {
    // Comes before the early return so the texture cache is swept on frames without an interface
    // too.
    uiTextures_.Sweep([](GLuint t) { glDeleteTextures(1, &t); });
    if (ui.Empty()) return;
    stats_.uiQuads = ui.QuadCount();
    ui_.Use();
    glUniform2f(uiScreenSize_, static_cast<float>(Width()), static_cast<float>(Height()));
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.Vertices().size() * sizeof(UiVertex)), ui.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.Indices().size() * sizeof(uint32_t)), ui.Indices().data(),
                 GL_STREAM_DRAW);
    // Without depth testing the quads cover the scene and each other purely in list order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiBatch& batch : ui.Batches()) {
        // A batch without a texture leaves the previous one bound; its vertices carry texture mode
        // 0.
        if (batch.texture) BindUiTexture(batch.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        ++stats_.uiDrawCalls;
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Render(const RenderView& view) {
    stats_ = {};
    // Must precede the culling loop, which looks up each item's bounds in gpuMeshes_.
    UploadNewMeshes();
    const CameraView& camera = view.camera;
    Mat4 viewMatrix = ViewMatrix(camera);
    Mat4 viewProj = ProjectionMatrix(camera, static_cast<float>(Width()) / static_cast<float>(Height())) * viewMatrix;
    std::array<Vec4, 6> planes = FrustumPlanes(viewProj);

    opaque_.clear();
    blended_.clear();
    for (int i = 0; i < static_cast<int>(view.items.size()); ++i) {
        const DrawItem& item = view.items[static_cast<std::size_t>(i)];
        if (!Drawable(item)) {
            // Reported once for the renderer's lifetime, since the same item would otherwise fill
            // the log every frame.
            if (!reportedBadItem_) {
                Log::Error("renderer: draw item {} has no mesh, an unknown mesh, no material or a sky material; "
                           "such items are skipped",
                           i);
                reportedBadItem_ = true;
            }
            continue;
        }
        Sphere sphere = WorldSphere(gpuMeshes_[item.mesh.value - 1], item.model);
        if (!InFrustum(planes, sphere)) {
            ++stats_.itemsCulled;
            continue;
        }
        ++stats_.itemsDrawn;
        // View-space z of the sphere's centre, larger when farther away. It orders the blended
        // list; the opaque list is sorted by state instead.
        float depth = (viewMatrix * Vec4(sphere.centre, 1.f)).z;
        (item.material->IsTransparent() ? blended_ : opaque_).push_back({i, depth});
    }

    ShadowSetup shadow = PlanShadows(view);
    // Runs before the target is bound because it draws into the shadow map. It goes through all
    // items again, as culled ones may still cast.
    if (shadow.on) DrawShadowPass(view, shadow);

    target_.BindForDrawing();
    Color clear = camera.background;
    glClearColor(clear.x, clear.y, clear.z, 1.f);
    // glClear respects the depth mask, so the depth buffer is cleared only while writing is
    // allowed.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    shadowMap_.BindTexture(kShadowTextureUnit);

    // Has to be set before DrawSurfaces, since ApplyMaterial consults it for every lit material.
    frameShadows_ = shadow.on;
    SetFrameUniforms(view, viewProj, shadow);

    auto byKey = [&view](const Visible& a, const Visible& b) {
        const DrawItem& x = view.items[static_cast<std::size_t>(a.item)];
        const DrawItem& y = view.items[static_cast<std::size_t>(b.item)];
        // Shader comes first to limit program switches, then material and mesh, so items that can
        // share a draw end up adjacent. Entries equal in all four belong to one batch, so their
        // mutual order is free.
        if (x.material->Shader() != y.material->Shader()) return x.material->Shader() < y.material->Shader();
        if (x.material != y.material) return x.material < y.material;
        if (x.mesh.value != y.mesh.value) return x.mesh.value < y.mesh.value;
        return x.receiveShadows < y.receiveShadows;
    };
    std::sort(opaque_.begin(), opaque_.end(), byKey);
    DrawSurfaces(view, opaque_, false);

    // If any condition fails, the background colour from the clear stays visible.
    if (camera.clear == CameraClear::Sky && view.sky && view.sky->Shader() == ShaderKind::SkyGradient) DrawSky(view, viewProj);

    // Blended surfaces are hidden by opaque ones but write no depth, so those behind them remain
    // visible through them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    std::sort(blended_.begin(), blended_.end(),
              [](const Visible& a, const Visible& b) { return FartherFirst(a.depth, a.item, b.depth, b.item); });
    DrawSurfaces(view, blended_, true);
    DrawParticles(view, viewProj);
    DrawUi(view.ui);

    // Restores depth writing and turns blending off, so the next frame starts from a known state.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    target_.Resolve();

    if (!kGlErrorEachFrame) return;
    GLenum error = glGetError();
    // Logged once, yet glGetError is still called each frame where enabled, which also clears the
    // error flag.
    if (error != GL_NO_ERROR && !reportedGlError_) {
        Log::Error("renderer: GL error 0x{:x} during a frame", error);
        reportedGlError_ = true;
    }
}

} // namespace kb
