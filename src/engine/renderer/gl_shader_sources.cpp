/*
 * GLSL text for surfaces, shadows, the sky, particles and the interface, kept as strings that are
 * joined before compiling. The surface vertex stage passes on world position, normal, colour and
 * mesh height; the lit shader then calls SurfaceAlbedo, SurfaceGlow and Contour, while the lit,
 * unlit and particle shaders call FogFactor, so those functions must come earlier in the joined
 * text. The sky shader likewise reads kLayerPlace from text put before it. Stages are linked by
 * variable name and type, so an output renamed in a vertex string must also be renamed in the
 * fragment strings that read it.
 */
#include "engine/renderer/gl_shader_sources.h"

namespace kb {

// Fog modes match FogMode (0 = off); the formulas are those of FogFactor.
const char* const kFogFunctions = R"glsl(
uniform int u_fogMode;
uniform vec3 u_fogParams;   // density, start, end
uniform vec3 u_fogColor;

float FogFactor(float distance) {
    if (u_fogMode == 1) {
        float span = u_fogParams.z - u_fogParams.y;
        if (span <= 0.0) return distance < u_fogParams.z ? 1.0 : 0.0;
        return clamp((u_fogParams.z - distance) / span, 0.0, 1.0);
    }
    if (u_fogMode == 2) return clamp(exp(-u_fogParams.x * distance), 0.0, 1.0);
    if (u_fogMode == 3) {
        float d = u_fogParams.x * distance;
        return clamp(exp(-d * d), 0.0, 1.0);
    }
    return 1.0;
}
)glsl";

// Per-instance model and normal matrices arrive as vertex attributes:
// streamed for instanced batches, set as constant attributes otherwise.
// The mesh's own height (-0.5 to 0.5 on the unit meshes) feeds the lit
// shader's vertical gradient, so a tall wall darkens towards its foot at
// any scale.
const char* const kSurfaceVertexShader = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec3 a_normal0;
layout(location = 7) in vec3 a_normal1;
layout(location = 8) in vec3 a_normal2;
layout(location = 9) in vec4 a_color;

uniform mat4 u_viewProj;

out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
out float v_meshHeight;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_color = a_color;
    v_meshHeight = a_position.y;
    gl_Position = u_viewProj * world;
}
)glsl";

// The surface look of a lit material (see ShaderReadsOf): the vertex colour
// times the material colour, lighter on top faces, a gradient down the
// mesh, danger stripes with a pulse on hazards, and a rim light that keeps
// a figure's outline bright against any backdrop.
const char* const kSurfaceLookFunctions = R"glsl(
in vec4 v_color;
in float v_meshHeight;

uniform float u_topLight;
uniform float u_gradient;
uniform vec3 u_rimColor;
uniform float u_rimPower;
uniform int u_hazard;
uniform vec3 u_stripeColor;
uniform float u_stripeWidth;
uniform float u_pulseSpeed;
uniform float u_time;
uniform float u_outline;
uniform vec3 u_outlineColor;

vec3 SurfaceAlbedo(vec3 base, vec3 n, vec3 worldPos) {
    vec3 albedo = base * v_color.rgb;
    if (u_hazard != 0) {
        // Diagonal bands in world space, so every hazard's stripes match
        // whatever its size; on its flat faces only, so spikes stay whole.
        float band = fract((worldPos.x + worldPos.y) / (2.0 * u_stripeWidth));
        float edge = fwidth(band) + 1e-4;
        vec3 a = abs(n);
        float flatFace = smoothstep(0.9, 0.97, max(a.x, max(a.y, a.z)));
        albedo = mix(albedo, u_stripeColor, smoothstep(0.5 - edge, 0.5 + edge, band) * flatFace);
    }
    albedo *= 1.0 + u_topLight * max(n.y, 0.0);
    albedo *= mix(1.0 - u_gradient, 1.0, clamp(v_meshHeight + 0.5, 0.0, 1.0));
    return albedo;
}

vec3 SurfaceGlow(vec3 albedo, vec3 n, vec3 toEyeDir) {
    vec3 glow = u_rimColor * pow(1.0 - clamp(dot(n, toEyeDir), 0.0, 1.0), u_rimPower);
    if (u_hazard != 0) glow += albedo * (0.45 * (0.5 + 0.5 * sin(u_time * u_pulseSpeed * 6.28318530718)));
    return glow;
}

