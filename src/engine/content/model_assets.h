#pragma once
// The game's models: every content/meshes/*.glb, named by its stem, read
// once as the content loads (GlbFile). Content names a model as it names a
// primitive (`mesh: hero_torso`); the game adds the models that read to
// its renderer's MeshLibrary. A file that does not read gives no model and
// keeps its fault, which becomes a fault of every field that names it, at
// that field's place: the content's author looks there first.
#include "engine/mesh/mesh.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class ModelAssets {
public:
    ModelAssets();

    /// Reads every .glb of `contentDir`/meshes (no folder: no models).
    void AddDirectory(const std::filesystem::path& contentDir);
    /// Adds one model's file; `file` is how faults name it.
    void Add(const std::string& name, const std::filesystem::path& file);

    /// Every name content may give a mesh: the primitives and every model
    /// file (faulty ones too, so naming one says what is wrong with it), sorted.
    const std::vector<std::string>& MeshNames() const { return names_; }
    /// Why the named model file does not read ("meshes/x.glb: ..."), or nothing.
    std::optional<std::string> FaultOf(std::string_view name) const;
    /// The models that read, by name.
    const std::map<std::string, Mesh, std::less<>>& Models() const { return models_; }

private:
    std::vector<std::string> names_;
    std::map<std::string, Mesh, std::less<>> models_;
    std::map<std::string, std::string, std::less<>> faults_;
};

} // namespace kb
