#pragma once
// The run's shared materials by name: what a MeshRenderer's `material` and
// a RenderEnvironment's `skyMaterial` name. Every renderer naming one draws
// the same Material object, so changing it changes them all; a renderer
// that must change alone takes its own copy (MeshRenderer::GetMaterial).
//
// A scene's components look names up in the library that serves the
// scene (Serve); the App owns the run's library and serves its scene.
#include "engine/renderer/material_settings.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kb {

class Scene;

class MaterialLibrary {
public:
    MaterialLibrary() = default;
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    /// Makes this the library `scene`'s components find names in; it must
    /// outlive the scene.
    void Serve(const Scene& scene);
    /// The library serving `scene`, or null.
    static MaterialLibrary* Of(const Scene& scene);

    /// Builds a material from `settings` and keeps it under its name. An
    /// empty or taken name fails with one error line and returns null.
    std::shared_ptr<Material> Add(const MaterialSettings& settings);
    /// As Add, in place of a material of the same name (a content reload):
    /// renderers that hold the old one keep it until they look the name up again.
    std::shared_ptr<Material> Replace(const MaterialSettings& settings);
    /// The material with that name, or null.
    std::shared_ptr<Material> Find(std::string_view name) const;
    std::size_t Count() const { return materials_.size(); }

private:
    std::vector<std::shared_ptr<Material>> materials_;
};

} // namespace kb