// How much of the palette's ink a figure's contour takes: a band about two
// pixels wide where the surface turns away from the eye (how far the facing
// is from edge-on, in pixels by its change across the screen, so the line
// keeps its width at any distance and size), and faces seen nearly edge-on.
float Contour(vec3 n, vec3 toEyeDir) {
    if (u_outline <= 0.0) return 0.0;
    float facing = clamp(dot(n, toEyeDir), 0.0, 1.0);
    float pixels = facing / max(fwidth(facing), 1e-4);
    return u_outline * max(1.0 - smoothstep(2.0, 4.0, pixels), 1.0 - smoothstep(0.12, 0.25, facing));
}
)glsl";

// Needs kFogFunctions and kSurfaceLookFunctions ahead of it; the latter also declares v_color.
// Shadow averages nine comparisons around the point: with six lit and a strength of 0.8 it returns
// mix(1, 0.667, 0.8), about 0.73. p isn't divided by w, so u_shadowMatrix must leave w at 1, as an
// orthographic projection does. The shadow dims diffuse and specular light but not ambient,
// emission or glow. u_lightDir must have unit length, because toLight isn't normalised before the
// dot product. Glossiness 0.3 gives an exponent of 8 + 0.3 * 120 = 44 and scales the highlight by
// 0.3.
const char* const kLitFragmentShader = R"glsl(
in vec3 v_worldPos;
in vec3 v_normal;

uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_glossiness;
uniform vec3 u_cameraPos;

uniform vec3 u_lightDir;      // the way the light travels
uniform vec3 u_lightColor;    // colour times intensity; zero when the light is off
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;

uniform sampler2DShadow u_shadowMap;
uniform mat4 u_shadowMatrix;  // world to shadow-map texture space
uniform int u_receiveShadows;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
uniform float u_shadowNormalOffset;

out vec4 fragColor;

float Shadow(vec3 n) {
    if (u_receiveShadows == 0) return 1.0;
    vec4 p = u_shadowMatrix * vec4(v_worldPos + n * u_shadowNormalOffset, 1.0);
    if (p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(u_shadowMap, vec3(p.xy + vec2(x, y) * u_shadowTexel, p.z));
        }
    }
    return mix(1.0, lit / 9.0, u_shadowStrength);
}

void main() {
    vec3 n = normalize(v_normal);
    vec3 toEye = u_cameraPos - v_worldPos;
    float distance = length(toEye);
    vec3 toLight = -u_lightDir;
    float shadow = Shadow(n);

    vec3 ambient = n.y >= 0.0 ? mix(u_ambientEquator, u_ambientSky, n.y) : mix(u_ambientEquator, u_ambientGround, -n.y);
    vec3 diffuse = u_lightColor * max(dot(n, toLight), 0.0) * shadow;
    vec3 halfway = normalize(toLight + toEye / max(distance, 1e-4));
    float shininess = mix(8.0, 128.0, u_glossiness);
    vec3 specular = u_lightColor * (u_glossiness * pow(max(dot(n, halfway), 0.0), shininess)) * shadow;

    vec3 albedo = SurfaceAlbedo(u_color.rgb, n, v_worldPos);
    vec3 color = albedo * (ambient + diffuse) + specular + u_emission + SurfaceGlow(albedo, n, toEye / max(distance, 1e-4));
    color = mix(u_fogColor, color, FogFactor(distance));
    // The ink goes over the fog: a figure's edge reads at any distance.
    color = mix(color, u_outlineColor, Contour(n, toEye / max(distance, 1e-4)));
    fragColor = vec4(color, u_color.a);
}
)glsl";

// Material colour times vertex colour, then fog, with no lighting or surface look. The mix starts
// from the fog colour, so a factor of 1 leaves the surface alone and 0 gives pure fog: linear fog
// from 10 to 50 at distance 20 gives (50 - 20) / 40 = 0.75, three parts surface to one part fog.
// The distance is measured to the camera's position, so turning the camera doesn't change the fog.
// Alpha comes from u_color alone. Both this string and kSurfaceLookFunctions declare v_color, so
// they can't be joined in one fragment shader.
const char* const kUnlitFragmentShader = R"glsl(
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;

uniform vec4 u_color;
uniform vec3 u_cameraPos;

out vec4 fragColor;

void main() {
    float distance = length(u_cameraPos - v_worldPos);
    fragColor = vec4(mix(u_fogColor, u_color.rgb * v_color.rgb, FogFactor(distance)), u_color.a);
}
)glsl";

