/*
 * Builds a small test level from plain tables of materials, body parts and particle settings. Both
 * AddFigure overloads read the same FigureParts table: one turns each part into a matrix in a draw
 * list, the other into a child object in the scene. Build puts the materials in place first, then
 * creates the objects, which refer to those materials by name, so a name changed in DemoMaterials
 * has to change in Build too. No state is kept between calls: a second Build on the same scene
 * adds a second set of objects.
 */
#include "session/demo_scene.h"

#include "engine/core/scene.h"
#include "engine/mesh/mesh_library.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"

#include <array>

namespace kb {

namespace {

// One body part, placed relative to the hips. The figure's own position and rotation are applied
// on top by the AddFigure overloads.
struct FigurePart {
    MeshId mesh;
    bool head;   ///< drawn with the head material (head, forearms), else the body's
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Lays out the figure around hips at the origin: hips, chest and head first, then four limb parts
// for each side, 3 + 2 * 4 = 11. The array is exactly kFigureParts long and n is not checked
// against it, so a part added here needs that constant raised as well.
std::array<FigurePart, DemoScene::kFigureParts> FigureParts(float armLift) {
    std::array<FigurePart, DemoScene::kFigureParts> parts;
    std::size_t n = 0;
    parts[n++] = {MeshLibrary::kBox, false, Vec3(0, 0, 0), Identity(), Vec3(0.5f, 0.3f, 0.3f)};
    parts[n++] = {MeshLibrary::kBox, false, Vec3(0, 0.5f, 0), Identity(), Vec3(0.55f, 0.55f, 0.32f)};
    parts[n++] = {MeshLibrary::kSphere, true, Vec3(0, 1.05f, 0), Identity(), Vec3(0.45f)};
    const Vec3 limb(0.22f, 0.22f, 0.22f);   // capsule 0.22 wide, 0.44 long
    // The sign mirrors the limbs: -1 puts an arm and a leg on the -x side, 1 on the +x side.
    for (float side : {-1.f, 1.f}) {
        // Turning the arm's downward axis outwards by the lift, about the figure's forward axis.
        Quat arm = Euler(0, 0, side * armLift);
        Vec3 shoulder(side * 0.4f, 0.68f, 0);
        // Both arm parts hang down the arm's own axis, 0.2 and 0.6 from the shoulder, so they stay
        // in one line at any lift. With a lift of 90 and side 1 the lower part's centre lands at x
        // 0.4 + 0.6 = 1.0, level with the shoulder at y 0.68.
        parts[n++] = {MeshLibrary::kCapsule, false, shoulder + arm * Vec3(0, -0.2f, 0), arm, limb};
        parts[n++] = {MeshLibrary::kCapsule, true, shoulder + arm * Vec3(0, -0.6f, 0), arm, limb * 0.9f};
        // The x angle has opposite signs on the two sides, which sets one leg forward and the
        // other back in a stride, while the z angle splays both outwards.
        Quat leg = Euler(side * 6.f, 0, side * 4.f);
        Vec3 thigh(side * 0.15f, -0.38f, 0);
        parts[n++] = {MeshLibrary::kCapsule, false, thigh, leg, Vec3(0.24f)};
        // The lower leg is offset along the already turned leg axis and shares its rotation, so
        // the knee is straight.
        parts[n++] = {MeshLibrary::kCapsule, false, thigh + leg * Vec3(0, -0.45f, 0), leg, Vec3(0.2f, 0.22f, 0.2f)};
    }
    return parts;
}

// A one-shot spark burst: with a rate of 0 and no looping, the 60 particles at time 0 are all it
// emits. The longest lifetime, 1.2, runs past the duration of 1, so the last sparks are still
// fading after the emitter's time is up.
ParticleEmitterSettings Sparks() {
    ParticleEmitterSettings s;
    s.duration = 1.f;
    s.looping = false;
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 60}};
    s.startLifetime = FloatRange(0.6f, 1.2f);
    s.startSpeed = FloatRange(2.f, 6.f);
    s.startSize = FloatRange(0.1f, 0.25f);
    s.startColor = ColorRange(Color(1.f, 0.7f, 0.2f, 1.f), Color(1.f, 0.35f, 0.05f, 1.f));
    s.gravityModifier = 0.6f;
    s.shape = {ParticleShapeKind::Sphere, 0.2f, 0.f};
    s.simulationSpace = ParticleSpace::World;
    s.blend = ParticleBlend::Additive;
    // Alpha goes from 1 through 0.8 to 0 over a spark's life, so it fades out instead of vanishing
    // at full brightness.
    s.colorOverLifetime = ColorGradient{{0.f, Color(1.f)}, {0.6f, Color(1.f, 0.8f, 0.6f, 0.8f)}, {1.f, Color(1.f, 0.4f, 0.2f, 0.f)}};
    s.sizeOverLifetime = FloatCurve{{0.f, 1.f}, {1.f, 0.3f}};
    return s;
}

// Also a single burst, of 90 square pieces that share one lifetime of 3. It sets no colour or size
// curve, so those keep the defaults of ParticleEmitterSettings.
ParticleEmitterSettings Confetti() {
    ParticleEmitterSettings s;
    s.duration = 2.f;
    s.looping = false;
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 90}};
    s.startLifetime = 3.f;
    s.startSpeed = FloatRange(6.f, 10.f);
    s.startSize = FloatRange(0.16f, 0.26f);
    s.startColor = ColorRange(Color(1.f, 0.25f, 0.45f, 1.f), Color(0.2f, 0.6f, 1.f, 1.f));
    s.gravityModifier = 1.f;
    s.shape = {ParticleShapeKind::Cone, 0.4f, 35.f};
    s.simulationSpace = ParticleSpace::World;
    s.blend = ParticleBlend::Alpha;
    s.sprite = ParticleSprite::Square;
    return s;
}

