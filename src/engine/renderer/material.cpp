/*
 * Keeps a material's shader kind together with its named colours, floats and keywords. The tables
 * below list what each shader reads and the starting values; ShaderReadsOf picks the set for a
 * shader, and the constructor copies its values into the material's own lists. Setters and getters
 * then go through SetIn and FindIn, which search those lists by name, so a property outside the
 * tables can be stored as well.
 */
#include "engine/renderer/material.h"

#include "engine/core/log.h"

#include <algorithm>

namespace kb {

// Returns null when the name is absent. The pointer leads into the vector, so it must not be kept
// across a SetIn that adds an entry and may move the storage.
template <class T> const T* Material::FindIn(const std::vector<Property<T>>& list, std::string_view name) {
    for (const auto& p : list) {
        if (p.name == name) return &p.value;
    }
    return nullptr;
}

// Overwriting a match keeps names unique in the list. A new entry gets its own copy of the name,
// so the caller's string_view need not outlive the call. Ranges from the tables aren't applied
// here: a glossiness of 2 is stored as 2.
template <class T> void Material::SetIn(std::vector<Property<T>>& list, std::string_view name, T value) {
    for (auto& p : list) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    list.push_back({std::string(name), value});
}

namespace {

using namespace ShaderProperty;
using ColorProperty = ShaderReads::ColorProperty;
using FloatProperty = ShaderReads::FloatProperty;

// Colour rows hold a name and a starting value. Float rows add the lowest and highest value:
// stripe width starts at 0.5 and ranges from 0.05 to 10.
constexpr ColorProperty kUnlitColors[] = {{kColor, Color(1.f)}};
constexpr ColorProperty kLitColors[] = {{kColor, Color(1.f)},
                                        {kEmissionColor, Color(0.f, 0.f, 0.f, 1.f)},
                                        {kRimColor, Color(0.f, 0.f, 0.f, 1.f)},
                                        {kStripeColor, Color(0.08f, 0.07f, 0.06f, 1.f)}};
// The renderer clamps glossiness to 0..1: a value past an end draws as that end.
// A rim power below 0.5 lights the whole figure; past 16 the rim is gone.
// Stripes under 5 cm shimmer at phone size; a pulse past 10 a second flickers.
constexpr FloatProperty kLitFloats[] = {{kGlossiness, 0.3f, 0.f, 1.f},  {kTopLight, 0.f, 0.f, 1.f},
                                        {kGradient, 0.f, 0.f, 1.f},     {kRimPower, 3.f, 0.5f, 16.f},
                                        {kStripeWidth, 0.5f, 0.05f, 10.f}, {kPulseSpeed, 1.5f, 0.f, 10.f},
                                        {kOutline, 0.f, 0.f, 1.f}};
constexpr std::string_view kLitKeywords[] = {kEmissionKeyword, kHazardKeyword};
constexpr ColorProperty kSkyColors[] = {{kTopColor, Color(0.25f, 0.45f, 0.85f, 1.f)},
                                        {kHorizonColor, Color(0.85f, 0.9f, 0.95f, 1.f)},
                                        {kBottomColor, Color(0.35f, 0.35f, 0.4f, 1.f)},
                                        {kFarColor, Color(0.f)},
                                        {kMidColor, Color(0.f)},
                                        {kNearColor, Color(0.f)},
                                        {kCloudColor, Color(0.f)}};
// The gradient's power (the shipped skies use 1 to 2.2): past these ends
// the sky reads as one flat colour, and 0 is no gradient at all.
// A layer's shape is one of three (SkyLayerShape); the ground is the world
// height the layers stand on.
constexpr FloatProperty kSkyFloats[] = {{kExponent, 1.f, 0.01f, 100.f}, {kFarShape, 0.f, 0.f, 2.f}, {kMidShape, 0.f, 0.f, 2.f},
                                        {kNearShape, 0.f, 0.f, 2.f},    {kGround, -4.f, -1000.f, 1000.f}};
constexpr ColorProperty kParticleColors[] = {{kTintColor, Color(1.f)}};

} // namespace

// The sets are function statics, built once on first use, so the returned reference stays valid
// while the program runs. Both particle kinds share one set.
const ShaderReads& ShaderReadsOf(ShaderKind shader) {
    static const ShaderReads kUnlit{kUnlitColors, {}, {}};
    static const ShaderReads kLit{kLitColors, kLitFloats, kLitKeywords};
    static const ShaderReads kSky{kSkyColors, kSkyFloats, {}};
    static const ShaderReads kParticle{kParticleColors, {}, {}};
    switch (shader) {
    case ShaderKind::Unlit: return kUnlit;
    case ShaderKind::Lit: return kLit;
    case ShaderKind::SkyGradient: return kSky;
    case ShaderKind::ParticleAdditive:
    case ShaderKind::ParticleAlpha: return kParticle;
    }
    // Reached only by a value outside the listed kinds. With no default case, compilers can warn
    // when a new kind isn't handled above.
    return kUnlit;
}

// After this, getters find each property that the shader's table lists: a lit material starts with
// four colours and seven floats, an unlit one with a single colour. Listed keywords are not
// enabled here.
Material::Material(ShaderKind shader, std::string name) : shader_(shader), name_(std::move(name)) {
    const ShaderReads& reads = ShaderReadsOf(shader_);
    for (const ColorProperty& c : reads.colors) SetColor(c.name, c.initial);
    for (const FloatProperty& f : reads.floats) SetFloat(f.name, f.initial);
    if (shader_ == ShaderKind::ParticleAdditive || shader_ == ShaderKind::ParticleAlpha) renderQueue_ = kTransparentQueue;
}

// The copy has its own property lists, so setting a value on it leaves the original alone. An
// instance of an instance gets the suffix twice.
std::shared_ptr<Material> Material::Instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

void Material::SetColor(std::string_view property, Color value) { SetIn(colors_, property, value); }

// A missing property logs an error and gives Color(0.f), which the caller can't tell from a stored
// value of that kind; HasColor or ColorOr suit optional properties and log nothing.
Color Material::GetColor(std::string_view property) const {
    if (const Color* c = FindIn(colors_, property)) return *c;
    Log::Error("material '{}' has no colour property '{}'", name_, property);
    return Color(0.f);
}

bool Material::HasColor(std::string_view property) const { return FindIn(colors_, property) != nullptr; }

Color Material::ColorOr(std::string_view property, Color fallback) const {
    const Color* c = FindIn(colors_, property);
    return c ? *c : fallback;
}

void Material::SetFloat(std::string_view property, float value) { SetIn(floats_, property, value); }

// Follows GetColor: a missing name logs an error on each call and gives 0.
float Material::GetFloat(std::string_view property) const {
    if (const float* f = FindIn(floats_, property)) return *f;
    Log::Error("material '{}' has no float property '{}'", name_, property);
    return 0.f;
}

bool Material::HasFloat(std::string_view property) const { return FindIn(floats_, property) != nullptr; }

float Material::FloatOr(std::string_view property, float fallback) const {
    const float* f = FindIn(floats_, property);
    return f ? *f : fallback;
}

// The check keeps a keyword from being listed twice, however often it is enabled.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

// Does nothing when the keyword isn't enabled.
void Material::DisableKeyword(std::string_view keyword) {
    std::erase(keywords_, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

} // namespace kb
