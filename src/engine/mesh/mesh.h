#pragma once
// Triangle meshes: the primitives built in code, and the models read from
// .glb files (GlbFile). Sizes of the primitives follow
// the usual primitive conventions so level designers can think in unit
// shapes: a 1 m box and sphere, a 2 m tall capsule and cylinder of 1 m
// diameter, a 10 m ground plane facing +y and a 1 m quad facing -z (towards
// a camera that looks along +z).
//
// Front faces wind counter-clockwise on screen. In the game's left-handed
// frame that means cross(b - a, c - a) points away from the viewer, i.e.
// against the face normal; AddTriangle enforces it so builders can list
// corners in any order.
#include "engine/math/rotation.h"

#include <cstdint>
#include <vector>

namespace kb {

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec4 color{1.f};   ///< multiplies the material's colour; the primitives are white
};

class Mesh {
public:
    static Mesh Box();
    static Mesh Sphere(int segments = 24, int rings = 16);
    static Mesh Capsule(int segments = 24, int capRings = 8);
    static Mesh Cylinder(int segments = 24);
    static Mesh Plane(int divisions = 10);
    static Mesh Quad();

    /// Appends a vertex and returns its index.
    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec4 color = Vec4(1.f));
    /// Appends a triangle, reordering it so it faces along its vertices' normals.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    Vec3 BoundsMin() const { return boundsMin_; }
    Vec3 BoundsMax() const { return boundsMax_; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    Vec3 boundsMin_{0.f};
    Vec3 boundsMax_{0.f};
};

} // namespace kb
