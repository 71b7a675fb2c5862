#pragma once
// A scene's fog, ambient light and sky. While a RenderEnvironment is live
// its values are the frame's, and of several the one enabled last wins;
// when none is live the frame takes the scene's default settings
// (Global), which the game may write at any time and which keep their
// values, through scene loads, until it writes them again. A live
// component hides the default settings without changing them. Each scene
// keeps its own (a scene part): one run's look never reaches another's.
//
// A level brings its own look over that default through Override: the
// first write takes a copy of what is in effect, the written values then
// win over every component until RestoreDefault puts the default back (a
// new level that sets nothing shows the scene's own environment again).
#include "engine/core/behaviour.h"
#include "engine/renderer/environment_settings.h"
#include "engine/render/named_material.h"

#include <string>
#include <vector>

namespace kb {

template <> inline const std::vector<EnumName>& EnumNamesOf<FogMode>() {
    static const std::vector<EnumName> names = {{"linear", static_cast<int>(FogMode::Linear)},
                                                {"exponential", static_cast<int>(FogMode::Exponential)},
                                                {"exponentialSquared", static_cast<int>(FogMode::ExponentialSquared)}};
    return names;
}

template <> inline const std::vector<EnumName>& EnumNamesOf<AmbientMode>() {
    static const std::vector<EnumName> names = {{"skybox", static_cast<int>(AmbientMode::Skybox)},
                                                {"trilight", static_cast<int>(AmbientMode::Trilight)},
                                                {"flat", static_cast<int>(AmbientMode::Flat)},
                                                {"custom", static_cast<int>(AmbientMode::Custom)}};
    return names;
}

class RenderEnvironment final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RenderEnvironment";

    bool fogEnabled = FogSettings{}.enabled;
    FogMode fogMode = FogSettings{}.mode;
    Color fogColor = FogSettings{}.color;
    float fogDensity = FogSettings{}.density;
    float fogStart = FogSettings{}.startDistance;
    float fogEnd = FogSettings{}.endDistance;
    AmbientMode ambientMode = AmbientSettings{}.mode;
    Color ambientSkyColor = AmbientSettings{}.skyColor;
    Color ambientEquatorColor = AmbientSettings{}.equatorColor;
    Color ambientGroundColor = AmbientSettings{}.groundColor;
    float ambientIntensity = AmbientSettings{}.intensity;
    std::string skyMaterial;

    static void Declare(Declaration<RenderEnvironment>& d);

    ~RenderEnvironment() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The default render settings of `scene`, used while no RenderEnvironment is live.
    static EnvironmentSettings& Global(const Scene& scene);
    /// The live RenderEnvironment of `scene` enabled last, or null.
    static RenderEnvironment* Active(const Scene& scene);
    /// What frames of `scene` use now: an override, else Active's settings,
    /// else Global.
    static EnvironmentSettings InEffect(const Scene& scene);
    /// The default settings put in force over the scene's environment; the
    /// first call after RestoreDefault seeds them with what `scene` shows.
    static EnvironmentSettings& Override(const Scene& scene);
    /// Ends an override: the default settings are as before it, and a live
    /// component shows again.
    static void RestoreDefault(const Scene& scene);
    /// Whether an override is in force in `scene`.
    static bool Overridden(const Scene& scene);

    /// This component's values (the sky looked up by name).
    EnvironmentSettings Settings();

private:
    NamedMaterial sky_;
};

} // namespace kb
