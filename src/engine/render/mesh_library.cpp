/*
 * Stores meshes under names and hands out ids that are the entry's index plus one, so a default
 * MeshId can mean no mesh. Add appends at the end and leaves earlier entries in place, so ids
 * already given keep their meaning.
 */
#include "engine/render/mesh_library.h"

#include "engine/core/log.h"

namespace kb {

MeshLibrary::MeshLibrary() {
    Add("box", Mesh::Box());
    Add("sphere", Mesh::Sphere());
    Add("capsule", Mesh::Capsule());
    Add("cylinder", Mesh::Cylinder());
    Add("plane", Mesh::Plane());
    Add("quad", Mesh::Quad());
}

MeshId MeshLibrary::Add(std::string name, Mesh mesh) {
    if (name.empty()) {
        Log::Error("mesh library: a mesh needs a name");
        return {};
    }
    if (Find(name)) {
        Log::Error("mesh library: a mesh named '{}' already exists", name);
        return {};
    }
    entries_.push_back({std::move(name), std::move(mesh)});
    // The size after the append is the new index plus one: box gets id 1 and quad gets id 6.
    return MeshId{static_cast<uint32_t>(entries_.size())};
}

MeshId MeshLibrary::Find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return MeshId{static_cast<uint32_t>(i + 1)};
    }
    return {};
}

const Mesh* MeshLibrary::Get(MeshId id) const {
    // With six meshes, id 7 gives null instead of reading past the end.
    if (!id || id.value > entries_.size()) return nullptr;
    return &entries_[id.value - 1].mesh;
}

} // namespace kb
