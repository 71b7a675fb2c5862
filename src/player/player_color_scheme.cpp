/*
 * Looks up the stored scheme's material and writes it to the body's renderers, which are collected
 * on the first Apply and reused by later ones.
 */
#include "player/player_color_scheme.h"

#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/platform/progress_store.h"
#include "engine/render/mesh_renderer.h"

namespace kb {

void PlayerColorScheme::Declare(Declaration<PlayerColorScheme>& d) {
    d.Field("baseMaterial", &PlayerColorScheme::baseMaterial, "the material of the body's renderers in the template")
        .Names(NameKind::Material)
        .Field("schemes", &PlayerColorScheme::schemes, "one material per colour scheme, scheme 0 first")
        .Names(NameKind::Material);
}

int PlayerColorScheme::Stored(ProgressStore& store) { return store.GetInt(kKey, 0); }

const std::string& PlayerColorScheme::Material() const {
    const int i = Stored(GetServices().Progress());
    if (schemes.empty()) return baseMaterial;
    // With three schemes, a stored 2 picks the last one, while 3 or -1 falls back to the first.
    return schemes[i >= 0 && i < int(schemes.size()) ? size_t(i) : 0];
}

void PlayerColorScheme::Apply() {
    // The body is found once: later schemes rename the very renderers that drew the base.
    if (!collected_) {
        // Matching on baseMaterial leaves renderers with other materials out of every scheme
        // change.
        for (MeshRenderer* r : Owner().GetBehavioursInChildren<MeshRenderer>(true))
            if (r->material == baseMaterial) body_.emplace_back(r);
        // Set even when nothing matched, so the search is not repeated.
        collected_ = true;
    }
    const std::string& material = Material();
    for (const Ref<MeshRenderer>& r : body_)
        if (MeshRenderer* renderer = r.Get()) renderer->material = material;
}

} // namespace kb
