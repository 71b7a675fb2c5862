// Models read from .glb files: what a good file gives, and a table of
// broken files, each refused with one line that says what is wrong.
#include "engine/mesh/glb_builder.h"
#include "engine/mesh/glb_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace kb {
namespace {

using test::GlbBuilder;

// Takes the quad through colours, a node translation and the change of axes. The translation is
// added to the JSON after Document has built it, while the binary part stays that of the plain
// quad.
TEST(GlbFile, ReadsTrianglesWithColoursTurnedIntoTheGamesFrame) {
    GlbBuilder b = GlbBuilder::Quad();
    // Two red vertices, then two blue ones, so a shifted or misread colour would show at vertex 0
    // or 3.
    b.colors = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    nlohmann::json doc = b.Document();
    doc["nodes"][0]["translation"] = {0.0, 2.0, 3.0};
    GlbFile::Result r = GlbFile::Read(GlbBuilder::Write(doc, b.Blob()));
    ASSERT_TRUE(r.mesh) << r.fault;
    const Mesh& m = *r.mesh;
    ASSERT_EQ(m.Vertices().size(), 4u);
    ASSERT_EQ(m.Indices().size(), 6u);
    // The node's move applies; glTF's +z (towards the viewer) is the game's -z.
    EXPECT_EQ(m.Vertices()[0].position, Vec3(-1, 1, -3));
    // Normals take the flip of z but not the node's translation.
    EXPECT_EQ(m.Vertices()[0].normal, Vec3(0, 0, -1));
    EXPECT_EQ(m.Vertices()[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.Vertices()[3].color, Vec4(0, 0, 1, 1));
    EXPECT_EQ(m.BoundsMin(), Vec3(-1, 1, -3));
    EXPECT_EQ(m.BoundsMax(), Vec3(1, 3, -3));
    // Front faces wind as the primitives' do: the cross product points against the normal.
    const auto& v = m.Vertices();
    const auto& i = m.Indices();
    for (std::size_t t = 0; t < i.size(); t += 3) {
        // For the first triangle the edges are (2,0,0) and (2,2,0), whose cross product is
        // (0,0,4). Against the normal (0,0,-1) that gives -4, below zero as required.
        Vec3 face = glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        EXPECT_LT(glm::dot(face, v[i[t]].normal), 0.f);
    }
}

TEST(GlbFile, WithoutColoursIsWhite) {
    GlbFile::Result r = GlbFile::Read(GlbBuilder::Quad().Bytes());
    ASSERT_TRUE(r.mesh) << r.fault;
    for (const MeshVertex& v : r.mesh->Vertices()) EXPECT_EQ(v.color, Vec4(1.f));
}

struct BrokenCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    // A function, so a case's bytes are built when its test runs and not while the table is being
    // set up.
    std::function<std::vector<uint8_t>()> bytes;
    const char* fault;   ///< what the one line says (a part of it)
};

// Changes only the JSON: the binary part comes from the untouched builder. The document then makes
// a claim that the bytes behind it do not meet, within a container that is itself well formed.
std::vector<uint8_t> Spoiled(const std::function<void(nlohmann::json&)>& change, GlbBuilder b = GlbBuilder::Quad()) {
    nlohmann::json doc = b.Document();
    change(doc);
    return GlbBuilder::Write(doc, b.Blob());
}

const BrokenCase kBroken[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, "not a binary glTF file"},
    {"WrongMagic",
     [] {
         auto bytes = GlbBuilder::Quad().Bytes();
         bytes[0] = 'p';
         return bytes;
     },
     "not a binary glTF file (it does not start with \"glTF\")"},
    {"Truncated",
     [] {
         auto bytes = GlbBuilder::Quad().Bytes();
         // The header still gives the full length, so the file now holds 20 bytes fewer than it
         // says.
         bytes.resize(bytes.size() - 20);
         return bytes;
     },
     "the file is cut short"},
    {"TruncatedInTheHeader",
     [] {
         auto bytes = GlbBuilder::Quad().Bytes();
         // Shorter than the 12-byte header, so the lengths in it cannot even be read whole.
         bytes.resize(10);
         return bytes;
     },
     "not a binary glTF file"},
    {"NotJson",
     [] {
         auto bytes = GlbBuilder::Quad().Bytes();
         // The file header takes 12 bytes and the chunk header 8, so byte 20 is the opening brace
         // of the JSON.
         bytes[20] = '#';
         return bytes;
     },
     "not a readable glTF file"},
    {"IndexOutOfRange",
     [] {
         GlbBuilder b = GlbBuilder::Quad();
         // Index 4 was 2, and a quad has vertices 0 to 3. Indices live in the binary part, so this
         // is changed in the builder and not through the JSON.
         b.indices[4] = 9;
         return b.Bytes();
     },
     "mesh 0 primitive 0: index 4 is 9, past the primitive's 4 vertices"},
    {"AccessorPastItsBuffer", [] { return Spoiled([](nlohmann::json& d) { d["accessors"][0]["count"] = 400; }); },
     "reach past the end of buffer view 0"},
    {"AccessorOffsetPastItsView", [] { return Spoiled([](nlohmann::json& d) { d["accessors"][1]["byteOffset"] = 1u << 30; }); },
     "NORMAL"},
    {"AccessorIndexOutOfRange",
     [] { return Spoiled([](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 17; }); },
     "NORMAL: accessor 17 is not one of the file's"},
    {"NoNormals", [] { return Spoiled([](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); }); },
     "mesh 0 primitive 0 has no NORMAL"},
    {"NotTriangles", [] { return Spoiled([](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }); },
     "draws mode 1; only triangles are read"},
    {"NodeOutOfRange", [] { return Spoiled([](nlohmann::json& d) { d["scenes"][0]["nodes"][0] = 5; }); },
     "node 5 is not one of the file's 1 nodes"},
    {"NodeLoop",
     [] {
         return Spoiled([](nlohmann::json& d) {
             // Node 0 becomes its own child. A walk without a depth limit would not come to an
             // end.
             d["nodes"][0]["children"] = {0};
         });
     },
     "nodes nest deeper than"},
    {"OverTheVertexLimit",
     [] {
         GlbBuilder b;
         // Three vertices over the limit.
         const std::size_t n = GlbFile::kMaxVertices + 3;
         for (std::size_t i = 0; i < n; ++i) {
             b.positions.insert(b.positions.end(), {static_cast<float>(i % 3), static_cast<float>(i / 3 % 2), 0.f});
             // Normals grow in step with the positions, so the two counts agree and the limit is
             // the only thing this case is meant to hit.
             b.normals.insert(b.normals.end(), {0.f, 0.f, 1.f});
         }
         return b.Bytes();
     },
     "more than 65536 vertices, the most a model may have"},
    {"NoTriangles", [] { return Spoiled([](nlohmann::json& d) { d["meshes"][0]["primitives"] = nlohmann::json::array(); }); },
     "the file has no triangles to draw"},
    {"ExternalBuffer", [] { return Spoiled([](nlohmann::json& d) { d["buffers"][0]["uri"] = "../../secret.bin"; }); },
     "not a readable glTF file"},
};

