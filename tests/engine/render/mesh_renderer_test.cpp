/*
 * Checks how MeshRenderer turns its mesh and material names into the draw items of a frame. A
 * renderer draws the shared material found by name until GetMaterial() gives it a copy of its own,
 * which then takes precedence until another shared material is named. The tests change components,
 * run frames through the fixture and read View().items, which reflects the last frame only. A name
 * that cannot be resolved leaves the item out and logs an error.
 */
#include "headless_scene_fixture.h"

#include "engine/core/template.h"
#include "engine/platform/log_recorder.h"
#include "engine/render/material_library.h"

namespace kb {
namespace {

class MeshRendererTest : public HeadlessSceneFixture {
protected:
    // Every test starts with a camera tagged as main, so the bodies add only shapes.
    MeshRendererTest() { AddCamera("Camera", true); }
};

TEST_F(MeshRendererTest, OwnMaterialIsACopyMadeOnceAndLeavesTheSharedOneAlone) {
    MeshRenderer& a = AddShape();
    MeshRenderer& b = AddShape();
    Material* shared = a.GetSharedMaterial();
    ASSERT_NE(shared, nullptr);
    // Equal pointers show that renderers naming the same material share one object, which is why
    // changing it in place would affect both.
    EXPECT_EQ(shared, b.GetSharedMaterial());
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_EQ(a.DrawnMaterial(), shared);

    Material& own = a.GetMaterial();
    EXPECT_EQ(&own, &a.GetMaterial());   // made on the first call only
    EXPECT_NE(&own, shared);
    EXPECT_EQ(own.Name(), "red (Instance)");
    EXPECT_EQ(own.GetColor("_Color"), Color(1.f, 0.f, 0.f, 1.f));
    own.SetColor("_Color", Color(0.f, 1.f, 0.f, 1.f));
    own.EnableKeyword("_EMISSION");
    EXPECT_EQ(shared->GetColor("_Color"), Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(a.DrawnMaterial(), &own);
    EXPECT_EQ(b.DrawnMaterial(), shared);

    Frames(1);
    ASSERT_EQ(View().items.size(), 2u);
    // The indices rely on items coming in creation order, a before b.
    EXPECT_EQ(View().items[0].material, &own);
    EXPECT_EQ(View().items[1].material, shared);
}

TEST_F(MeshRendererTest, NamingAnotherSharedMaterialDropsTheOwnCopy) {
    Materials().Add({.name = "blue", .shader = ShaderKind::Unlit, .colors = {{"_Color", Color(0.f, 0.f, 1.f, 1.f)}}});
    MeshRenderer& r = AddShape();
    r.GetMaterial().SetColor("_Color", Color(0.f, 1.f, 0.f, 1.f));
    // Writing the field is enough: the next DrawnMaterial() call resolves the new name, and the
    // green copy made from "red" is no longer used.
    r.material = "blue";
    EXPECT_EQ(r.DrawnMaterial(), Materials().Find("blue").get());
    EXPECT_FALSE(r.HasOwnMaterial());

    auto custom = std::make_shared<Material>(ShaderKind::Lit, "custom");
    // Called only for its effect: it makes an own copy, so that SetSharedMaterial has one to drop.
    r.GetMaterial();
    r.SetSharedMaterial(custom);
    EXPECT_EQ(r.material, "custom");
    EXPECT_FALSE(r.HasOwnMaterial());
    // "custom" was never added to the library, so the renderer must be holding the object it was
    // given; a lookup by name would not find it.
    EXPECT_EQ(r.GetSharedMaterial(), custom.get());
    EXPECT_EQ(r.GetMaterial().Name(), "custom (Instance)");
}

TEST_F(MeshRendererTest, BadMeshOrMaterialDrawsNothingAndSaysSoOnce) {
    struct Case {
        const char* mesh;
        const char* material;
        const char* error;   // a part of the one error line
    };
    for (const Case& c : {Case{"box", "nope", "no material 'nope'"}, Case{"box", "", "names no material"},
                          Case{"teapot", "red", "no mesh 'teapot'"}, Case{"", "red", "names no mesh"}}) {
        SCOPED_TRACE(c.error);
        LogRecorder log;
        MeshRenderer& r = AddShape(c.mesh, c.material);
        // Three frames, because an error logged on each frame would give three lines and fail the
        // count below.
        Frames(3);
        EXPECT_TRUE(View().items.empty());
        std::vector<std::string> errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("MeshRenderer"), std::string::npos) << errors[0];
        // A destroyed object still draws in the frame that removes it, so it is switched off first
        // to stay out of the next case's frames.
        r.Owner().SetActive(false);
        GetScene().Destroy(&r.Owner());
    }
}

TEST_F(MeshRendererTest, GetMaterialWithoutASharedOneStillGivesAMaterial) {
    LogRecorder log;
    MeshRenderer& r = AddShape("box", "missing");
    // With nothing to copy, the renderer gets a Lit material of its own. The failed lookup still
    // logs once, but the shape is drawn from now on.
    Material& own = r.GetMaterial();
    own.SetColor("_Color", Color(0.5f));
    EXPECT_EQ(own.Shader(), ShaderKind::Lit);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    Frames(1);
    ASSERT_EQ(View().items.size(), 1u);
    EXPECT_EQ(View().items[0].material, &own);
}

TEST_F(MeshRendererTest, AMaterialAddedLaterIsFound) {
    LogRecorder log;
    MeshRenderer& r = AddShape("box", "late");
    Frames(1);
    EXPECT_TRUE(View().items.empty());
    Materials().Add({.name = "late"});
    // A failed lookup is not final: the name is tried again, and the second frame finds the
    // material. The error count stays at one from the first frame.
    Frames(1);
    ASSERT_EQ(View().items.size(), 1u);
    EXPECT_EQ(r.DrawnMaterial(), Materials().Find("late").get());
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
}

TEST_F(MeshRendererTest, OnlyLiveRenderersAreDrawnAtTheirWorldPose) {
    SceneObject& parent = GetScene().CreateObject("Parent");
    // Turning 90 degrees about Y takes local +Z to world +X, so the child's offset (0, 0, 2) ends
    // at (5 + 2, 0, 0) = (7, 0, 0).
    parent.GetTransform().SetPositionAndRotation(Vec3(5, 0, 0), Euler(0, 90, 0));
    MeshRenderer& child = AddShape("sphere", "red", &parent);
    child.GetTransform().SetLocalPosition(Vec3(0, 0, 2));
    child.GetTransform().SetLocalScale(Vec3(2.f));
    child.castShadows = false;
    MeshRenderer& disabled = AddShape();
    disabled.SetEnabled(false);
    MeshRenderer& inactive = AddShape();
    inactive.Owner().SetActive(false);
    MeshRenderer& destroyed = AddShape();
    GetScene().Destroy(&destroyed.Owner());
    Frames(1);   // the destroyed one still draws in the frame it is destroyed in
    // The two are the child and the destroyed shape; the disabled and the inactive one are already
    // left out.
    EXPECT_EQ(View().items.size(), 2u);

    Frames(1);
    ASSERT_EQ(View().items.size(), 1u);
    const DrawItem& item = View().items[0];
    EXPECT_EQ(item.mesh, MeshLibrary::kSphere);
    EXPECT_FALSE(item.castShadows);
    EXPECT_TRUE(item.receiveShadows);
    EXPECT_LT(glm::length(Vec3(item.model[3]) - Vec3(7, 0, 0)), 1e-4f);
    // The first column of the model matrix is the X axis with its scale, so its length is the
    // local scale of 2.
    EXPECT_NEAR(glm::length(Vec3(item.model[0])), 2.f, 1e-4f);

    parent.SetActive(false);
    disabled.SetEnabled(true);
    inactive.Owner().SetActive(true);
    Frames(1);
    // The same count as before but other shapes: the child goes with its inactive parent, and the
    // two that were switched off come back.
    EXPECT_EQ(View().items.size(), 2u);
}

TEST_F(MeshRendererTest, ACopyOfATemplateKeepsItsFields) {
    Template t("Crate");
    auto* r = t.Root().AddBehaviour<MeshRenderer>();
    r->mesh = "cylinder";
    r->material = "red";
    // Renderers receive shadows by default, so false in the copy can only come from the template.
    r->receiveShadows = false;
    SceneObject& copy = GetScene().Instantiate(t);
    auto* c = copy.GetBehaviour<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->mesh, "cylinder");
    EXPECT_EQ(c->material, "red");
    EXPECT_FALSE(c->receiveShadows);
    EXPECT_EQ(c->GetSharedMaterial(), Materials().Find("red").get());
}

} // namespace
} // namespace kb
