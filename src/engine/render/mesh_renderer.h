#pragma once
// Draws a mesh at its object's world pose with a material.
//
// The mesh is named ("box", "sphere", "capsule", "cylinder", "plane",
// "quad", or a mesh added to the renderer's MeshLibrary) and so is the
// shared material (from the current MaterialLibrary). Both are looked up
// again when their name changes. A renderer with an unknown or missing
// mesh or material draws nothing and says so once.
//
// Shared and own materials: GetSharedMaterial is the library's material,
// which every renderer naming it draws, so changing it changes them all.
// GetMaterial gives this renderer its own copy on the first call and
// draws that from then on, so an effect on one enemy leaves the others
// alone. Naming another shared material drops the own copy.
#include "engine/core/behaviour.h"
#include "engine/mesh/mesh_id.h"
#include "engine/render/component_list.h"
#include "engine/render/named_material.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

namespace kb {

class MeshLibrary;

class MeshRenderer final : public Behaviour {
public:
    static constexpr const char* kTypeName = "MeshRenderer";

    std::string mesh;
    std::string material;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Metres per copy of the mesh along the object's longer side of x and
    /// y; 0 draws one copy stretched to the object's size. Along y each copy
    /// is turned a quarter about z, so the mesh's x runs along that side: a
    /// row of spikes keeps its spikes spike-sized and pointing out of the big
    /// faces on a hazard of any length, lying or standing.
    float repeat = 0.f;
    static constexpr int kMaxRepeats = 256;
    struct Repeat {
        int copies = 1;
        bool alongY = false;
    };

    static void Declare(Declaration<MeshRenderer>& d);

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The shared material this renderer names, or null.
    Material* GetSharedMaterial();
    /// Names `shared` (its name goes into `material`) without the library;
    /// drops the own copy.
    void SetSharedMaterial(std::shared_ptr<Material> shared);
    /// This renderer's own material, a copy of the shared one made on the
    /// first call. Without a shared material it is a default lit material
    /// (with one error line), so a caller always gets something to change.
    Material& GetMaterial();
    bool HasOwnMaterial();

    /// What the render pass draws: the own copy, else the shared material;
    /// null when there is neither.
    const Material* DrawnMaterial();
    /// How the object at world matrix `world` repeats its mesh.
    Repeat RepeatAt(const glm::mat4& world) const;
    /// The mesh's id in `meshes`, or no mesh.
    MeshId ResolveMesh(const MeshLibrary& meshes);

    /// Every live (active and enabled) renderer.
    static const ComponentList<MeshRenderer>& Live(const Scene& scene);

private:
    const std::shared_ptr<Material>& Shared();

    NamedMaterial shared_;
    std::shared_ptr<Material> own_;
    std::shared_ptr<Material> ownSource_;   ///< the shared material `own_` was copied from
    std::string meshName_;
    const MeshLibrary* meshLibrary_ = nullptr;
    MeshId meshId_;
    bool meshReported_ = false;
};

} // namespace kb
