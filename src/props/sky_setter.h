#pragma once
// A level's sky: written over the scene's own environment as soon as the
// level's objects exist, before the other setters run.
#include "engine/core/behaviour.h"
#include "engine/render/named_material.h"

#include <string>

namespace kb {

class SkySetter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SkySetter";

    std::string skyMat; ///< scene: a SkyGradient material; empty clears the sky

    static void Declare(Declaration<SkySetter>& d) {
        d.Field("skyMat", &SkySetter::skyMat, "a SkyGradient material of the library; empty: no sky").Names(NameKind::SkyMaterial);
    }

    void OnCreate() override;

private:
    NamedMaterial sky_;
};

} // namespace kb