// Places vertices as the light sees them. The attribute locations and the column order of the
// model matrix match kSurfaceVertexShader, so one vertex layout can feed both passes; if a
// location or the model transform changes in only one of them, shadows no longer line up with the
// meshes that cast them. Locations 1 and 6 to 9 are left out because depth needs no normal or
// colour. The product applies from right to left: model takes the vertex from mesh to world space,
// then u_lightViewProj takes it to the light's clip space.
const char* const kShadowVertexShader = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;

uniform mat4 u_lightViewProj;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_lightViewProj * model * vec4(a_position, 1.0);
}
)glsl";

// Empty because the shadow pass has no colour to write: the depth of the rasterised position is
// stored without help from the shader. The string is still needed, since OpenGL ES won't link a
// drawing program that lacks a fragment stage.
const char* const kShadowFragmentShader = R"glsl(
void main() {}
)glsl";

// One triangle over the whole screen at the far plane; the gradient follows
// the view direction's height.
const char* const kSkyVertexShader = R"glsl(
out vec2 v_ndc;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)glsl";

// The renderer puts SkyLayerGlsl's constants before this; every function
// is the twin of one in sky_backdrop.cpp.
const char* const kSkyFragmentShader = R"glsl(
in vec2 v_ndc;

uniform mat4 u_inverseViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_topColor;
uniform vec3 u_horizonColor;
uniform vec3 u_bottomColor;
uniform float u_exponent;
uniform vec4 u_layerColor[4];   // clouds, far, mid, near; alpha = strength
uniform int u_layerShape[3];    // far, mid, near: 0 hills, 1 skyline, 2 peaks
uniform float u_ground;

out vec4 fragColor;

float Hash(float n) {
    float p = fract(n * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

float Noise(float x) {
    float i = floor(x);
    float f = x - i;
    float u = f * f * (3.0 - 2.0 * f);
    return mix(Hash(i), Hash(i + 1.0), u);
}

float Ridge(float x) { return 1.0 - abs(2.0 * Noise(x) - 1.0); }

float Shape(int shape, float x) {
    if (shape == 1) {
        float cell = floor(x * 3.0);
        float h = 0.25 + 0.75 * Hash(cell + 3.7);
        return Hash(cell * 1.7 + 1.3) < 0.2 ? h * 0.35 : h;
    }
    if (shape == 2) return 0.7 * Ridge(x) + 0.3 * Ridge(x * 2.1 + 5.0);
    return 0.65 * Noise(x) + 0.35 * Noise(x * 2.3 + 17.0);
}

void main() {
    vec4 far = u_inverseViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(u_horizonColor, u_topColor, pow(h, u_exponent))
                          : mix(u_horizonColor, u_bottomColor, pow(-h, u_exponent));
    if (dir.z > 1e-4) {
        for (int i = 0; i < 4; ++i) {
            if (u_layerColor[i].a <= 0.0) continue;
            vec4 place = kLayerPlace[i];
            float t = place.x / dir.z;
            float x = u_cameraPos.x + dir.x * t;
            float y = u_cameraPos.y + dir.y * t;
            float edge = t * 0.002;
            float cover;
            if (i == 0) {
                float centre = u_ground + place.y + 0.5 * place.z * Noise(x / (place.w * 3.0) + 11.0);
                float thickness = place.z * smoothstep(0.4, 0.75, Noise(x / place.w + 3.0));
                float top = centre + thickness * (0.35 + 0.65 * Noise(x / (place.w * 0.22) + 5.0));
                float bottom = centre - thickness * 0.2;
                cover = (1.0 - smoothstep(top - edge, top + edge, y)) * smoothstep(bottom - edge, bottom + edge, y);
            } else {
                float top = u_ground + place.y + place.z * Shape(u_layerShape[i - 1], x / place.w);
                cover = 1.0 - smoothstep(top - edge, top + edge, y);
            }
            color = mix(color, u_layerColor[i].rgb, cover * min(u_layerColor[i].a, 1.0));
        }
    }
    fragColor = vec4(color, 1.0);
}
)glsl";

// Camera-facing quads: the corner offsets run along the camera's right and
// up axes, so every particle lies in a plane parallel to the screen.
const char* const kParticleVertexShader = R"glsl(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_centerSize;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_turn;   // angle, width shown (-1 to 1), cut-out, unused

uniform mat4 u_viewProj;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;

out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
flat out float v_cut;

void main() {
    vec2 c = a_corner * vec2(a_turn.y, 1.0);
    float s = sin(a_turn.x), k = cos(a_turn.x);
    c = vec2(c.x * k - c.y * s, c.x * s + c.y * k);
    vec3 world = a_centerSize.xyz + (u_cameraRight * c.x + u_cameraUp * c.y) * a_centerSize.w;
    v_uv = a_corner * 2.0;
    v_color = a_color;
    v_worldPos = world;
    v_cut = a_turn.z;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)glsl";

// u_sprite follows ParticleSprite: 0 disc, 1 square, 2 confetti, 3 shard.
const char* const kParticleFragmentShader = R"glsl(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
flat in float v_cut;

uniform vec4 u_tint;
uniform int u_sprite;
uniform int u_additive;
uniform vec3 u_cameraPos;

out vec4 fragColor;

void main() {
    vec4 color = v_color * u_tint;
    vec2 p = v_uv;   // -1 to 1 across the quad
    if (u_sprite == 0) {
        color.a *= 1.0 - smoothstep(0.35, 1.0, length(p));
    } else if (u_sprite == 2) {
        // a ribbon, a triangle or a round
        bool inside = v_cut < 0.45 ? abs(p.y) < 0.42
                    : v_cut < 0.8  ? p.y > -0.8 && abs(p.x) < (0.8 - p.y) * 0.55
                                   : length(p) < 0.9;
        if (!inside) discard;
        color.rgb *= 0.85 + 0.15 * p.y;
    } else if (u_sprite == 3) {
        // a jagged piece: a quad with two corners cut off, lit from above
        float cut = 0.6 + 0.3 * v_cut;
        if (p.x + p.y > cut * 1.6 || p.y - p.x > 1.5 - 0.5 * v_cut || p.x - p.y > 1.6) discard;
        color.rgb *= 0.8 + 0.3 * (p.y * 0.5 + 0.5);
    }
    float fog = FogFactor(length(u_cameraPos - v_worldPos));
    // Additive light fades into fog; blended particles take the fog colour.
    if (u_additive != 0) color.a *= fog;
    else color.rgb = mix(u_fogColor, color.rgb, fog);
    fragColor = color;
}
)glsl";

