#pragma once
// A shared material named by a component's field, looked up in the current
// MaterialLibrary. The lookup is cached while the name stays the same; an
// unknown name is looked up again on every call (so a material the loader
// adds later is found) but reported only once.
#include "engine/renderer/material.h"

#include <memory>
#include <string>

namespace kb {

class Behaviour;

class NamedMaterial {
public:
    /// The material called `name`, or null. An unknown name, and an empty
    /// one when `required`, logs one error line naming `user`.
    const std::shared_ptr<Material>& Resolve(const std::string& name, const Behaviour& user, bool required);
    /// Ties `name` to a material given in code, without asking the library.
    void Bind(std::string name, std::shared_ptr<Material> material);

private:
    std::string name_;
    std::shared_ptr<Material> material_;
    bool reported_ = false;
};

} // namespace kb
