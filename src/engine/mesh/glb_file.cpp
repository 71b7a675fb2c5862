/*
 * Load puts a whole file into memory and hands it to Read, which checks the header, lets tinygltf
 * parse the bytes with callbacks that open no files, and gives the parsed model to a Reader. The
 * Reader walks nodes down to meshes, multiplying transforms on the way, and appends each primitive
 * to the one Mesh it builds. Accessors are bounds-checked by View before any element is read. The
 * first failure is kept in fault_ and ends the walk, so a half-built mesh never leaves the Reader.
 */
#include "engine/mesh/glb_file.h"

// The library writes files with std::ofstream without including <fstream>.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace kb {

namespace {

// A glTF scene may nest nodes; a file that loops its children is refused.
constexpr int kMaxNodeDepth = 64;

// One accessor's elements, checked to lie inside their buffer.
struct Elements {
    // Borrowed from the model's buffer, so it is valid only while the tinygltf::Model lives.
    const uint8_t* data = nullptr;
    // Bytes from the start of one element to the start of the next; larger than the element when
    // attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Does no range check: the caller keeps i below count.
    const uint8_t* At(std::size_t i) const { return data + i * stride; }
};

// Serves a single Read: the mesh is moved out at the end and fault_ is never cleared. It holds the
// model by reference, so the model must outlive it.
class Reader {
public:
    explicit Reader(const tinygltf::Model& model) : model_(model) {}

    // The vertex count is checked first, then the geometry is gathered, and last the result is
    // tested for triangles. An empty result means Fault() holds the reason.
    std::optional<Mesh> Read() {
        if (!CountVertices()) return std::nullopt;
        // A negative defaultScene means the file names none, and the first scene is taken.
        const int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
        if (model_.scenes.empty()) {
            // Without scenes there are no placements to follow, so each mesh goes in once,
            // untransformed.
            for (std::size_t m = 0; m < model_.meshes.size(); ++m)
                if (!AddMesh(static_cast<int>(m), glm::dmat4(1.0))) return std::nullopt;
        } else if (sceneIndex >= static_cast<int>(model_.scenes.size())) {
            return Fail(fmt::format("the default scene {} is not one of the file's {} scenes", sceneIndex, model_.scenes.size()));
        } else {
            for (int node : model_.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
                if (!AddNode(node, glm::dmat4(1.0), 0)) return std::nullopt;
        }
        // Also reached when triangles were listed but AddTriangle dropped them all for having no
        // area.
        if (mesh_.Indices().empty()) return Fail("the file has no triangles to draw");
        // The move must be written out: mesh_ is a member, and returning it plainly would copy it.
        return std::move(mesh_);
    }

    // Meaningful after Read has returned nothing.
    const std::string& Fault() const { return fault_; }

private:
    // Keeps the first fault, which is the closest to the cause. Returning nullopt lets functions
    // that give an optional write "return Fail(...)", while those that give a bool add ", false"
    // after it.
    std::nullopt_t Fail(std::string fault) {
        if (fault_.empty()) fault_ = std::move(fault);
        return std::nullopt;
    }

    // The limit is checked on what the file declares, before anything is copied.
    bool CountVertices() {
        std::size_t total = 0;
        for (const tinygltf::Mesh& mesh : model_.meshes) {
            for (const tinygltf::Primitive& p : mesh.primitives) {
                auto it = p.attributes.find("POSITION");
                // A missing or bad POSITION is passed over here; AddMesh reports it with the mesh
                // and primitive number when the mesh is drawn.
                if (it == p.attributes.end() || it->second < 0 || it->second >= static_cast<int>(model_.accessors.size())) continue;
                // Taken from the accessor's declared count, so no buffer has been looked at yet.
                total += model_.accessors[static_cast<std::size_t>(it->second)].count;
                if (total > GlbFile::kMaxVertices) {
                    Fail(fmt::format("more than {} vertices, the most a model may have", GlbFile::kMaxVertices));
                    return false;
                }
            }
        }
        return true;
    }

    // A node gives either a full matrix, column by column as GLM stores it, or separate parts. The
    // parts combine as translation * rotation * scale, so scale acts first: with translation (1,
    // 0, 0) and scale 2, the point (1, 0, 0) goes to 2 and then to x = 3. Parts that are absent
    // leave the identity.
    static glm::dmat4 LocalMatrix(const tinygltf::Node& node) {
        if (node.matrix.size() == 16) return glm::make_mat4(node.matrix.data());
        glm::dmat4 m(1.0);
        if (node.translation.size() == 3) m = glm::translate(m, glm::dvec3(node.translation[0], node.translation[1], node.translation[2]));
        // glTF stores a quaternion as x, y, z, w but GLM's constructor takes w first, hence index
        // 3 in front. Normalising matters because mat4_cast would turn a non-unit quaternion into
        // a matrix that also distorts.
        if (node.rotation.size() == 4)
            m *= glm::mat4_cast(glm::normalize(glm::dquat(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2])));
        if (node.scale.size() == 3) m = glm::scale(m, glm::dvec3(node.scale[0], node.scale[1], node.scale[2]));
        return m;
    }

