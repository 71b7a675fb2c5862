#pragma once
// Copies a hierarchy of scene objects with their behaviours. Field values
// are copied through each type's declaration; references that point inside
// the copied hierarchy are remapped to the copy, all others are kept.
#include <memory>
#include <span>
#include <vector>

namespace kb {

class ObjectTable;
class Scene;
class SceneObject;

class ObjectCopier {
public:
    /// New objects in `table` for `scene` (null: template objects), root first, then
    /// depth first. They are linked to each other but not yet to a parent,
    /// not adopted by the scene and not awake.
    static std::vector<std::unique_ptr<SceneObject>> Copy(const SceneObject& source, ObjectTable& table, Scene* scene);
    /// Copies several hierarchies at once, so references from one to
    /// another are remapped too (the roots of a scene file). Each root is
    /// followed by its descendants, depth first.
    static std::vector<std::unique_ptr<SceneObject>> Copy(std::span<const SceneObject* const> sources, ObjectTable& table, Scene* scene);
    /// The same, appended to `out`, whose room a caller may keep between copies.
    static void CopyInto(const SceneObject& source, ObjectTable& table, Scene* scene, std::vector<std::unique_ptr<SceneObject>>& out);
    static void CopyInto(std::span<const SceneObject* const> sources, ObjectTable& table, Scene* scene, std::vector<std::unique_ptr<SceneObject>>& out);
};

} // namespace kb
