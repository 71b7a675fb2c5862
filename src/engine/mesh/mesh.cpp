/*
 * Builds indexed triangle meshes. AddVertex and AddTriangle are the only writers of the vertex
 * list, index list and bounds, and the shape builders are made from them. A builder adds vertices
 * with outward normals first and then joins them by index, leaving the winding to AddTriangle.
 * Sphere and Capsule differ only in the rings they pass to AddLatLong.
 */
#include "engine/mesh/mesh.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace kb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A band of latitude rings around the y axis: each ring is (polar angle, y
// offset of its centre). Spheres use one centre, capsules two.
void AddLatLong(Mesh& mesh, const std::vector<std::pair<float, float>>& rings, int segments, float radius) {
    // The rings may be appended to a mesh that already has vertices, so indices start from here.
    const auto first = static_cast<uint32_t>(mesh.Vertices().size());
    for (const auto& [theta, yOffset] : rings) {
        // Each ring has segments + 1 vertices: the last repeats the position of the first, so the
        // final column joins up without wrapping its indices.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // Theta runs from 0 at +y to pi at -y, which makes n a unit vector and usable as the
            // normal.
            Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            mesh.AddVertex(n * radius + Vec3(0.f, yOffset, 0.f), n);
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b are neighbours on one ring, c and d lie below them on the next. With 24
            // segments the stride is 25, so ring 1, segment 2 gives 27, 28, 52 and 53.
            uint32_t a = first + r * stride + s;
            uint32_t b = a + 1;
            uint32_t c = a + stride;
            uint32_t d = c + 1;
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(b, d, c);
        }
    }
}

// Returns rings + 1 entries from pole to pole: with 16, entry 8 is the equator at pi / 2. `rings`
// is a divisor and must be above 0.
std::vector<std::pair<float, float>> SphereRings(int rings) {
    std::vector<std::pair<float, float>> out;
    for (int r = 0; r <= rings; ++r) out.emplace_back(kPi * static_cast<float>(r) / static_cast<float>(rings), 0.f);
    return out;
}

} // namespace

uint32_t Mesh::AddVertex(Vec3 position, Vec3 normal, Vec4 color) {
    if (vertices_.empty()) {
        // The first vertex sets both bounds. Growing them from their zero default would keep the
        // origin inside the box: a mesh spanning x 5 to 6 would report a minimum of 0.
        boundsMin_ = boundsMax_ = position;
    } else {
        boundsMin_ = glm::min(boundsMin_, position);
        boundsMax_ = glm::max(boundsMax_, position);
    }
    vertices_.push_back({position, normal, color});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

// The three vertices must already be in the mesh; the indices are not checked.
void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = vertices_[a].position;
    // The cross product's length is twice the area. Its square is tested below, so lengths under
    // 1e-7 are skipped.
    Vec3 face = glm::cross(vertices_[b].position - pa, vertices_[c].position - pa);
    // Poles of latitude grids give zero-area triangles; they draw nothing.
    if (glm::dot(face, face) < 1e-14f) return;
    // The sum points to the side the three normals agree on, and its length does not matter for
    // the sign test.
    Vec3 normal = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
    // A positive dot product means the order is the wrong way round for the winding rule, and
    // swapping two corners reverses it.
    if (glm::dot(face, normal) > 0.f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces could
// hold only one normal. For axis 0, u runs along y and v along z.
Mesh Mesh::Box() {
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.f, 1.f}) {
            Vec3 n(0.f), u(0.f), v(0.f);
            n[axis] = sign;
            u[(axis + 1) % 3] = 1.f;
            v[(axis + 2) % 3] = 1.f;
            Vec3 centre = n * 0.5f;
            uint32_t i0 = mesh.AddVertex(centre - u * 0.5f - v * 0.5f, n);
            uint32_t i1 = mesh.AddVertex(centre + u * 0.5f - v * 0.5f, n);
            uint32_t i2 = mesh.AddVertex(centre + u * 0.5f + v * 0.5f, n);
            uint32_t i3 = mesh.AddVertex(centre - u * 0.5f + v * 0.5f, n);
            mesh.AddTriangle(i0, i1, i2);
            mesh.AddTriangle(i0, i2, i3);
        }
    }
    return mesh;
}

