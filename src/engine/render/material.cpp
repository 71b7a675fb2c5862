/*
 * Stores a material's colours, floats and keywords by name in short lists that are searched from
 * the front. The constructor fills in the properties of its shader kind; later sets overwrite a
 * name or append it. Colours and floats are kept apart, so one name can exist as both. GetColor
 * and GetFloat log an error for a missing name, while ColorOr and FloatOr quietly return the
 * caller's fallback.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

#include <algorithm>

namespace kb {

// The pointer leads into the list itself, so it holds only until a property is appended, which may
// move the storage. Null means the name is absent.
template <class T> const T* Material::FindIn(const std::vector<Property<T>>& list, std::string_view name) {
    for (const auto& p : list) {
        if (p.name == name) return &p.value;
    }
    return nullptr;
}

// Overwriting in place keeps each name in a list once, so FindIn's first match is the only one. An
// unknown name is not refused: a misspelt one becomes a new property.
template <class T> void Material::SetIn(std::vector<Property<T>>& list, std::string_view name, T value) {
    for (auto& p : list) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    list.push_back({std::string(name), value});
}

Material::Material(ShaderKind shader, std::string name) : shader_(shader), name_(std::move(name)) {
    switch (shader_) {
    case ShaderKind::Unlit:
        SetColor("_Color", Color(1.f));
        break;
    case ShaderKind::Lit:
        SetColor("_Color", Color(1.f));
        SetColor("_EmissionColor", Color(0.f, 0.f, 0.f, 1.f));
        SetFloat("_Glossiness", 0.3f);
        break;
    case ShaderKind::SkyGradient:
        SetColor("_TopColor", Color(0.25f, 0.45f, 0.85f, 1.f));
        SetColor("_HorizonColor", Color(0.85f, 0.9f, 0.95f, 1.f));
        SetColor("_BottomColor", Color(0.35f, 0.35f, 0.4f, 1.f));
        SetFloat("_Exponent", 1.f);
        break;
    case ShaderKind::ParticleAdditive:
    case ShaderKind::ParticleAlpha:
        SetColor("_TintColor", Color(1.f));
        // Only the two particle kinds change the queue here; the others keep the class default.
        renderQueue_ = kTransparentQueue;
        break;
    }
}

// Copies the properties and keywords, so changing the instance leaves this material as it was. The
// suffix is added each time: an instance of "Rock (Instance)" is named "Rock (Instance)
// (Instance)".
std::shared_ptr<Material> Material::Instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

void Material::SetColor(std::string_view property, Color value) { SetIn(colors_, property, value); }

Color Material::GetColor(std::string_view property) const {
    if (const Color* c = FindIn(colors_, property)) return *c;
    Log::Error("material '{}' has no colour property '{}'", name_, property);
    // Every channel is 0, alpha included, so callers get a usable value after the error is logged.
    return Color(0.f);
}

bool Material::HasColor(std::string_view property) const { return FindIn(colors_, property) != nullptr; }

Color Material::ColorOr(std::string_view property, Color fallback) const {
    const Color* c = FindIn(colors_, property);
    return c ? *c : fallback;
}

void Material::SetFloat(std::string_view property, float value) { SetIn(floats_, property, value); }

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

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps each keyword in the list at most once, however often it is enabled.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Disabling a keyword that is not enabled changes nothing.
    std::erase(keywords_, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

} // namespace kb
