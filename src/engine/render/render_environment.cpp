/*
 * Decides which fog, ambient light and sky a scene shows. The state lives in the scene's part, and
 * InEffect picks from it in order: an override, the component enabled last, the default settings.
 * Override and RestoreDefault work as a pair around one saved copy of the default, and Settings
 * turns a component's fields into the same struct the default uses.
 */
#include "engine/render/render_environment.h"

#include "engine/render/component_list.h"

namespace kb {

namespace {
// A scene's default settings and its override.
struct EnvironmentState {
    // Doubles as the override's storage: while overriding is set it holds the override's values,
    // and the default waits in globalBefore.
    EnvironmentSettings global;
    bool overriding = false;
    EnvironmentSettings globalBefore; ///< the default as it was when the override began
};

EnvironmentState& StateOf(const Scene& scene) { return scene.Part<EnvironmentState>(); }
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

RenderEnvironment::~RenderEnvironment() { LeaveList(*this); }

// A fresh key on every enable puts the component last: the last enabled wins.
void RenderEnvironment::OnEnable() {
    auto& list = ComponentList<RenderEnvironment>::Of(GetScene());
    list.Add(this, list.NextKey());
}

void RenderEnvironment::OnDisable() { LeaveList(*this); }

EnvironmentSettings& RenderEnvironment::Global(const Scene& scene) { return StateOf(scene).global; }

RenderEnvironment* RenderEnvironment::Active(const Scene& scene) { return ComponentList<RenderEnvironment>::Of(scene).Last(); }

EnvironmentSettings RenderEnvironment::InEffect(const Scene& scene) {
    const EnvironmentState& state = StateOf(scene);
    // Returned before any component is looked at, so an override hides them all, including one
    // enabled after it began.
    if (state.overriding) return state.global;
    RenderEnvironment* active = Active(scene);
    return active ? active->Settings() : state.global;
}

EnvironmentSettings& RenderEnvironment::Override(const Scene& scene) {
    EnvironmentState& state = StateOf(scene);
    if (!state.overriding) {
        // The order of these three steps matters. The default is saved before it is overwritten,
        // and InEffect must run while the flag is still clear, or it would hand back the default
        // instead of the live component's values. With a default fog density of 0.01 and a live
        // component at 0.05, the override starts at 0.05 and 0.01 is kept for RestoreDefault.
        state.globalBefore = state.global;
        state.global = InEffect(scene);
        state.overriding = true;
    }
    // Later calls skip the seeding, so values written earlier in the same override stay.
    return state.global;
}

void RenderEnvironment::RestoreDefault(const Scene& scene) {
    EnvironmentState& state = StateOf(scene);
    // With no override running globalBefore holds no saved default, and moving it back would wipe
    // the real one.
    if (!state.overriding) return;
    state.global = std::move(state.globalBefore);
    state.globalBefore = {};
    state.overriding = false;
}

bool RenderEnvironment::Overridden(const Scene& scene) { return StateOf(scene).overriding; }

EnvironmentSettings RenderEnvironment::Settings() {
    EnvironmentSettings s;
    // Just fog, ambient and sky come from the component; the sun and outline settings keep the
    // struct's defaults. The braces are filled by position, so their order must match the settings
    // types.
    s.fog = FogSettings{fogEnabled, fogMode, fogDensity, fogStart, fogEnd, fogColor};
    s.ambient = AmbientSettings{ambientMode, ambientSkyColor, ambientEquatorColor, ambientGroundColor, ambientIntensity};
    // Passing false makes an empty name a valid choice that gives no sky and no error; an unknown
    // name is still reported.
    s.sky = sky_.Resolve(skyMaterial, *this, false);
    return s;
}

} // namespace kb
