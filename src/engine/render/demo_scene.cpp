/*
 * Builds a fixed scene once, in the constructor, and afterwards changes nothing but its two
 * particle emitters. The view holds raw pointers to materials and emitters owned by the same
 * object, so these must keep their addresses as long as the view is used. Draw items carry
 * finished world matrices; a figure is a flat run of parts placed against one root, with no link
 * kept between them.
 */
#include "engine/render/demo_scene.h"

#include "engine/render/material.h"
#include "engine/render/mesh_library.h"

namespace kb {

namespace {

// The part's scale applies before its rotation and position, so it does not stretch the offset,
// which is measured in the parent's space.
DrawItem Part(MeshId mesh, const Material* material, const glm::mat4& parent, Vec3 position, Quat rotation, Vec3 scale) {
    return DrawItem{mesh, material, parent * TrsMatrix(position, rotation, scale)};
}

ParticleEmitterSettings Sparks() {
    ParticleEmitterSettings s;
    s.duration = 1.f;
    s.looping = false;
    // With a rate of 0 and no looping, the particles come from the single burst entry at time 0.
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 60}};
    s.startLifetime = FloatRange(0.6f, 1.2f);
    s.startSpeed = FloatRange(2.f, 6.f);
    s.startSize = FloatRange(0.1f, 0.25f);
    // One blend factor serves all four channels, so a spark's colour lies on the line between the
    // two: a factor of 0.5 gives (1, 0.525, 0.125, 1).
    s.startColor = ColorRange(Color(1.f, 0.7f, 0.2f, 1.f), Color(1.f, 0.35f, 0.05f, 1.f));
    s.gravityModifier = 0.6f;
    s.shape = {ParticleShapeKind::Sphere, 0.2f, 0.f};
    s.simulationSpace = ParticleSpace::World;
    s.blend = ParticleBlend::Additive;
    // Alpha falls from 1 to 0.8 at 0.6 of the lifetime and reaches 0 at its end, so a spark fades
    // out instead of vanishing at once.
    s.colorOverLifetime = ColorGradient{{0.f, Color(1.f)}, {0.6f, Color(1.f, 0.8f, 0.6f, 0.8f)}, {1.f, Color(1.f, 0.4f, 0.2f, 0.f)}};
    s.sizeOverLifetime = FloatCurve{{0.f, 1.f}, {1.f, 0.3f}};
    return s;
}

ParticleEmitterSettings Confetti() {
    ParticleEmitterSettings s;
    s.duration = 2.f;
    s.looping = false;
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 90}};
    // A single number makes a constant range (min == max), which Sample returns without drawing a
    // random number.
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

} // namespace

// Defined here because the header only forward-declares Material, and destroying the unique_ptrs
// needs the complete type.
DemoScene::~DemoScene() = default;

// The returned pointer stays valid when materials_ grows: the vector moves its unique_ptrs, not
// the materials they own.
Material* DemoScene::Make(ShaderKind shader, Color color) {
    materials_.push_back(std::make_unique<Material>(shader));
    Material* m = materials_.back().get();
    m->SetColor("_Color", color);
    return m;
}

