/*
 * Ties a mesh name and a material name to what gets drawn. Enabling puts the renderer on its
 * scene's list, which the render pass walks, asking for the mesh id, the material and the repeat
 * count. Lookups are cached against the public name fields, so writing a field takes effect at the
 * next call. The material methods that read go through Shared, which first discards an own copy
 * whose source has changed.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/mesh/mesh_library.h"

#include <algorithm>
#include <cmath>

namespace kb {

void MeshRenderer::Declare(Declaration<MeshRenderer>& d) {
    d.Field("mesh", &MeshRenderer::mesh, "box, sphere, capsule, cylinder, plane, quad or a model of meshes/*.glb by its name")
        .Names(NameKind::Mesh)
        .Field("material", &MeshRenderer::material, "name of a shared material in the material library")
        .Names(NameKind::Material)
        .Field("castShadows", &MeshRenderer::castShadows, "default true")
        .Field("receiveShadows", &MeshRenderer::receiveShadows, "default true")
        .Field("repeat", &MeshRenderer::repeat, "metres per copy of the mesh along x; 0 (default): one copy, stretched")
        .Range(0, 1e4);
}

const ComponentList<MeshRenderer>& MeshRenderer::Live(const Scene& scene) { return ComponentList<MeshRenderer>::Of(scene); }

MeshRenderer::~MeshRenderer() { LeaveList(*this); }

void MeshRenderer::OnEnable() {
    auto& list = ComponentList<MeshRenderer>::Of(GetScene());
    list.Add(this, list.NextKey());
}

void MeshRenderer::OnDisable() { LeaveList(*this); }

const std::shared_ptr<Material>& MeshRenderer::Shared() {
    const std::shared_ptr<Material>& shared = shared_.Resolve(material, *this, true);
    // The test compares materials, not names. It also drops a default material made while the name
    // found nothing, once the name resolves.
    if (own_ && ownSource_ != shared) {
        own_.reset();
        ownSource_.reset();
    }
    return shared;
}

Material* MeshRenderer::GetSharedMaterial() { return Shared().get(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> shared) {
    material = shared ? shared->Name() : std::string();
    // Binding under the very name just written to the field makes the next Resolve see no change
    // and keep this material, even if the library has none by that name.
    shared_.Bind(material, std::move(shared));
    own_.reset();
    ownSource_.reset();
}

Material& MeshRenderer::GetMaterial() {
    const std::shared_ptr<Material>& shared = Shared();
    if (!own_) {
        own_ = shared ? shared->Instance() : std::make_shared<Material>(ShaderKind::Lit, "Default (Instance)");
        // Remembered, even when null, so that Shared can tell when the copy is out of date.
        // References returned earlier end when the copy is dropped.
        ownSource_ = shared;
    }
    return *own_;
}

bool MeshRenderer::HasOwnMaterial() {
    Shared();
    return own_ != nullptr;
}

const Material* MeshRenderer::DrawnMaterial() {
    const std::shared_ptr<Material>& shared = Shared();
    return own_ ? own_.get() : shared.get();
}

MeshRenderer::Repeat MeshRenderer::RepeatAt(const glm::mat4& world) const {
    // Written as a negated test so that NaN takes this way out too, along with zero and negatives.
    if (!(repeat > 0.f)) return {};
    const float x = glm::length(glm::vec3(world[0])), y = glm::length(glm::vec3(world[1]));
    // The lengths of the first two matrix columns are the object's world scale in x and y. With
    // scale 1 by 6 and repeat 0.5, 6 / 0.5 gives 12 copies along y; scale 0.1 by 0.1 rounds to 0
    // and is raised to 1. The cap is applied while still a float, since converting a value too big
    // for int is undefined. Equal sides count as x.
    const float copies = std::round(std::max(x, y) / repeat);
    return {std::clamp(static_cast<int>(std::min(copies, static_cast<float>(kMaxRepeats))), 1, kMaxRepeats), y > x};
}

MeshId MeshRenderer::ResolveMesh(const MeshLibrary& meshes) {
    if (mesh != meshName_ || &meshes != meshLibrary_) {
        meshName_ = mesh;
        meshLibrary_ = &meshes;
        meshId_ = {};
        meshReported_ = false;
    }
    // A failed lookup is tried again on each call, so a mesh added later is found, while the flag
    // holds the error to one per name and library.
    if (!meshId_) {
        meshId_ = meshes.Find(mesh);
        if (!meshId_ && !meshReported_) {
            meshReported_ = true;
            if (mesh.empty())
                Log::Error("MeshRenderer on '{}' names no mesh", Owner().Name());
            else
                Log::Error("MeshRenderer on '{}': there is no mesh '{}'", Owner().Name(), mesh);
        }
    }
    return meshId_;
}

} // namespace kb
