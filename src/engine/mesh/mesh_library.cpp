/*
 * Keeps named meshes in one growing list, where an id is the position plus one, so 0 stays free
 * for no mesh. Entries are never removed or reordered, so an id keeps naming the same mesh. The
 * constructor fills the first six places with the primitives.
 */
#include "engine/mesh/mesh_library.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>

namespace kb {

namespace {
// In id order: kBox is 1.
constexpr std::array<std::string_view, 6> kPrimitiveNames = {"box", "sphere", "capsule", "cylinder", "plane", "quad"};
} // namespace

// The order of these calls must match the id constants and kPrimitiveNames: ids come from the
// list's length, so the quad, added sixth, gets 6.
MeshLibrary::MeshLibrary() {
    Add(std::string(PrimitiveName(kBox)), Mesh::Box());
    Add(std::string(PrimitiveName(kSphere)), Mesh::Sphere());
    Add(std::string(PrimitiveName(kCapsule)), Mesh::Capsule());
    Add(std::string(PrimitiveName(kCylinder)), Mesh::Cylinder());
    Add(std::string(PrimitiveName(kPlane)), Mesh::Plane());
    Add(std::string(PrimitiveName(kQuad)), Mesh::Quad());
}

std::string_view MeshLibrary::PrimitiveName(MeshId id) {
    return id && id.value <= kPrimitiveNames.size() ? kPrimitiveNames[id.value - 1] : std::string_view();
}

const std::vector<std::string>& MeshLibrary::PrimitiveNames() {
    static const std::vector<std::string> names = [] {
        // A copy is sorted, since kPrimitiveNames itself must stay in id order.
        std::vector<std::string> n(kPrimitiveNames.begin(), kPrimitiveNames.end());
        std::sort(n.begin(), n.end());
        return n;
    }();
    return names;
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
    return MeshId{static_cast<uint32_t>(entries_.size())};
}

MeshId MeshLibrary::Find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return MeshId{static_cast<uint32_t>(i + 1)};
    }
    return {};
}

// The pointer leads into entries_, so a later Add can invalidate it.
const Mesh* MeshLibrary::Get(MeshId id) const {
    if (!id || id.value > entries_.size()) return nullptr;
    return &entries_[id.value - 1].mesh;
}

} // namespace kb
