/*
 * Checks which fog, ambient light and sky reach the frame's view. Three sources compete: an
 * override of the scene comes first, then the RenderEnvironment component enabled last, then the
 * scene's global settings. The source is taken whole and not mixed with the ones below it. Tests
 * change a source, run frames through the headless fixture and read View(), which shows a change
 * only after a frame has been built.
 */
#include "headless_scene_fixture.h"

#include "engine/platform/log_recorder.h"
#include "engine/render/material_library.h"

#include <functional>

namespace kb {
namespace {

class RenderEnvironmentTest : public HeadlessSceneFixture {
protected:
    RenderEnvironmentTest() {
        AddCamera("Camera", true);
        // Registered under a name because components refer to their sky material by name.
        Materials().Add({.name = "dusk", .shader = ShaderKind::SkyGradient});
    }
    // Puts each component on an object of its own, so a test can switch it off either by itself or
    // through its owner. The scene keeps the object; the reference is only borrowed.
    RenderEnvironment& AddEnvironment(float fogDensity) {
        auto* env = GetScene().CreateObject("Environment").AddBehaviour<RenderEnvironment>();
        env->fogEnabled = true;
        env->fogDensity = fogDensity;
        return *env;
    }
};

TEST_F(RenderEnvironmentTest, TheFrameTakesTheLastEnabledEnvironmentElseTheGlobalSettings) {
    // Linear fog, flat ambient and a sky all differ from what a new component brings, so the frame
    // shows plainly which source it came from.
    RenderEnvironment::Global(GetScene()).fog = {true, FogMode::Linear, 0.f, 5.f, 50.f, Color(0.f, 1.f, 0.f, 1.f)};
    RenderEnvironment::Global(GetScene()).ambient.mode = AmbientMode::Flat;
    RenderEnvironment::Global(GetScene()).sky = Materials().Find("dusk");
    Frames(1);
    EXPECT_EQ(View().fog.mode, FogMode::Linear);
    EXPECT_EQ(View().fog.endDistance, 50.f);
    EXPECT_EQ(View().ambient.mode, AmbientMode::Flat);
    EXPECT_EQ(View().sky, Materials().Find("dusk").get());

    RenderEnvironment& a = AddEnvironment(0.1f);
    RenderEnvironment& b = AddEnvironment(0.2f);
    struct Step {
        const char* what;
        std::function<void()> change;
        // No component here uses density 0, which leaves it free to mark the fallback.
        float density;   // 0: the global settings
    };
    // The steps build on one another, so their order matters. Enabling a component moves it to the
    // end of the line: a goes off and on in the fourth step and so beats b, though b was created
    // later.
    const Step steps[] = {
        {"the later of two", [] {}, 0.2f},
        {"the other when the last is disabled", [&] { b.SetEnabled(false); }, 0.1f},
        {"the one enabled again wins", [&] { b.SetEnabled(true); }, 0.2f},
        {"re-enabling the first puts it last", [&] { a.Owner().SetActive(false); a.Owner().SetActive(true); }, 0.1f},
        {"the global settings when none is live", [&] { a.SetEnabled(false); b.Owner().SetActive(false); }, 0.f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        Frames(1);
        if (s.density > 0.f) {
            EXPECT_EQ(View().fog.density, s.density);
            EXPECT_EQ(View().fog.mode, FogMode::ExponentialSquared);
            // The global settings still hold flat ambient and the dusk sky. Seeing neither proves
            // that the component replaces the whole look and not just the fog.
            EXPECT_EQ(View().ambient.mode, AmbientMode::Skybox);
            EXPECT_EQ(View().sky, nullptr);
        } else {
            EXPECT_EQ(View().fog.mode, FogMode::Linear);
        }
    }
    // The components never wrote the global settings.
    EXPECT_EQ(RenderEnvironment::Global(GetScene()).fog.endDistance, 50.f);
}

TEST_F(RenderEnvironmentTest, AnOverrideStartsFromWhatIsShownAndWinsUntilTheDefaultIsRestored) {
    RenderEnvironment::Global(GetScene()).fog.density = 0.3f;
    AddEnvironment(0.1f);
    // Seeded without a frame having run, straight from the live component. The global density of
    // 0.3 would show if the seed came from there.
    EnvironmentSettings& level = RenderEnvironment::Override(GetScene());
    EXPECT_TRUE(RenderEnvironment::Overridden(GetScene()));
    EXPECT_EQ(level.fog.density, 0.1f) << "seeded from the live component";
    level.sky = Materials().Find("dusk");
    // A fresh seed on the second call would throw away the sky set just above, so the address must
    // be the same.
    EXPECT_EQ(&RenderEnvironment::Override(GetScene()), &level) << "a second writer adds to the same override";
    EXPECT_EQ(RenderEnvironment::Override(GetScene()).fog.density, 0.1f);
    Frames(1);
    EXPECT_EQ(View().fog.density, 0.1f);
    EXPECT_EQ(View().sky, Materials().Find("dusk").get()) << "the override wins over the component";

    // Drops only the override. The component beneath it was live all along and needs no enabling
    // to show again.
    RenderEnvironment::RestoreDefault(GetScene());
    EXPECT_FALSE(RenderEnvironment::Overridden(GetScene()));
    Frames(1);
    EXPECT_EQ(View().sky, nullptr) << "the component shows again";
    EXPECT_EQ(RenderEnvironment::Global(GetScene()).fog.density, 0.3f) << "the global settings are as before the override";
}

TEST_F(RenderEnvironmentTest, FieldsBecomeTheFramesFogAmbientAndSky) {
    RenderEnvironment& env = AddEnvironment(0.05f);
    env.fogMode = FogMode::Exponential;
    env.fogColor = Color(0.1f, 0.2f, 0.3f, 1.f);
    env.fogStart = 3.f;
    env.fogEnd = 30.f;
    env.ambientMode = AmbientMode::Trilight;
    env.ambientSkyColor = Color(0.9f, 0.f, 0.f, 1.f);
    env.ambientEquatorColor = Color(0.f, 0.9f, 0.f, 1.f);
    env.ambientGroundColor = Color(0.f, 0.f, 0.9f, 1.f);
    env.ambientIntensity = 0.5f;
    env.skyMaterial = "dusk";
    Frames(1);
    // The view takes the fields over unchanged; the ambient intensity is multiplied in later, by
    // ResolveAmbient.
    const RenderView& v = View();
    EXPECT_TRUE(v.fog.enabled);
    EXPECT_EQ(v.fog.mode, FogMode::Exponential);
    EXPECT_EQ(v.fog.density, 0.05f);
    EXPECT_EQ(v.fog.startDistance, 3.f);
    EXPECT_EQ(v.fog.endDistance, 30.f);
    EXPECT_EQ(v.fog.color, Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(v.ambient.mode, AmbientMode::Trilight);
    EXPECT_EQ(v.ambient.equatorColor, Color(0.f, 0.9f, 0.f, 1.f));
    EXPECT_EQ(v.ambient.intensity, 0.5f);
    AmbientColors resolved = ResolveAmbient(v.ambient, v.sky);
    // Intensity scales all four channels, alpha too: 0.9 x 0.5 = 0.45 and 1 x 0.5 = 0.5.
    EXPECT_EQ(resolved.ground, Color(0.f, 0.f, 0.45f, 0.5f));
    EXPECT_EQ(v.sky, Materials().Find("dusk").get());
}

TEST_F(RenderEnvironmentTest, AnUnknownSkyIsReportedOnceAndShowsNoSky) {
    LogRecorder log;
    RenderEnvironment& env = AddEnvironment(0.1f);
    env.skyMaterial = "nowhere";
    // Several frames, because the name stays wrong in each one and the error must not be logged
    // again every time.
    Frames(3);
    EXPECT_EQ(View().sky, nullptr);
    std::vector<std::string> errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message has to quote the name, so that whoever reads the log can find the faulty field.
    EXPECT_NE(errors[0].find("'nowhere'"), std::string::npos) << errors[0];
    env.skyMaterial = "";   // no sky is not an error
    Frames(1);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
}

TEST_F(RenderEnvironmentTest, EachSceneKeepsItsOwnDefaultAndOverride) {
    // A second scene living beside the fixture's own. Settings held in one shared place would let
    // its densities of 0.5 and 0.7 leak across.
    Scene other;
    RenderEnvironment::Global(other).fog.density = 0.5f;
    RenderEnvironment::Override(other).fog.density = 0.7f;
    EXPECT_TRUE(RenderEnvironment::Overridden(other));
    EXPECT_FALSE(RenderEnvironment::Overridden(GetScene()));
    // Compared with a freshly made FogSettings, so the check holds whatever the default density
    // is.
    EXPECT_EQ(RenderEnvironment::Global(GetScene()).fog.density, FogSettings{}.density);
    Frames(1);
    EXPECT_EQ(View().fog.density, FogSettings{}.density) << "another scene's look does not reach this one's frames";
}

} // namespace
} // namespace kb
