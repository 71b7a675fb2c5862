/*
 * Keeps shared materials by name and ties a library to the scenes it serves. Serve leaves a
 * pointer to the library in the scene's part, where Of reads it back. Names stay unique because
 * Add refuses a taken one, and Find is a linear scan that relies on this.
 */
#include "engine/render/material_library.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace kb {

namespace {
struct ServedBy {
    MaterialLibrary* library = nullptr;
};
} // namespace

void MaterialLibrary::Serve(const Scene& scene) { scene.Part<ServedBy>().library = this; }

MaterialLibrary* MaterialLibrary::Of(const Scene& scene) { return scene.Part<ServedBy>().library; }

std::shared_ptr<Material> MaterialLibrary::Add(const MaterialSettings& settings) {
    if (settings.name.empty()) {
        Log::Error("material library: a material needs a name");
        return nullptr;
    }
    if (Find(settings.name)) {
        Log::Error("material library: a material named '{}' already exists", settings.name);
        return nullptr;
    }
    auto material = std::make_shared<Material>(settings.shader, settings.name);
    for (const auto& c : settings.colors) material->SetColor(c.name, c.value);
    for (const auto& f : settings.floats) material->SetFloat(f.name, f.value);
    for (const auto& k : settings.keywords) material->EnableKeyword(k);
    // A negative queue leaves the one the material was constructed with.
    if (settings.renderQueue >= 0) material->SetRenderQueue(settings.renderQueue);
    materials_.push_back(material);
    return material;
}

std::shared_ptr<Material> MaterialLibrary::Replace(const MaterialSettings& settings) {
    // The old entry must go first, or Add would refuse the name as taken. Erasing drops just the
    // library's reference, so renderers holding the old material keep it alive.
    std::erase_if(materials_, [&](const std::shared_ptr<Material>& m) { return m->Name() == settings.name; });
    return Add(settings);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    for (const auto& m : materials_)
        if (m->Name() == name) return m;
    return nullptr;
}

} // namespace kb
