/*
 * Checks that the built-in primitives have the expected bounds, unit normals and outward winding,
 * and that the library hands out ids and refuses bad names. The parameterised test runs once per
 * row of the case table, each time with a library of its own, and goes from the name to the id to
 * the mesh. The last test adds a mesh and reads the library's complaints back through a log sink.
 */
#include "engine/core/log.h"
#include "engine/mesh/mesh_library.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

struct PrimitiveCase {
    const char* name;
    MeshId id;
    Vec3 min, max;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasItsSizeUnitNormalsAndFrontFacesOutwards) {
    const PrimitiveCase& c = GetParam();
    MeshLibrary library;
    EXPECT_EQ(library.Find(c.name), c.id);
    const Mesh* mesh = library.Get(c.id);
    ASSERT_NE(mesh, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh->BoundsMin()[i], c.min[i], 1e-5f) << c.name << " axis " << i;
        EXPECT_NEAR(mesh->BoundsMax()[i], c.max[i], 1e-5f) << c.name << " axis " << i;
    }
    // An empty index list would let the triangle loop pass without checking a thing, and a count
    // that is not a multiple of 3 would make idx[t + 2] read past the end.
    ASSERT_FALSE(mesh->Indices().empty());
    ASSERT_EQ(mesh->Indices().size() % 3, 0u);
    Vec3 centre = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
    for (const MeshVertex& v : mesh->Vertices()) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-5f);
    const auto& idx = mesh->Indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const MeshVertex& a = mesh->Vertices()[idx[t]];
        const MeshVertex& b = mesh->Vertices()[idx[t + 1]];
        const MeshVertex& cc = mesh->Vertices()[idx[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, cc.position - a.position);
        // Just the sign of the dot products matters, so the three normals are summed without
        // averaging.
        Vec3 normal = a.normal + b.normal + cc.normal;
        // Counter-clockwise on screen in a left-handed frame: the cross product points into the surface.
        ASSERT_LT(glm::dot(face, normal), 0.f) << c.name << " triangle " << t / 3;
        // Closed shapes: each face's normal points away from the middle.
        if (std::string(c.name) != "plane" && std::string(c.name) != "quad") {
            Vec3 middle = (a.position + b.position + cc.position) / 3.f;
            ASSERT_GE(glm::dot(normal, middle - centre), -1e-5f) << c.name << " triangle " << t / 3;
        }
    }
}

// The lambda turns the row's name into the test's name; GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{"box", MeshLibrary::kBox, Vec3(-0.5f), Vec3(0.5f)},
                                           PrimitiveCase{"sphere", MeshLibrary::kSphere, Vec3(-0.5f), Vec3(0.5f)},
                                           PrimitiveCase{"capsule", MeshLibrary::kCapsule, Vec3(-0.5f, -1.f, -0.5f), Vec3(0.5f, 1.f, 0.5f)},
                                           PrimitiveCase{"cylinder", MeshLibrary::kCylinder, Vec3(-0.5f, -1.f, -0.5f), Vec3(0.5f, 1.f, 0.5f)},
                                           PrimitiveCase{"plane", MeshLibrary::kPlane, Vec3(-5.f, 0.f, -5.f), Vec3(5.f, 0.f, 5.f)},
                                           PrimitiveCase{"quad", MeshLibrary::kQuad, Vec3(-0.5f, -0.5f, 0.f), Vec3(0.5f, 0.5f, 0.f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshLibrary, AddsNamedMeshesAndRefusesBadNames) {
    MeshLibrary library;
    std::string errors;
    // The lambda writes to errors, which is declared first and so outlives the sink.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors += std::string(text) + "\n";
    });
    MeshId wedge = library.Add("wedge", Mesh::Box());
    // Six primitives are in the library from the start, so the first mesh added takes id 7 and
    // makes the count 7.
    EXPECT_EQ(wedge.value, 7u);
    EXPECT_EQ(library.Find("wedge"), wedge);
    EXPECT_EQ(library.Count(), 7u);

    EXPECT_FALSE(library.Add("box", Mesh::Box()));
    EXPECT_NE(errors.find("'box' already exists"), std::string::npos) << errors;
    EXPECT_FALSE(library.Add("", Mesh::Box()));
    EXPECT_EQ(library.Count(), 7u);

    EXPECT_FALSE(library.Find("teapot"));
    EXPECT_EQ(library.Get(MeshId{}), nullptr);
    EXPECT_EQ(library.Get(MeshId{99}), nullptr);
}

} // namespace
} // namespace kb
