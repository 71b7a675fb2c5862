// Arbitrary bytes as a .glb model: reading must never crash, hang or read
// outside the file, and a model it gives has whole triangles whose indices
// name its vertices, at most the vertex limit, with finite positions.
#include "engine/mesh/glb_file.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kb::GlbFile::Result r = kb::GlbFile::Read(std::span<const uint8_t>(data, size));
    if (!r.mesh) {
        if (r.fault.empty() || r.fault.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const kb::Mesh& m = *r.mesh;
    if (m.Vertices().size() > kb::GlbFile::kMaxVertices || m.Indices().size() % 3 != 0) std::abort();
    for (uint32_t i : m.Indices())
        if (i >= m.Vertices().size()) std::abort();
    for (const kb::MeshVertex& v : m.Vertices())
        if (!std::isfinite(v.position.x + v.position.y + v.position.z)) std::abort();
    return 0;
}
