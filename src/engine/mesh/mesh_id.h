#pragma once
#include <cstdint>

namespace kb {

/// Handle of a mesh in a MeshLibrary; value 0 is no mesh.
struct MeshId {
    uint32_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend bool operator==(MeshId, MeshId) = default;
};

} // namespace kb
