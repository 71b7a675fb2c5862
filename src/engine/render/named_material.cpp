/*
 * Caches the material behind a component's name field. Resolve compares the name passed in with
 * the cached one, starts over through Bind if they differ, and asks the owner's scene for its
 * library until a material is found.
 */
#include "engine/render/named_material.h"

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/material_library.h"

namespace kb {

const std::shared_ptr<Material>& NamedMaterial::Resolve(const std::string& name, const Behaviour& user, bool required) {
    if (name != name_) Bind(name, nullptr);
    // A material once found is returned without asking the library again, so replacing it there
    // goes unnoticed while the name stays the same.
    if (material_ || (name_.empty() && !required)) return material_;
    MaterialLibrary* library = user.Owner().GetScene() ? MaterialLibrary::Of(*user.Owner().GetScene()) : nullptr;
    if (library && !name_.empty()) material_ = library->Find(name_);
    if (!material_ && !reported_) {
        reported_ = true;
        if (name_.empty())
            Log::Error("{} on '{}' names no material", user.Type().name, user.Owner().Name());
        else if (!library)
            Log::Error("{} on '{}': no material library to find '{}' in", user.Type().name, user.Owner().Name(), name_);
        else
            Log::Error("{} on '{}': the material library has no material '{}'", user.Type().name, user.Owner().Name(), name_);
    }
    return material_;
}

void NamedMaterial::Bind(std::string name, std::shared_ptr<Material> material) {
    name_ = std::move(name);
    material_ = std::move(material);
    // A new binding may report its own failure once.
    reported_ = false;
}

} // namespace kb