    // Goes depth first, handing each child this node's world matrix. A node without a mesh still
    // passes its transform on. Roots start at depth 0, so depth 64 is the last one accepted; a
    // loop of children runs into this limit instead of exhausting the stack.
    bool AddNode(int index, const glm::dmat4& parent, int depth) {
        if (index < 0 || index >= static_cast<int>(model_.nodes.size()))
            return Fail(fmt::format("node {} is not one of the file's {} nodes", index, model_.nodes.size())), false;
        if (depth > kMaxNodeDepth) return Fail(fmt::format("nodes nest deeper than {} (a loop?)", kMaxNodeDepth)), false;
        const tinygltf::Node& node = model_.nodes[static_cast<std::size_t>(index)];
        // The parent stands on the left, so a point goes through the local transform first.
        const glm::dmat4 world = parent * LocalMatrix(node);
        if (node.mesh >= 0 && !AddMesh(node.mesh, world)) return false;
        for (int child : node.children)
            if (!AddNode(child, world, depth + 1)) return false;
        return true;
    }

    // Follows accessor, buffer view and buffer, checking each index before using it, and returns a
    // window that Component and Index can read. `what` opens the fault line, as in "mesh 0
    // primitive 1 NORMAL".
    std::optional<Elements> View(int accessorIndex, const std::string& what) {
        if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size()))
            return Fail(fmt::format("{}: accessor {} is not one of the file's {}", what, accessorIndex, model_.accessors.size()));
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessorIndex)];
        if (a.sparse.isSparse) return Fail(fmt::format("{}: sparse accessors are not read", what));
        // An accessor may leave out its buffer view in glTF; tinygltf then gives -1, which is
        // refused here.
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model_.bufferViews.size()))
            return Fail(fmt::format("{}: buffer view {} is not one of the file's {}", what, a.bufferView, model_.bufferViews.size()));
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model_.buffers.size()))
            return Fail(fmt::format("{}: buffer {} is not one of the file's {}", what, view.buffer, model_.buffers.size()));
        const std::vector<unsigned char>& buffer = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (componentSize <= 0 || components <= 0) return Fail(fmt::format("{}: unknown component or element type", what));
        const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
        // A byteStride of 0 means tightly packed: three floats then step by 12 bytes.
        const std::size_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element) return Fail(fmt::format("{}: a stride of {} bytes is shorter than an element", what, stride));
        // The length is compared with what remains after the offset, because offset + length could
        // wrap around.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            return Fail(fmt::format("{}: buffer view {} reaches past its buffer", what, a.bufferView));
        // For example, a view of 100 bytes with offset 4, elements of 12 bytes and stride 16
        // leaves (100 - 4 - 12) / 16 = 5 steps after the first element. Six elements fit, the last
        // one ending at byte 96, and a seventh is refused.
        const std::size_t available = view.byteLength;
        // offset + stride * (count - 1) + element <= length, without overflow
        if (a.count > 0 && (a.byteOffset > available || element > available - a.byteOffset ||
                            (a.count - 1) > (available - a.byteOffset - element) / stride))
            return Fail(fmt::format("{}: {} elements reach past the end of buffer view {}", what, a.count, a.bufferView));
        return Elements{buffer.data() + view.byteOffset + a.byteOffset, stride, a.count, a.componentType, components, a.normalized};
    }

    // Reads component c of element i as a float. Unsigned integers are scaled to 0..1, so byte 51
    // gives 0.2.
    static float Component(const Elements& e, std::size_t i, int c) {
        const uint8_t* p = e.At(i);
        switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied with memcpy because nothing guarantees the address is aligned for a float.
            std::memcpy(&f, p + 4 * c, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(p[c]) / 255.f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            return static_cast<float>(v) / 65535.f;
        }
        }
        return 0.f;
    }

    // Widens an index to 32 bits. The value still counts from the primitive's own first vertex;
    // AddMesh adds the offset into the whole mesh.
    static uint32_t Index(const Elements& e, std::size_t i) {
        const uint8_t* p = e.At(i);
        switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        }
    }

    // An empty result has two meanings: an optional attribute that is absent, which sets no fault,
    // or a failure, which does. Callers asking for an optional attribute must look at fault_ to
    // tell them apart.
    std::optional<Elements> Attribute(const tinygltf::Primitive& p, const char* name, const std::string& where, bool required) {
        auto it = p.attributes.find(name);
        if (it == p.attributes.end()) {
            if (required) return Fail(fmt::format("{} has no {}", where, name));
            return std::nullopt;
        }
        return View(it->second, where + " " + name);
    }

    // Appends every primitive of one mesh, placed by `world`. It runs once for each node that uses
    // the mesh, so each placement gets its own vertices. The attributes are checked before the
    // first vertex of a primitive is added.
    bool AddMesh(int meshIndex, const glm::dmat4& world) {
        if (meshIndex < 0 || meshIndex >= static_cast<int>(model_.meshes.size()))
            return Fail(fmt::format("mesh {} is not one of the file's {} meshes", meshIndex, model_.meshes.size())), false;
        const tinygltf::Mesh& mesh = model_.meshes[static_cast<std::size_t>(meshIndex)];
        // Normals need the inverse transpose to stay perpendicular to a stretched surface: under
        // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
        const glm::dmat3 normalMatrix = glm::inverseTranspose(glm::dmat3(world));
        for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
            const tinygltf::Primitive& p = mesh.primitives[k];
            const std::string where = fmt::format("mesh {} primitive {}", meshIndex, k);
            if (p.mode != TINYGLTF_MODE_TRIANGLES) return Fail(fmt::format("{} draws mode {}; only triangles are read", where, p.mode)), false;
            std::optional<Elements> positions = Attribute(p, "POSITION", where, true);
            std::optional<Elements> normals = positions ? Attribute(p, "NORMAL", where, true) : std::nullopt;
            if (!positions || !normals) return false;
            std::optional<Elements> colors = Attribute(p, "COLOR_0", where, false);
            // COLOR_0 may be absent, so an empty `colors` alone is no failure; a recorded fault
            // is.
            if (!fault_.empty()) return false;
            auto floats3 = [](const Elements& e) { return e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && e.components == 3; };
            if (!floats3(*positions) || !floats3(*normals)) return Fail(where + ": POSITION and NORMAL must be three floats each"), false;
            if (normals->count != positions->count)
                return Fail(fmt::format("{}: {} normals for {} positions", where, normals->count, positions->count)), false;
            // Integers without the normalised flag are refused, since Component would scale them
            // to 0..1 regardless.
            if (colors && (colors->count != positions->count || (colors->components != 3 && colors->components != 4) ||
                           (colors->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !colors->normalized)))
                return Fail(where + ": COLOR_0 must give three or four floats or normalised integers per vertex"), false;

            // Each primitive numbers its vertices from 0, while the mesh keeps them all in one
            // list. If 24 vertices are already there, index 3 of this primitive becomes 27.
            const auto first = static_cast<uint32_t>(mesh_.Vertices().size());
            for (std::size_t i = 0; i < positions->count; ++i) {
                // The arithmetic is done in double and rounded to float only when the vertex is
                // stored.
                glm::dvec3 pos(Component(*positions, i, 0), Component(*positions, i, 1), Component(*positions, i, 2));
                glm::dvec3 nrm(Component(*normals, i, 0), Component(*normals, i, 1), Component(*normals, i, 2));
                pos = glm::dvec3(world * glm::dvec4(pos, 1.0));
                nrm = normalMatrix * nrm;
                // isfinite is needed beside the range tests: comparisons with NaN are false, so
                // NaN would pass them.
                if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || std::abs(pos.x) > 1e6 ||
                    std::abs(pos.y) > 1e6 || std::abs(pos.z) > 1e6)
                    return Fail(fmt::format("{}: position {} is not a finite number within a kilometre", where, i)), false;
                const double length = glm::length(nrm);
                // A zero or non-finite normal, as a node scaled to nothing can produce, is
                // replaced by straight up instead of spreading NaN into the mesh.
                nrm = std::isfinite(length) && length > 1e-12 ? nrm / length : glm::dvec3(0.0, 1.0, 0.0);
                // With three components alpha stays at the 1 set here.
                Vec4 color(1.f);
                if (colors) {
                    for (int c = 0; c < colors->components; ++c) color[c] = std::clamp(Component(*colors, i, c), 0.f, 1.f);
                    // std::clamp lets NaN through. After clamping the others lie in 0..1, so the
                    // sum is NaN exactly when a component is, and the whole colour falls back to
                    // white.
                    if (std::isnan(color.x + color.y + color.z + color.w)) color = Vec4(1.f);
                }
                // Position and normal are mirrored together, (1, 2, 3) becoming (1, 2, -3).
                // Mirroring reverses the winding, as a node with negative scale may too;
                // AddTriangle decides by the normals, so it needs no hint about either.
                mesh_.AddVertex(Vec3(pos.x, pos.y, -pos.z), Vec3(nrm.x, nrm.y, -nrm.z), color);
            }
            const std::size_t vertexCount = positions->count;
            // Without an index accessor every three consecutive vertices form a triangle.
            if (p.indices < 0) {
                if (vertexCount % 3 != 0) return Fail(fmt::format("{}: {} vertices do not make whole triangles", where, vertexCount)), false;
                for (std::size_t i = 0; i < vertexCount; i += 3)
                    mesh_.AddTriangle(first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1), first + static_cast<uint32_t>(i + 2));
                continue;
            }
            std::optional<Elements> indices = View(p.indices, where + " indices");
            if (!indices) return false;
            if (indices->components != 1 || indices->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
                return Fail(where + ": indices must be unsigned integers"), false;
            if (indices->count % 3 != 0) return Fail(fmt::format("{}: {} indices do not make whole triangles", where, indices->count)), false;
            // All indices are tested before any triangle is added, because AddTriangle looks up
            // its vertices unchecked. The test uses the raw index: once `first` is added, a bad
            // one could land on another primitive's vertex.
            for (std::size_t i = 0; i < indices->count; ++i) {
                if (Index(*indices, i) >= vertexCount)
                    return Fail(fmt::format("{}: index {} is {}, past the primitive's {} vertices", where, i, Index(*indices, i), vertexCount)), false;
            }
            for (std::size_t i = 0; i < indices->count; i += 3)
                mesh_.AddTriangle(first + Index(*indices, i), first + Index(*indices, i + 1), first + Index(*indices, i + 2));
        }
        return true;
    }

    const tinygltf::Model& model_;
    // Grows across all nodes and primitives; vertices are appended before the triangles that use
    // them.
    Mesh mesh_;
    // Empty as long as nothing has failed.
    std::string fault_;
};

