#pragma once
// How a surface is drawn: a shader kind plus named properties, the way
// content and effects address them ("_Color", "_EmissionColor", "_EMISSION").
//
// Properties are looked up by name. Setting a name the shader does not read
// is allowed here (it is stored and ignored; the materials file refuses
// one); reading a colour or float that was never set logs one error line
// and gives zero. Each kind starts with the properties its shader reads
// (ShaderReadsOf), set to defaults:
//   Unlit             _Color (white)
//   Lit               _Color (white), _EmissionColor (black), _Glossiness 0.3;
//                     keyword _EMISSION adds the emission colour;
//                     _TopLight 0 (up faces that much lighter), _Gradient 0
//                     (the mesh's foot that much darker), _RimColor (black:
//                     none) with _RimPower 3 (higher: a thinner rim);
//                     _Outline 0 (1: the contour inked in the frame's
//                     outline colour);
//                     keyword _HAZARD draws bands of _StripeColor (near
//                     black) _StripeWidth 0.5 m wide and a glow pulsing
//                     _PulseSpeed 1.5 times a second
//   SkyGradient       _TopColor, _HorizonColor, _BottomColor, _Exponent 1;
//                     the backdrop's layers _FarColor, _MidColor, _NearColor,
//                     _CloudColor (alpha 0: none), _FarShape, _MidShape,
//                     _NearShape (0 hills, 1 skyline, 2 peaks), _Ground -4
//   ParticleAdditive  _TintColor (white), for particles and glows
//   ParticleAlpha     _TintColor (white)
// Materials are shared by value through shared_ptr; a renderer that needs a
// private copy (a flash that must not light up every enemy) takes Instance().
#include "engine/renderer/color.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class ShaderKind { Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha };

/// Render queues: opaque geometry below kTransparentQueue, blended at or above it.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

/// The names the shaders read; the renderer and effects use these, never a
/// spelling of their own, so ShaderReadsOf lists all they can read.
namespace ShaderProperty {
inline constexpr std::string_view kColor = "_Color";
inline constexpr std::string_view kEmissionColor = "_EmissionColor";
inline constexpr std::string_view kGlossiness = "_Glossiness";
inline constexpr std::string_view kEmissionKeyword = "_EMISSION";
inline constexpr std::string_view kTopLight = "_TopLight";
inline constexpr std::string_view kGradient = "_Gradient";
inline constexpr std::string_view kRimColor = "_RimColor";
inline constexpr std::string_view kRimPower = "_RimPower";
inline constexpr std::string_view kOutline = "_Outline";
inline constexpr std::string_view kHazardKeyword = "_HAZARD";
inline constexpr std::string_view kStripeColor = "_StripeColor";
inline constexpr std::string_view kStripeWidth = "_StripeWidth";
inline constexpr std::string_view kPulseSpeed = "_PulseSpeed";
inline constexpr std::string_view kTopColor = "_TopColor";
inline constexpr std::string_view kHorizonColor = "_HorizonColor";
inline constexpr std::string_view kBottomColor = "_BottomColor";
inline constexpr std::string_view kExponent = "_Exponent";
inline constexpr std::string_view kFarColor = "_FarColor";
inline constexpr std::string_view kMidColor = "_MidColor";
inline constexpr std::string_view kNearColor = "_NearColor";
inline constexpr std::string_view kCloudColor = "_CloudColor";
inline constexpr std::string_view kFarShape = "_FarShape";
inline constexpr std::string_view kMidShape = "_MidShape";
inline constexpr std::string_view kNearShape = "_NearShape";
inline constexpr std::string_view kGround = "_Ground";
inline constexpr std::string_view kTintColor = "_TintColor";
} // namespace ShaderProperty

/// What one shader kind reads: the colours and floats with the value a new
/// material starts at, and the keywords it reacts to. The materials file
/// accepts these names alone, each float within [min, max].
struct ShaderReads {
    struct ColorProperty {
        std::string_view name;
        Color initial;
    };
    struct FloatProperty {
        std::string_view name;
        float initial, min, max;
    };
    std::span<const ColorProperty> colors;
    std::span<const FloatProperty> floats;
    std::span<const std::string_view> keywords;
};
const ShaderReads& ShaderReadsOf(ShaderKind shader);

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");

    /// A copy of this material, named "<name> (Instance)", that changes alone.
    std::shared_ptr<Material> Instance() const;

    ShaderKind Shader() const { return shader_; }
    const std::string& Name() const { return name_; }

    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    /// The colour if set, else `fallback`, without an error line (for renderers).
    Color ColorOr(std::string_view property, Color fallback) const;

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    float FloatOr(std::string_view property, float fallback) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    /// Opaque below kTransparentQueue; blended, depth-sorted and drawn after
    /// the sky at or above it. Particle kinds default to transparent.
    int RenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool IsTransparent() const { return renderQueue_ >= kTransparentQueue; }

private:
    template <class T> struct Property {
        std::string name;
        T value;
    };
    template <class T> static const T* FindIn(const std::vector<Property<T>>& list, std::string_view name);
    template <class T> static void SetIn(std::vector<Property<T>>& list, std::string_view name, T value);

    ShaderKind shader_;
    std::string name_;
    std::vector<Property<Color>> colors_;
    std::vector<Property<float>> floats_;
    std::vector<std::string> keywords_;
    int renderQueue_ = kGeometryQueue;
};

} // namespace kb
