#pragma once
// A scene file read into a stored hierarchy: settings, not live objects.
// Instantiate copies its objects into a live scene as that scene's roots,
// with references between them remapped and nothing awake before every
// object is there.
//
// A scene file (content/scenes/NAME.yaml, the scene is named NAME):
//
//   objects:        # the scene's root objects, each an object entry
//     - name: Main Camera      # (see object_reader.h for the keys)
//       position: [0, 1, -10]
//     - template: warning_light
#include "engine/content/object_reader.h"
#include "engine/core/template.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Scene;

class StoredScene {
public:
    explicit StoredScene(std::string name);

    /// Reads a scene file's text; null when it has faults (all in `out`).
    static std::unique_ptr<StoredScene> Read(std::string_view text, std::string name, const std::string& file,
                                             const ReadEnvironment& env, Diagnostics& out);

    const std::string& Name() const { return objects_.Name(); }
    /// The scene's root objects, in file order.
    std::vector<const SceneObject*> Roots() const;
    /// Copies the objects into `scene` as roots; returns the copies.
    std::vector<SceneObject*> Instantiate(Scene& scene) const;

private:
    Template objects_; ///< the roots are the children of its root, which is never copied
};

} // namespace kb
