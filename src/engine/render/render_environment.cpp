/*
 * Decides which fog, ambient light and sky a scene shows. Three pieces of state are shared by the
 * whole process: the list of enabled components, the global settings and the record of an
 * override. An override works by saving the global settings and then writing over them, so their
 * earlier values come back only through RestoreDefault.
 */
#include "engine/render/render_environment.h"

#include "engine/render/component_list.h"

namespace kb {

namespace {
// One list serves all scenes; lookups pick out a scene's own components. As a function-local
// static it is built on first use.
ComponentList<RenderEnvironment>& Environments() {
    static ComponentList<RenderEnvironment> list;
    return list;
}

struct OverrideState {
    bool active = false;
    EnvironmentSettings globalBefore; ///< Global as it was when the override began
};

OverrideState& Overriding() {
    static OverrideState state;
    return state;
}
} // namespace

void RenderEnvironment::Declare(Declaration<RenderEnvironment>& d) {
    d.Field("fogEnabled", &RenderEnvironment::fogEnabled, "default false")
        .Field("fogMode", &RenderEnvironment::fogMode, "linear, exponential or exponentialSquared (default)")
        .Field("fogColor", &RenderEnvironment::fogColor, "RGBA; default mid grey")
        .Range(0, 1)
        .Field("fogDensity", &RenderEnvironment::fogDensity, "exponential modes, per metre; default 0.01")
        .Range(0, 10)
        .Field("fogStart", &RenderEnvironment::fogStart, "linear mode, metres; default 0")
        .Range(0, 1e6)
        .Field("fogEnd", &RenderEnvironment::fogEnd, "linear mode, metres; default 300")
        .Range(0, 1e6)
        .Field("ambientMode", &RenderEnvironment::ambientMode,
               "skybox (default: the sky's gradient), trilight (the three colours), flat (ambientSkyColor) or custom (as flat)")
        .Field("ambientSkyColor", &RenderEnvironment::ambientSkyColor, "RGBA from above; also the flat colour")
        .Field("ambientEquatorColor", &RenderEnvironment::ambientEquatorColor, "RGBA from the horizon (trilight)")
        .Field("ambientGroundColor", &RenderEnvironment::ambientGroundColor, "RGBA from below (trilight)")
        .Field("ambientIntensity", &RenderEnvironment::ambientIntensity, "multiplies the ambient colours; default 1")
        .Range(0, 100)
        .Field("skyMaterial", &RenderEnvironment::skyMaterial, "a SkyGradient material of the library; empty: no sky")
        .Names(NameKind::SkyMaterial);
}

// Removing here as well keeps a destroyed component's pointer out of the list even if OnDisable
// did not run.
RenderEnvironment::~RenderEnvironment() { Environments().Remove(this); }

// A fresh key on every enable puts the component last: the last enabled wins.
void RenderEnvironment::OnEnable() { Environments().Add(this, Environments().NextKey()); }

void RenderEnvironment::OnDisable() { Environments().Remove(this); }

EnvironmentSettings& RenderEnvironment::Global() {
    static EnvironmentSettings settings;
    return settings;
}

RenderEnvironment* RenderEnvironment::Active(const Scene& scene) { return Environments().LastIn(scene); }

EnvironmentSettings RenderEnvironment::InEffect(const Scene& scene) {
    // The override flag belongs to no scene, so while it is set every scene gets the global
    // settings.
    if (Overriding().active) return Global();
    RenderEnvironment* active = Active(scene);
    return active ? active->Settings() : Global();
}

EnvironmentSettings& RenderEnvironment::Override(const Scene& scene) {
    OverrideState& state = Overriding();
    if (!state.active) {
        // The order matters. Global must be saved before it is overwritten, and InEffect must run
        // while `active` is still false, or it would return Global and miss the component's look.
        // With global density 0.01 and a live component at 0.05, the saved copy keeps 0.01 and
        // Global starts the override at 0.05.
        state.globalBefore = Global();
        Global() = InEffect(scene);
        state.active = true;
    }
    // Later calls during the same override return the settings as written so far, without seeding
    // them again, even for another scene.
    return Global();
}

void RenderEnvironment::RestoreDefault() {
    OverrideState& state = Overriding();
    // Without this check a second call would replace Global with the blank saved copy left by the
    // first.
    if (!state.active) return;
    // Everything written to Global during the override is dropped here.
    Global() = std::move(state.globalBefore);
    state.globalBefore = {};
    state.active = false;
}

bool RenderEnvironment::Overridden() { return Overriding().active; }

// Builds a new value on each call from the fields as they are now. The sun part is not set, so it
// keeps the defaults of EnvironmentSettings.
EnvironmentSettings RenderEnvironment::Settings() {
    EnvironmentSettings s;
    // The values are matched by position, so their order must follow the settings structs, not the
    // order of this class's fields.
    s.fog = FogSettings{fogEnabled, fogMode, fogDensity, fogStart, fogEnd, fogColor};
    s.ambient = AmbientSettings{ambientMode, ambientSkyColor, ambientEquatorColor, ambientGroundColor, ambientIntensity};
    s.sky = sky_.Resolve(skyMaterial, *this, false);
    return s;
}

} // namespace kb
