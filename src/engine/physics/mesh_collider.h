#pragma once
// A static triangle-mesh collider: one of the procedural meshes by name
// ("box", "sphere", "capsule", "cylinder", "plane", "quad"), or its own
// triangle list when no mesh is named. Vertices are in the object's frame and
// scale with it. A mesh collider never joins a body: under one it logs an
// error and stays out of the world.
#include "engine/physics/collider.h"

#include <string>
#include <vector>

namespace kb {

class MeshCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    static void Declare(Declaration<MeshCollider>& d);

    /// A procedural mesh by name.
    void SetMesh(std::string name);
    /// An own triangle list (three indices per triangle); clears the mesh name.
    void SetTriangles(std::vector<Vec3> vertices, std::vector<int> indices);

protected:
    std::optional<ColliderDef> ShapeDef(Vec3 scale) const override;
    bool StaticOnly() const override { return true; }

private:
    std::string mesh_;
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

} // namespace kb