// Given to tinygltf as its file reader: any request for a file's contents fails with this reason.
bool RefuseFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "a model must keep its data inside the .glb, not in \"" + path + "\"";
    return false;
}
// Tells the loader that no path exists, so a URI naming another file finds nothing on disk.
bool NoFileExists(const std::string&, void*) { return false; }
// Leaves paths as written, with no home directory or variables expanded.
std::string SamePath(const std::string& path, void*) { return path; }
// Returning true reports each image as loaded, so a model with textures still reads although its
// pixels are dropped.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; }

// Makes a loader message fit a one-line fault: "bad\nworse\n" becomes "bad worse". Trailing breaks
// are cut first so they do not turn into trailing spaces.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

} // namespace

// Returns either a mesh or a fault, never both. The checks before the loader give clearer messages
// for the common cases: a wrong kind of file and a truncated one.
GlbFile::Result GlbFile::Read(std::span<const uint8_t> bytes) {
    // The loader takes the length as an unsigned int, and a larger size would be cut by the cast
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) return {std::nullopt, "the file is larger than 4 GB"};
    // 12 bytes is the full GLB header: magic, version and total length. Testing the size first
    // keeps the reads at offsets 0 and 8 inside the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        return {std::nullopt, "not a binary glTF file (it does not start with \"glTF\")"};
    uint32_t declared = 0;
    std::memcpy(&declared, bytes.data() + 8, 4);
    if (declared > bytes.size())
        return {std::nullopt, fmt::format("the file is cut short: its header says {} bytes, it has {}", declared, bytes.size())};
    tinygltf::TinyGLTF loader;
    // Must be set before loading, as TINYGLTF_NO_FS leaves the loader without file functions of
    // its own.
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&NoFileExists, &SamePath, &RefuseFile, nullptr, nullptr});
    loader.SetImageLoader(&IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "", 0))
        return {std::nullopt, "not a readable glTF file: " + OneLine(err.empty() ? warn : err)};
    // The reader borrows `model`, which stays alive until this function returns; the mesh holds
    // its own copies.
    Reader reader(model);
    std::optional<Mesh> mesh = reader.Read();
    if (!mesh) return {std::nullopt, reader.Fault()};
    return {std::move(mesh), {}};
}

// An empty file opens normally and is then refused by Read for lacking a header.
GlbFile::Result GlbFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open the file"};
    // Stream-buffer iterators take every byte, whitespace included. The extra parentheses keep the
    // line from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {std::nullopt, "cannot read the file"};
    return Read(bytes);
}

} // namespace kb
