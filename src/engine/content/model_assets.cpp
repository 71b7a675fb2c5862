/*
 * Collects the mesh names content may use and loads the .glb models behind them. The name list
 * starts as the primitives' names and must stay sorted, because lookups search it by halves.
 * AddDirectory hands each .glb it finds to Add, which files the name's result as either a mesh or
 * a fault.
 */
#include "engine/content/model_assets.h"

#include "engine/mesh/glb_file.h"
#include "engine/mesh/mesh_library.h"

#include <algorithm>

namespace kb {

ModelAssets::ModelAssets() : names_(MeshLibrary::PrimitiveNames()) {}

void ModelAssets::AddDirectory(const std::filesystem::path& contentDir) {
    std::error_code ec;
    const std::filesystem::path dir = contentDir / "meshes";
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) Add(path.stem().string(), path);
}

void ModelAssets::Add(const std::string& name, const std::filesystem::path& file) {
    if (std::binary_search(names_.begin(), names_.end(), name)) return;  // a primitive's name stays the primitive
    // Entered before the load, so a file that fails is still a known name and its own fault can be
    // reported.
    names_.insert(std::upper_bound(names_.begin(), names_.end(), name), name);
    GlbFile::Result read = GlbFile::Load(file);
    if (read.mesh) models_.emplace(name, std::move(*read.mesh));
    else faults_.emplace(name, file.filename().string() + ": " + read.fault);
}

std::optional<std::string> ModelAssets::FaultOf(std::string_view name) const {
    auto it = faults_.find(name);
    if (it == faults_.end()) return std::nullopt;
    return it->second;
}

} // namespace kb
