/*
 * Turns a named library mesh or an own triangle list into the collider definition the physics
 * world is built from. SetMesh and SetTriangles store the source and call ShapeChanged; ShapeDef
 * reads it later, and a name takes precedence over the list. An unknown name or a bad index yields
 * no definition.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/mesh/mesh_library.h"

namespace kb {

void MeshCollider::Declare(Declaration<MeshCollider>& d) {
    d.Inherit<Collider>()
        .Field("mesh", &MeshCollider::mesh_, "a procedural mesh: box, sphere, capsule, cylinder, plane or quad; empty: the triangle list")
        .Names(NameKind::Primitive)
        .Field("vertices", &MeshCollider::vertices_, "the triangle list's corners, in the object's frame")
        .Range(-1e4, 1e4)
        .Field("indices", &MeshCollider::indices_, "three vertex indices per triangle")
        .Range(0, 1e6);
}

void MeshCollider::SetMesh(std::string name) {
    mesh_ = std::move(name);
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<int> indices) {
    // ShapeDef prefers a name to the list, so a name left here would hide the new triangles.
    mesh_.clear();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

std::optional<ColliderDef> MeshCollider::ShapeDef(Vec3 scale) const {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    if (!mesh_.empty()) {
        static const MeshLibrary library;  // the primitives, built once
        const Mesh* mesh = library.Get(library.Find(mesh_));
        if (!mesh) {
            Log::Error("{}: MeshCollider: no mesh named \"{}\"; it stays out of the world", Owner().Name(), mesh_);
            return std::nullopt;
        }
        // The scale is baked into the corners: with scale (2, 1, 1), (1, 1, 0) becomes (2, 1, 0).
        for (const MeshVertex& v : mesh->Vertices()) vertices.push_back(v.position * scale);
        indices = mesh->Indices();
    } else {
        for (Vec3 v : vertices_) vertices.push_back(v * scale);
        for (int i : indices_) {
            // A negative index is caught before the cast to unsigned; with 4 vertices, 0 to 3
            // pass.
            if (i < 0 || size_t(i) >= vertices_.size()) {
                Log::Error("{}: MeshCollider: index {} is outside its {} vertices; it stays out of the world", Owner().Name(), i, vertices_.size());
                return std::nullopt;
            }
            indices.push_back(uint32_t(i));
        }
    }
    return ColliderDef::Mesh(std::move(vertices), std::move(indices));
}

} // namespace kb