Mesh Mesh::Sphere(int segments, int rings) {
    Mesh mesh;
    AddLatLong(mesh, SphereRings(rings), segments, 0.5f);
    return mesh;
}

// Two half spheres, centred at y = 0.5 and y = -0.5. The equator is listed once for each centre,
// and the band between those two rings is the straight side: with 8 cap rings they are entries 8
// and 9 of 18.
Mesh Mesh::Capsule(int segments, int capRings) {
    Mesh mesh;
    std::vector<std::pair<float, float>> rings;
    for (int r = 0; r <= capRings; ++r) rings.emplace_back(0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings), 0.5f);
    for (int r = 0; r <= capRings; ++r) rings.emplace_back(0.5f * kPi * (1.f + static_cast<float>(r) / static_cast<float>(capRings)), -0.5f);
    AddLatLong(mesh, rings, segments, 0.5f);
    return mesh;
}

// Caps and side have separate rims, since their normals meet at a right angle.
Mesh Mesh::Cylinder(int segments) {
    Mesh mesh;
    for (float y : {-1.f, 1.f}) {
        uint32_t centre = mesh.AddVertex(Vec3(0.f, y, 0.f), Vec3(0.f, y, 0.f));
        uint32_t first = centre + 1;
        for (int s = 0; s < segments; ++s) {
            float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            mesh.AddVertex(Vec3(0.5f * std::cos(phi), y, 0.5f * std::sin(phi)), Vec3(0.f, y, 0.f));
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // The modulo closes the fan: with 24 segments the last triangle uses rim vertices 23
            // and 0.
            mesh.AddTriangle(centre, first + s, first + (s + 1) % static_cast<uint32_t>(segments));
        }
    }
    const auto first = static_cast<uint32_t>(mesh.Vertices().size());
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 n(std::cos(phi), 0.f, std::sin(phi));
        mesh.AddVertex(Vec3(0.5f * n.x, -1.f, 0.5f * n.z), n);
        mesh.AddVertex(Vec3(0.5f * n.x, 1.f, 0.5f * n.z), n);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Side vertices come in bottom and top pairs, so a is a bottom one, a + 1 the top above
        // it, and a + 2 and a + 3 the next pair.
        uint32_t a = first + 2 * s;
        mesh.AddTriangle(a, a + 1, a + 2);
        mesh.AddTriangle(a + 1, a + 3, a + 2);
    }
    return mesh;
}

// The size stays 10 whatever the divisions, which set only the density: the default 10 gives 121
// vertices one unit apart and 200 triangles.
Mesh Mesh::Plane(int divisions) {
    Mesh mesh;
    const Vec3 up(0.f, 1.f, 0.f);
    const auto stride = static_cast<uint32_t>(divisions + 1);
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            float fx = -5.f + 10.f * static_cast<float>(x) / static_cast<float>(divisions);
            float fz = -5.f + 10.f * static_cast<float>(z) / static_cast<float>(divisions);
            mesh.AddVertex(Vec3(fx, 0.f, fz), up);
        }
    }
    for (uint32_t z = 0; z < static_cast<uint32_t>(divisions); ++z) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(divisions); ++x) {
            uint32_t a = z * stride + x;
            mesh.AddTriangle(a, a + 1, a + stride);
            mesh.AddTriangle(a + 1, a + stride + 1, a + stride);
        }
    }
    return mesh;
}

// Here the listed order already fits: cross(b - a, c - a) is (0, 0, 1), against the normal (0, 0,
// -1), so AddTriangle swaps nothing.
Mesh Mesh::Quad() {
    Mesh mesh;
    const Vec3 n(0.f, 0.f, -1.f);
    uint32_t a = mesh.AddVertex(Vec3(-0.5f, -0.5f, 0.f), n);
    uint32_t b = mesh.AddVertex(Vec3(0.5f, -0.5f, 0.f), n);
    uint32_t c = mesh.AddVertex(Vec3(0.5f, 0.5f, 0.f), n);
    uint32_t d = mesh.AddVertex(Vec3(-0.5f, 0.5f, 0.f), n);
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
    return mesh;
}

} // namespace kb
