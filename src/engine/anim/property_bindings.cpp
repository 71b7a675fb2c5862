/*
 * Keeps a table of named read and write functions, checked when added and searched by name.
 */
#include "engine/anim/property_bindings.h"

#include "engine/core/log.h"

namespace kb {

// Built on the first call, so it exists whenever a module registers.
PropertyBindings& PropertyBindings::Get() {
    static PropertyBindings table;
    return table;
}

void PropertyBindings::Add(PropertyBinding binding) {
    // The limit of 4 is the size of the Values array.
    if (binding.name.empty() || !binding.read || !binding.write || binding.components < 1 || binding.components > 4) {
        Log::Error("animated property \"{}\": a binding needs a name, a read, a write and 1 to 4 components",
                   binding.name);
        return;
    }
    for (auto& b : bindings_)
        if (b->name == binding.name) {
            *b = std::move(binding);
            return;
        }
    bindings_.push_back(std::make_unique<PropertyBinding>(std::move(binding)));
}

// A linear scan, null if absent; playback calls it while binding, not for each sample.
const PropertyBinding* PropertyBindings::Find(std::string_view name) const {
    for (const auto& b : bindings_)
        if (b->name == name) return b.get();
    return nullptr;
}

} // namespace kb