class BrokenGlb : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenGlb, IsRefusedWithOneLineSayingWhy) {
    GlbFile::Result r = GlbFile::Read(GetParam().bytes());
    EXPECT_FALSE(r.mesh);
    EXPECT_NE(r.fault.find(GetParam().fault), std::string::npos) << r.fault;
    // The fault must fit on one line, also where it quotes details from the file.
    EXPECT_EQ(r.fault.find('\n'), std::string::npos) << r.fault;
}

// Names each test after its table entry, so a failure shows which broken file was accepted or
// misreported.
INSTANTIATE_TEST_SUITE_P(Table, BrokenGlb, ::testing::ValuesIn(kBroken), [](const auto& info) { return info.param.name; });

// Hands each entry of the folder to Load without looking at its extension, so the folder must hold
// nothing but models.
TEST(GlbFile, EveryShippedModelReadsWithinTheLimit) {
    const auto dir = std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "meshes";
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        GlbFile::Result r = GlbFile::Load(entry.path());
        ASSERT_TRUE(r.mesh) << entry.path() << ": " << r.fault;
        EXPECT_LE(r.mesh->Vertices().size(), GlbFile::kMaxVertices);
        ++models;
    }
    // Without this, an empty folder would pass with nothing read.
    EXPECT_GT(models, 0);
}

} // namespace
} // namespace kb