// Interface quads in screen pixels. The shape and fill are cut out here
// with a one-pixel soft edge, so any quad needs only its four corners.
const char* const kUiVertexShader = R"glsl(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec2 a_size;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_shape;
layout(location = 6) in vec2 a_fill;

uniform vec2 u_screenSize;

out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
flat out vec2 v_size;
flat out vec4 v_shape;
flat out vec2 v_fill;

void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_size = a_size;
    v_shape = a_shape;
    v_fill = a_fill;
    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// Modes arrive as whole numbers in floats, so the tests sit halfway between them. v_shape.x picks
// a plain quad (0), rounded corners (1) or an ellipse (2); v_shape.z picks no texture, the
// texture's colour, or its red channel as alpha. A rounded 100 by 40 quad with radius 10 has d = 0
// at p = (50, 0), so coverage is 0.5, and d = -1 one pixel further in, so it is 1. The radius
// stops at half the short side: 30 becomes 20. v_fill.y is the fraction shown: a radial 0.25 keeps
// the upper right quarter.
const char* const kUiFragmentShader = R"glsl(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
flat in vec2 v_size;
flat in vec4 v_shape;
flat in vec2 v_fill;

uniform sampler2D u_texture;

out vec4 fragColor;

const float kTwoPi = 6.28318530718;

void main() {
    vec2 halfSize = v_size * 0.5;
    vec2 p = v_local * v_size - halfSize;   // pixels from the centre
    float coverage = 1.0;
    if (v_shape.x > 1.5) {
        // Ellipse: the distance to the rim, scaled to pixels along the short axis.
        vec2 q = p / max(halfSize, vec2(1e-3));
        coverage = clamp(0.5 - (length(q) - 1.0) * min(halfSize.x, halfSize.y), 0.0, 1.0);
    } else if (v_shape.x > 0.5) {
        float r = clamp(v_shape.y, 0.0, min(halfSize.x, halfSize.y));
        vec2 q = abs(p) - (halfSize - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    if (v_fill.x > 1.5) {
        float angle = atan(p.x, p.y);   // 0 at the top, growing clockwise
        if (angle < 0.0) angle += kTwoPi;
        if (angle > v_fill.y * kTwoPi) discard;
    } else if (v_fill.x > 0.5 && v_local.x > v_fill.y) {
        discard;
    }
    vec4 color = v_color;
    if (v_shape.z > 1.5) color.a *= texture(u_texture, v_uv).r;
    else if (v_shape.z > 0.5) color *= texture(u_texture, v_uv);
    color.a *= coverage;
    if (color.a <= 0.0) discard;
    fragColor = color;
}
)glsl";

} // namespace kb