// Makes a lit material from a colour and a glossiness. The emission colour and its keyword are
// added together, and only when an emission is given: demo_gold gets both, demo_teal neither.
MaterialSettings Lit(std::string name, Color color, float glossiness = 0.3f, Color emission = Color(0.f)) {
    MaterialSettings m{.name = std::move(name), .shader = ShaderKind::Lit};
    m.colors = {{"_Color", color}};
    m.floats = {{"_Glossiness", glossiness}};
    if (emission != Color(0.f)) {
        m.colors.push_back({"_EmissionColor", emission});
        m.keywords = {"_EMISSION"};
    }
    return m;
}

std::vector<MaterialSettings> DemoMaterials() {
    MaterialSettings sky{.name = "demo_sky", .shader = ShaderKind::SkyGradient};
    sky.colors = {{"_TopColor", Color(0.36f, 0.58f, 0.93f, 1.f)},
                  {"_HorizonColor", Color(0.95f, 0.86f, 0.78f, 1.f)},
                  {"_BottomColor", Color(0.6f, 0.55f, 0.55f, 1.f)}};
    sky.floats = {{"_Exponent", 0.7f}};
    return {sky,
            Lit("demo_ground", Color(0.96f, 0.84f, 0.64f, 1.f), 0.05f),
            Lit("demo_teal", Color(0.3f, 0.72f, 0.7f, 1.f)),
            Lit("demo_coral", Color(0.95f, 0.5f, 0.42f, 1.f)),
            Lit("demo_player", Color(0.25f, 0.45f, 0.95f, 1.f)),
            Lit("demo_skin", Color(1.f, 0.82f, 0.66f, 1.f)),
            Lit("demo_enemy", Color(0.9f, 0.2f, 0.22f, 1.f)),
            Lit("demo_gold", Color(1.f, 0.78f, 0.2f, 1.f), 0.8f, Color(0.25f, 0.16f, 0.f, 1.f)),
            Lit("demo_orb", Color(0.5f, 1.f, 0.9f, 1.f), 0.3f, Color(0.3f, 0.8f, 0.7f, 1.f))};
}

// Creates one drawn object, named after its mesh, so many objects in the level share a name such
// as "box" and cannot be told apart by it. The placement is local to `parent`; with a null parent
// it is the placement in the world.
SceneObject& Shape(Scene& scene, SceneObject* parent, std::string_view mesh, const std::string& material, Vec3 position,
                   Quat rotation, Vec3 scale) {
    SceneObject& object = scene.CreateObject(std::string(mesh), parent);
    Transform& t = object.GetTransform();
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    auto* renderer = object.AddBehaviour<MeshRenderer>();
    renderer->mesh = std::string(mesh);
    renderer->material = material;
    return object;
}

// Creates a root object that carries one particle system, placed in world space.
void Effect(Scene& scene, std::string name, ParticleEmitterSettings settings, Vec3 position, Quat rotation) {
    SceneObject& object = scene.CreateObject(std::move(name));
    object.GetTransform().SetPositionAndRotation(position, rotation);
    object.AddBehaviour<ParticleSystem>()->settings = std::move(settings);
}

} // namespace

void DemoScene::AddFigure(std::vector<DrawItem>& items, Vec3 hips, Quat rotation, float armLift, const Material* body,
                          const Material* head) {
    glm::mat4 root = TrsMatrix(hips, rotation);
    for (const FigurePart& p : FigureParts(armLift))
        items.push_back(DrawItem{p.mesh, p.head ? head : body, root * TrsMatrix(p.position, p.rotation, p.scale)});
}

// Only the root gets the world placement; the parts keep their hips-relative values as local
// transforms, so moving the root moves the whole figure.
SceneObject& DemoScene::AddFigure(Scene& scene, Vec3 hips, Quat rotation, float armLift, const std::string& body,
                                  const std::string& head) {
    SceneObject& root = scene.CreateObject("Figure");
    root.GetTransform().SetPositionAndRotation(hips, rotation);
    for (const FigurePart& p : FigureParts(armLift))
        Shape(scene, &root, MeshLibrary::PrimitiveName(p.mesh), p.head ? head : body, p.position, p.rotation, p.scale);
    return root;
}

