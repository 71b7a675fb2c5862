#pragma once
// The meshes a renderer can draw, addressed by MeshId. The six primitives
// are always present under fixed ids and names ("box", "sphere", "capsule",
// "cylinder", "plane", "quad"), so content can name them and code can use
// the constants. Meshes never change once added: a renderer uploads each id
// once.
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_id.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb {

class MeshLibrary {
public:
    static constexpr MeshId kBox{1};
    static constexpr MeshId kSphere{2};
    static constexpr MeshId kCapsule{3};
    static constexpr MeshId kCylinder{4};
    static constexpr MeshId kPlane{5};
    static constexpr MeshId kQuad{6};

    MeshLibrary();

    /// The fixed name of a primitive's id ("box" for kBox), empty for other ids.
    static std::string_view PrimitiveName(MeshId id);
    /// The primitives' names, sorted: what content may name.
    static const std::vector<std::string>& PrimitiveNames();

    /// Adds a mesh under a name; an empty or taken name fails with an error
    /// line and returns no mesh.
    MeshId Add(std::string name, Mesh mesh);
    /// The mesh with that name, or no mesh.
    MeshId Find(std::string_view name) const;
    /// The mesh behind an id, or null for none or an unknown id.
    const Mesh* Get(MeshId id) const;
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        Mesh mesh;
    };
    std::vector<Entry> entries_;
};

} // namespace kb
