#pragma once
// Writes small binary glTF files for tests: one triangle list with
// positions, normals and optional colours and indices, and hooks to spoil
// the JSON or the bytes afterwards the way a broken exporter would.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kb::test {

struct GlbBuilder {
    std::vector<float> positions;   ///< x, y, z per vertex
    std::vector<float> normals;
    std::vector<float> colors;      ///< r, g, b, a per vertex; empty: none
    std::vector<uint16_t> indices;  ///< empty: none

    /// A quad in the x-y plane facing glTF's +z, of two triangles.
    static GlbBuilder Quad() {
        GlbBuilder b;
        b.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        b.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        b.indices = {0, 1, 2, 0, 2, 3};
        return b;
    }

    /// The document that Bytes() writes; change it before writing to spoil it.
    nlohmann::json Document() const {
        using nlohmann::json;
        const std::size_t count = positions.size() / 3;
        json attributes = {{"POSITION", 0}, {"NORMAL", 1}};
        json views = json::array(), accessors = json::array();
        std::size_t offset = 0;
        auto add = [&](std::size_t bytes, int componentType, std::size_t n, const char* type) {
            views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
            accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", componentType}, {"count", n}, {"type", type}});
            offset += (bytes + 3) / 4 * 4;
        };
        add(positions.size() * 4, 5126, count, "VEC3");
        add(normals.size() * 4, 5126, normals.size() / 3, "VEC3");
        if (!colors.empty()) {
            attributes["COLOR_0"] = accessors.size();
            add(colors.size() * 4, 5126, colors.size() / 4, "VEC4");
        }
        json primitive = {{"attributes", attributes}, {"mode", 4}};
        if (!indices.empty()) {
            primitive["indices"] = accessors.size();
            add(indices.size() * 2, 5123, indices.size(), "SCALAR");
        }
        return {{"asset", {{"version", "2.0"}}},
                {"scene", 0},
                {"scenes", {{{"nodes", {0}}}}},
                {"nodes", {{{"mesh", 0}}}},
                {"meshes", {{{"primitives", {primitive}}}}},
                {"buffers", {{{"byteLength", offset}}}},
                {"bufferViews", views},
                {"accessors", accessors}};
    }

    std::vector<uint8_t> Blob() const {
        std::vector<uint8_t> blob;
        auto put = [&](const void* data, std::size_t bytes) {
            const auto* p = static_cast<const uint8_t*>(data);
            blob.insert(blob.end(), p, p + bytes);
            blob.resize((blob.size() + 3) / 4 * 4, 0);
        };
        put(positions.data(), positions.size() * 4);
        put(normals.data(), normals.size() * 4);
        if (!colors.empty()) put(colors.data(), colors.size() * 4);
        if (!indices.empty()) put(indices.data(), indices.size() * 2);
        return blob;
    }

    std::vector<uint8_t> Bytes() const { return Write(Document(), Blob()); }

    static std::vector<uint8_t> Write(const nlohmann::json& doc, const std::vector<uint8_t>& blob) {
        std::string text = doc.dump();
        text.resize((text.size() + 3) / 4 * 4, ' ');
        std::vector<uint8_t> out;
        auto word = [&](uint32_t v) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            out.insert(out.end(), b, b + 4);
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        word(2);
        word(static_cast<uint32_t>(12 + 8 + text.size() + 8 + blob.size()));
        word(static_cast<uint32_t>(text.size()));
        word(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        word(static_cast<uint32_t>(blob.size()));
        word(0x004E4942);
        out.insert(out.end(), blob.begin(), blob.end());
        return out;
    }
};

} // namespace kb::test