void DemoScene::Build(Scene& scene, MaterialLibrary& materials) {
    for (const MaterialSettings& m : DemoMaterials())
        if (!materials.Find(m.name)) materials.Add(m);

    SceneObject& cameraObject = scene.CreateObject(kCameraName);
    cameraObject.SetTag(Camera::kMainTag);
    // The camera stands behind the level and looks along +z, tilted 13 degrees down. From a height
    // of 3.4 the middle of the view meets the ground about 14.7 further on, near z 7.7.
    cameraObject.GetTransform().SetPositionAndRotation(Vec3(0.f, 3.4f, -7.f), Euler(13.f, 0.f, 0.f));
    cameraObject.AddBehaviour<Camera>();

    SceneObject& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetRotation(Euler(48.f, 35.f, 0.f));
    auto* light = sun.AddBehaviour<DirectionalLight>();
    light->color = Color(1.f, 0.95f, 0.85f, 1.f);
    light->intensity = 0.9f;
    light->shadowStrength = 0.7f;
    light->shadowDistance = 30.f;

    auto* environment = scene.CreateObject("Environment").AddBehaviour<RenderEnvironment>();
    environment->fogEnabled = true;
    environment->fogMode = FogMode::ExponentialSquared;
    environment->fogDensity = 0.022f;
    // The same colour as _HorizonColor of demo_sky, so distant objects fade into the horizon.
    // Change the two together.
    environment->fogColor = Color(0.95f, 0.86f, 0.78f, 1.f);
    environment->ambientMode = AmbientMode::Skybox;
    environment->ambientIntensity = 0.5f;
    environment->skyMaterial = "demo_sky";

    Shape(scene, nullptr, "plane", "demo_ground", Vec3(0, 0, 20), Identity(), Vec3(4.f, 1.f, 6.f));
    // Each block's y is half its height, which rests it on the ground at y 0: here 0.3 for a
    // height of 0.6. The cylinder mesh is two units tall at scale 1, so the pillar with y scale 2
    // sits at y 2.
    Shape(scene, nullptr, "box", "demo_coral", Vec3(2.4f, 0.3f, -2.f), Euler(0, 25, 0), Vec3(1.2f, 0.6f, 1.2f));
    Shape(scene, nullptr, "box", "demo_teal", Vec3(-2.2f, 0.4f, -1.f), Euler(0, -10, 0), Vec3(1.f, 0.8f, 0.8f));
    Shape(scene, nullptr, "box", "demo_teal", Vec3(-3.2f, 1.f, 3.f), Euler(0, 15, 0), Vec3(2.f));
    Shape(scene, nullptr, "box", "demo_coral", Vec3(3.5f, 0.75f, 7.f), Euler(0, -20, 0), Vec3(1.5f, 1.5f, 3.f));
    Shape(scene, nullptr, "box", "demo_teal", Vec3(1.5f, 2.f, 16.f), Identity(), Vec3(6.f, 4.f, 1.5f));
    Shape(scene, nullptr, "cylinder", "demo_coral", Vec3(-4.f, 2.f, 12.f), Identity(), Vec3(1.2f, 2.f, 1.2f));
    Shape(scene, nullptr, "box", "demo_coral", Vec3(-1.f, 0.25f, 30.f), Euler(0, 30, 0), Vec3(3.f, 0.5f, 3.f));
    Shape(scene, nullptr, "sphere", "demo_orb", Vec3(2.8f, 2.1f, 7.f), Identity(), Vec3(0.7f));
    // Five coins in a diagonal row, from x -1.2, z 0.5 to x 1.2, z 6.1. The 90 degree pitch stands
    // each flat cylinder on its rim, and the yaw runs from -50 to 50 in steps of 25, so each shows
    // a different angle to the light.
    for (int i = 0; i < 5; ++i) {
        Shape(scene, nullptr, "cylinder", "demo_gold", Vec3(-1.2f + 0.6f * i, 0.6f, 0.5f + 1.4f * i),
              Euler(90, 25.f * i - 50.f, 0), Vec3(0.45f, 0.04f, 0.45f));
    }
    // Hips at 2.2 and a tilted body put this figure in mid-air, while the two enemies have theirs
    // at 0.9, standing height.
    AddFigure(scene, Vec3(-0.6f, 2.2f, 1.5f), Euler(-10, 200, 20), 70.f, "demo_player", "demo_skin");
    AddFigure(scene, Vec3(1.4f, 0.9f, 9.f), Euler(0, 160, 0), 25.f, "demo_enemy", "demo_skin");
    AddFigure(scene, Vec3(-2.5f, 0.9f, 18.f), Euler(0, 190, 0), 15.f, "demo_enemy", "demo_skin");

    Effect(scene, "Sparks", Sparks(), Vec3(0.3f, 2.7f, 1.6f), Identity());
    // A pitch of -80 turns the object's +z axis almost straight up.
    Effect(scene, "Confetti", Confetti(), Vec3(2.2f, 0.2f, 8.f), Euler(-80, 0, 0));
}

} // namespace kb
