#pragma once
// A stored hierarchy of scene objects: settings, not live objects. Its
// objects are never awake; copying it into a scene creates the live ones.
// References inside a template point at its own objects and are remapped to
// the copy's objects by the copier.
#include "engine/core/scene_object.h"

#include <memory>
#include <string>

namespace kb {

class Template {
public:
    explicit Template(std::string name);
    ~Template();

    const std::string& Name() const { return name_; }
    SceneObject& Root() { return *objects_.front(); }
    const SceneObject& Root() const { return *objects_.front(); }
    /// A new object of the template, under `parent` (the root when null).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// A copy of `source` (a template's or a live hierarchy) under `parent`
    /// (the root when null); used to nest one template in another.
    SceneObject& AddCopy(const SceneObject& source, SceneObject* parent = nullptr);
    /// Replaces every object with a copy of `source`, which becomes the
    /// root (a template that is a variant of another).
    void CopyFrom(const SceneObject& source);

private:
    std::string name_;
    ObjectTable table_; ///< the handles of its objects; outlives them
    std::vector<std::unique_ptr<SceneObject>> objects_; ///< root first, then creation order
};

} // namespace kb
