/*
 * Builds stored hierarchies whose objects have a null scene, so they never wake; every path keeps
 * the root at the front of objects_.
 */
#include "engine/core/template.h"

#include "engine/core/object_copier.h"

namespace kb {

Template::Template(std::string name) : name_(std::move(name)) {
    objects_.push_back(std::make_unique<SceneObject>(table_, nullptr, name_));
}

Template::~Template() = default;

SceneObject& Template::CreateObject(std::string name, SceneObject* parent) {
    auto& obj = *objects_.emplace_back(std::make_unique<SceneObject>(table_, nullptr, std::move(name)));
    obj.GetTransform().SetParent(&(parent ? *parent : Root()).GetTransform(), false);
    return obj;
}

} // namespace kb

namespace kb {

SceneObject& Template::AddCopy(const SceneObject& source, SceneObject* parent) {
    auto copies = ObjectCopier::Copy(source, table_, nullptr);
    // Stays valid after the loop below, which moves ownership and not the objects.
    SceneObject& root = *copies.front();
    root.GetTransform().SetParent(&(parent ? *parent : Root()).GetTransform(), false);
    for (auto& c : copies) objects_.push_back(std::move(c));
    return root;
}

void Template::CopyFrom(const SceneObject& source) {
    // The old objects die only once the copy is complete; earlier references to them, Root()
    // included, then dangle.
    objects_ = ObjectCopier::Copy(source, table_, nullptr);
}

} // namespace kb