// Appends 3 parts for the trunk and head, then 4 for each side, 3 + 2 * 4 = 11, which kFigureParts
// must match. The items keep the body and head pointers, so both materials must outlive the
// drawing. The head material also covers the lower arms.
void DemoScene::AddFigure(std::vector<DrawItem>& items, Vec3 hips, Quat rotation, float armLift, const Material* body,
                          const Material* head) {
    glm::mat4 root = TrsMatrix(hips, rotation);
    const Vec3 limb(0.22f, 0.22f, 0.22f);   // capsule 0.22 wide, 0.44 long
    items.push_back(Part(MeshLibrary::kBox, body, root, Vec3(0, 0, 0), Identity(), Vec3(0.5f, 0.3f, 0.3f)));
    items.push_back(Part(MeshLibrary::kBox, body, root, Vec3(0, 0.5f, 0), Identity(), Vec3(0.55f, 0.55f, 0.32f)));
    items.push_back(Part(MeshLibrary::kSphere, head, root, Vec3(0, 1.05f, 0), Identity(), Vec3(0.45f)));
    for (float side : {-1.f, 1.f}) {
        // Turning the arm's downward axis outwards by the lift, about the figure's forward axis.
        Quat arm = Euler(0, 0, side * armLift);
        Vec3 shoulder(side * 0.4f, 0.68f, 0);
        // Both arm centres lie on one line from the shoulder, 0.2 and 0.6 along it. With side 1
        // and a lift of 90 they land at (0.6, 0.68, 0) and (1.0, 0.68, 0). The half lengths, 0.22
        // and 0.198, add up to more than the 0.4 between the centres, so no gap shows at the
        // elbow.
        items.push_back(Part(MeshLibrary::kCapsule, body, root, shoulder + arm * Vec3(0, -0.2f, 0), arm, limb));
        items.push_back(Part(MeshLibrary::kCapsule, head, root, shoulder + arm * Vec3(0, -0.6f, 0), arm, limb * 0.9f));
        // The pitch changes sign with the side, so one leg swings forward and the other back.
        Quat leg = Euler(side * 6.f, 0, side * 4.f);
        Vec3 thigh(side * 0.15f, -0.38f, 0);
        items.push_back(Part(MeshLibrary::kCapsule, body, root, thigh, leg, Vec3(0.24f)));
        items.push_back(Part(MeshLibrary::kCapsule, body, root, thigh + leg * Vec3(0, -0.45f, 0), leg, Vec3(0.2f, 0.22f, 0.2f)));
    }
}

