#pragma once
// The character's colour scheme: every renderer below the character that
// draws `baseMaterial` draws the material of the stored scheme instead
// ("ColorScheme" in the progress store, 0 when absent; an index outside the
// list shows scheme 0). Applied when the character starts and again when
// the start screen's row picks another scheme.
#include "engine/core/behaviour.h"

#include <string>
#include <vector>

namespace kb {

class MeshRenderer;
class ProgressStore;

class PlayerColorScheme final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerColorScheme";
    static constexpr const char* kKey = "ColorScheme";

    std::string baseMaterial;          ///< scene: the material the template's body draws
    std::vector<std::string> schemes;  ///< scene: one material per scheme, scheme 0 first

    static void Declare(Declaration<PlayerColorScheme>& d);

    /// The stored scheme index.
    static int Stored(ProgressStore& store);
    /// The material of the stored scheme.
    const std::string& Material() const;
    void Apply();

    void OnStart() override { Apply(); }

private:
    std::vector<Ref<MeshRenderer>> body_;
    bool collected_ = false;
};

} // namespace kb
