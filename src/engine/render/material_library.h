#pragma once
// The run's shared materials by name: what a MeshRenderer's `material` and
// a RenderEnvironment's `skyMaterial` name. Every renderer naming one draws
// the same Material object, so changing it changes them all; a renderer
// that must change alone takes its own copy (MeshRenderer::GetMaterial).
//
// Like Scene, the library made last is the current one (Current), which is
// where scene components look names up; the App owns the run's library.
#include "engine/renderer/material_settings.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kb {

class MaterialLibrary {
public:
    MaterialLibrary();
    ~MaterialLibrary();
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    /// The library made last, or null once that one is gone.
    static MaterialLibrary* Current() { return current_; }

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
    static MaterialLibrary* current_;
    std::vector<std::shared_ptr<Material>> materials_;
};

} // namespace kb