DemoScene::DemoScene() : sparks_(Sparks(), 7), confetti_(Confetti(), 11) {
    auto sky = std::make_unique<Material>(ShaderKind::SkyGradient, "Sky");
    sky->SetColor("_TopColor", Color(0.36f, 0.58f, 0.93f, 1.f));
    sky->SetColor("_HorizonColor", Color(0.95f, 0.86f, 0.78f, 1.f));
    sky->SetColor("_BottomColor", Color(0.6f, 0.55f, 0.55f, 1.f));
    sky->SetFloat("_Exponent", 0.7f);
    // The pointer must be taken before the move below, which leaves sky null; the material itself
    // stays where it is.
    view_.sky = sky.get();
    materials_.push_back(std::move(sky));

    view_.camera.position = Vec3(0.f, 3.4f, -7.f);
    // The pitch tips the view downwards: forward becomes about (0, -0.22, 0.97).
    view_.camera.rotation = Euler(13.f, 0.f, 0.f);
    view_.camera.fieldOfView = 60.f;
    // The fog has the same colour as the sky's horizon, so distant surfaces fade into it without a
    // visible edge.
    view_.fog = {true, FogMode::ExponentialSquared, 0.022f, 0.f, 0.f, Color(0.95f, 0.86f, 0.78f, 1.f)};
    view_.ambient.mode = AmbientMode::Skybox;
    view_.ambient.intensity = 0.5f;
    view_.light.rotation = Euler(48.f, 35.f, 0.f);
    view_.light.color = Color(1.f, 0.95f, 0.85f, 1.f);
    view_.light.intensity = 0.9f;
    view_.light.shadowStrength = 0.7f;
    view_.light.shadowDistance = 30.f;

    Material* ground = Make(ShaderKind::Lit, Color(0.96f, 0.84f, 0.64f, 1.f));
    ground->SetFloat("_Glossiness", 0.05f);
    Material* teal = Make(ShaderKind::Lit, Color(0.3f, 0.72f, 0.7f, 1.f));
    Material* coral = Make(ShaderKind::Lit, Color(0.95f, 0.5f, 0.42f, 1.f));
    Material* player = Make(ShaderKind::Lit, Color(0.25f, 0.45f, 0.95f, 1.f));
    Material* skin = Make(ShaderKind::Lit, Color(1.f, 0.82f, 0.66f, 1.f));
    Material* enemy = Make(ShaderKind::Lit, Color(0.9f, 0.2f, 0.22f, 1.f));
    Material* gold = Make(ShaderKind::Lit, Color(1.f, 0.78f, 0.2f, 1.f));
    gold->SetFloat("_Glossiness", 0.8f);
    gold->SetColor("_EmissionColor", Color(0.25f, 0.16f, 0.f, 1.f));
    gold->EnableKeyword("_EMISSION");
    Material* orb = Make(ShaderKind::Lit, Color(0.5f, 1.f, 0.9f, 1.f));
    orb->SetColor("_EmissionColor", Color(0.3f, 0.8f, 0.7f, 1.f));
    orb->EnableKeyword("_EMISSION");

    auto& items = view_.items;
    items.push_back({MeshLibrary::kPlane, ground, TrsMatrix(Vec3(0, 0, 20), Identity(), Vec3(4.f, 1.f, 6.f))});
    // Each box below has a y of half its height, such as 0.3 for 0.6, which stands it on the
    // ground at y 0.
    items.push_back({MeshLibrary::kBox, coral, TrsMatrix(Vec3(2.4f, 0.3f, -2.f), Euler(0, 25, 0), Vec3(1.2f, 0.6f, 1.2f))});
    items.push_back({MeshLibrary::kBox, teal, TrsMatrix(Vec3(-2.2f, 0.4f, -1.f), Euler(0, -10, 0), Vec3(1.f, 0.8f, 0.8f))});
    items.push_back({MeshLibrary::kBox, teal, TrsMatrix(Vec3(-3.2f, 1.f, 3.f), Euler(0, 15, 0), Vec3(2.f))});
    items.push_back({MeshLibrary::kBox, coral, TrsMatrix(Vec3(3.5f, 0.75f, 7.f), Euler(0, -20, 0), Vec3(1.5f, 1.5f, 3.f))});
    items.push_back({MeshLibrary::kBox, teal, TrsMatrix(Vec3(1.5f, 2.f, 16.f), Identity(), Vec3(6.f, 4.f, 1.5f))});
    items.push_back({MeshLibrary::kCylinder, coral, TrsMatrix(Vec3(-4.f, 2.f, 12.f), Identity(), Vec3(1.2f, 2.f, 1.2f))});
    items.push_back({MeshLibrary::kBox, coral, TrsMatrix(Vec3(-1.f, 0.25f, 30.f), Euler(0, 30, 0), Vec3(3.f, 0.5f, 3.f))});
    items.push_back({MeshLibrary::kSphere, orb, TrsMatrix(Vec3(2.8f, 2.1f, 7.f), Identity(), Vec3(0.7f))});
    for (int i = 0; i < 5; ++i) {
        // The pitch of 90 stands the flat cylinders on edge. Across the row x runs from -1.2 to
        // 1.2, z from 0.5 to 6.1 and the yaw from -50 to 50.
        items.push_back({MeshLibrary::kCylinder, gold,
                         TrsMatrix(Vec3(-1.2f + 0.6f * i, 0.6f, 0.5f + 1.4f * i), Euler(90, 25.f * i - 50.f, 0), Vec3(0.45f, 0.04f, 0.45f))});
    }
    AddFigure(items, Vec3(-0.6f, 2.2f, 1.5f), Euler(-10, 200, 20), 70.f, player, skin);
    AddFigure(items, Vec3(1.4f, 0.9f, 9.f), Euler(0, 160, 0), 25.f, enemy, skin);
    AddFigure(items, Vec3(-2.5f, 0.9f, 18.f), Euler(0, 190, 0), 15.f, enemy, skin);

    sparks_.SetTransform(Vec3(0.3f, 2.7f, 1.6f), Identity());
    // The pitch of -80 turns the emitter's +z almost straight up, to about (0, 0.98, 0.17).
    confetti_.SetTransform(Vec3(2.2f, 0.2f, 8.f), Euler(-80, 0, 0));
    sparks_.Play();
    confetti_.Play();
    // The view refers to the emitters themselves, so Advance need not touch it for new particles
    // to show.
    view_.particles = {&sparks_, &confetti_};
}

void DemoScene::Advance(float dt) {
    sparks_.Simulate(dt);
    confetti_.Simulate(dt);
}

} // namespace kb
