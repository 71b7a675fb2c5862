#include "solve/readability_check.h"

#include "enemies/enemy_health.h"
#include "flow/level.h"
#include "engine/core/scene_object.h"
#include "engine/math/math_util.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/renderer/material.h"
#include "engine/render/material_library.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/renderer/sky_backdrop.h"
#include "engine/renderer/surface_shade.h"
#include "player/player.h"
#include "player/player_color_scheme.h"
#include "props/finish.h"
#include "player/on_collision_damage.h"
#include "props/sky_setter.h"
#include "solve/isolated_run.h"
#include "solve/level_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace kb {
namespace {

enum Subject { kCharacter, kEnemies, kHazards, kFinish, kSubjects };
constexpr const char* kSubjectNames[kSubjects] = {"the character", "an enemy", "a lethal piece", "the finish"};

template <std::size_t N> void CopyName(char (&to)[N], std::string_view from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

constexpr int kMaxSchemes = 16;

// The lowest contrast of one thing that must be seen, and what it was against.
struct Lowest {
    float ratio = -1.f;   ///< -1: the level has none
    char material[40] = "";
    char against[64] = "";
};

// Plain data, so a level measured in a child process can come back.
struct LevelContrast {
    bool built = false;
    char level[40] = "";
    char sky[40] = "";
    Lowest lowest[kSubjects];
    Lowest schemeLowest[kMaxSchemes];
    int schemes = 0, schemesPassing = 0;
};

struct Background {
    Color color;
    std::string what;
};

// A face of `renderer` turned to the camera, as the frame shows it when the
// camera, following the character, comes by: seen from `follow` (the
// camera's offset from the character) away, at the point of its box
// nearest that eye, so fog takes the distance it has in play.
Color FrontColor(MeshRenderer& renderer, const Material& material, const FrameLighting& lighting, Vec3 follow) {
    const Transform& t = renderer.GetTransform();
    const Vec3 half = glm::abs(t.LossyScale()) * 0.5f;
    FrameLighting near = lighting;
    near.eye = Vec3(t.Position().x, t.Position().y, 0.f) + Vec3(follow.x, follow.y, 0.f) + Vec3(0.f, 0.f, lighting.eye.z);
    const Vec3 nearest = glm::clamp(near.eye, t.Position() - half, t.Position() + half);
    return ShadeSurface(material, nearest, Vec3(0.f, 0.f, -1.f), near);
}

// A model's parts keep their vertex colour (a dark trunk under pale
// foliage): the scenery's faces as shown, with the lightest and the
// darkest of its mesh's colours.
void AddSceneryColors(MeshRenderer& renderer, const Material& material, const FrameLighting& lighting, Vec3 follow,
                      const MeshLibrary& meshes, std::vector<Background>& out) {
    Vec4 lightest(1.f), darkest(1.f);
    if (const Mesh* mesh = meshes.Get(renderer.ResolveMesh(meshes)); mesh && !mesh->Vertices().empty()) {
        auto luminance = [](const MeshVertex& v) { return RelativeLuminance(Color(v.color)); };
        const auto [low, high] = std::minmax_element(mesh->Vertices().begin(), mesh->Vertices().end(),
                                                     [&](const MeshVertex& a, const MeshVertex& b) { return luminance(a) < luminance(b); });
        darkest = low->color;
        lightest = high->color;
    }
    const Color base = material.ColorOr(ShaderProperty::kColor, Color(1.f));
    for (const Vec4& tint : {lightest, darkest}) {
        const std::shared_ptr<Material> tinted = material.Instance();
        tinted->SetColor(ShaderProperty::kColor, base * tint);
        out.push_back({FrontColor(renderer, *tinted, lighting, follow), fmt::format("{} ({})", renderer.Owner().Name(), material.Name())});
    }
}

// The sky and backdrop over the whole view, from camera places spread along
// the level from the start to the finish.
void AddSkySamples(const Camera& camera, const SkyLook& sky, Vec3 start, Vec3 finish, float aspect, std::vector<Background>& out) {
    const CameraView view = camera.View();
    const Vec3 offset = view.position - start;
    const float tanY = std::tan(view.fieldOfView * 0.5f * kDegToRad), tanX = tanY * aspect;
    constexpr int kPlaces = 6, kColumns = 5, kRows = 9;
    for (int p = 0; p < kPlaces; ++p) {
        const Vec3 eye = glm::mix(start, finish, float(p) / float(kPlaces - 1)) + offset;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const float x = (float(c) / float(kColumns - 1) * 2.f - 1.f) * tanX;
                const float y = (float(r) / float(kRows - 1) * 2.f - 1.f) * tanY;
                const Vec3 dir = view.rotation * Vec3(x, y, 1.f);
                out.push_back({SkyColor(sky, dir, eye), fmt::format("the sky at {:.0f}% height", 100.f * float(r) / float(kRows - 1))});
            }
    }
}

// How a surface reads against what is behind it: by its face, or by its
// inked contour where its material has one (the contour meets the
// background at the figure's edge), whichever stands out more.
struct Reading {
    Color face;
    Color contour;

    float Against(Color behind) const { return std::max(ContrastRatio(face, behind), ContrastRatio(contour, behind)); }
};

Reading ReadingOf(Color face, const Material& material, Color outline) {
    const float ink = Clamp01(material.FloatOr(ShaderProperty::kOutline, 0.f));
    return {face, Color(glm::mix(Vec3(face), Vec3(outline), ink), 1.f)};
}

void Measure(const std::string& material, const Reading& reading, const std::vector<Background>& behind, Lowest& lowest) {
    for (const Background& b : behind) {
        const float ratio = reading.Against(b.color);
        if (lowest.ratio < 0.f || ratio < lowest.ratio) {
            lowest.ratio = ratio;
            CopyName(lowest.material, material);
            CopyName(lowest.against, b.what);
        }
    }
}

float LowestAgainst(const Reading& reading, const std::vector<Background>& behind) {
    float lowest = 21.f;
    for (const Background& b : behind) lowest = std::min(lowest, reading.Against(b.color));
    return lowest;
}

LevelContrast MeasureLevel(const std::filesystem::path& dir, int level) {
    LevelContrast out;
    LevelRun run(dir, level);
    if (!run.Start()) return out;
    App& app = run.GetApp();
    Scene& scene = app.GetScene();
    RenderSystem& rendering = app.Rendering();
    const Camera* camera = Camera::Main(scene);
    if (!app.GetRenderer() || !camera || !rendering.BuildView(scene, app.GetRenderer()->Meshes())) return out;
    const RenderView& view = rendering.View();
    const MeshLibrary& meshes = app.GetRenderer()->Meshes();
    const FrameLighting lighting = FrameLighting::Of(view);
    const Player* player = scene.Find<Player>();
    const Finish* finish = scene.Find<Finish>();
    if (!player || !finish) return out;
    out.built = true;
    if (const Level* root = scene.Find<Level>()) CopyName(out.level, root->Owner().Name());
    if (view.sky) CopyName(out.sky, view.sky->Name());

    // What stands behind: the sky and backdrop, then every solid piece that is not itself to be seen.
    std::vector<Background> behind;
    const Vec3 start = player->GetTransform().Position(), end = finish->GetTransform().Position();
    const Vec3 follow = view.camera.position - start;
    if (view.sky && view.camera.clear == CameraClear::Sky)
        AddSkySamples(*camera, SkyLook::Of(*view.sky), start, end, app.ScreenSize().x / app.ScreenSize().y, behind);
    else
        behind.push_back({view.camera.background, "the background"});

    struct Seen {
        Subject subject;
        MeshRenderer* renderer;
        const Material* material;
    };
    std::vector<Seen> seen;
    MeshRenderer::Live(scene).ForEach([&](MeshRenderer& r) {
        const Material* material = r.DrawnMaterial();
        if (!material || material->Shader() == ShaderKind::SkyGradient) return;
        SceneObject& object = r.Owner();
        if (object.GetBehaviourInParent<Player>()) {
            if (const PlayerColorScheme* scheme = object.GetBehaviourInParent<PlayerColorScheme>();
                scheme && r.material == scheme->Material())
                seen.push_back({kCharacter, &r, material});
            return;
        }
        if (const EnemyHealth* enemy = object.GetBehaviourInParent<EnemyHealth>()) {
            if (enemy->characterMat.Get() == &r) seen.push_back({kEnemies, &r, material});
            return;
        }
        if (object.GetBehaviourInParent<Finish>()) {
            seen.push_back({kFinish, &r, material});
            return;
        }
        if (!object.GetBehaviour<Collider>()) {
            // The palette's scenery stands behind the play: a background in its
            // lightest and darkest parts. Other decoration is the level's own.
            if (object.GetBehaviourInParent<SkySetter>()) AddSceneryColors(r, *material, lighting, follow, meshes, behind);
            return;
        }
        if (object.GetBehaviour<OnCollisionDamage>()) {
            seen.push_back({kHazards, &r, material});
            return;
        }
        behind.push_back({FrontColor(r, *material, lighting, follow), fmt::format("{} ({})", object.Name(), material->Name())});
    });

    float finishBest = -1.f;
    for (const Seen& s : seen) {
        const Reading reading = ReadingOf(FrontColor(*s.renderer, *s.material, lighting, follow), *s.material, view.outline);
        if (s.subject == kFinish) {
            // The finish reads by its best part: the one with the highest lowest ratio.
            const float lowest = LowestAgainst(reading, behind);
            if (lowest > finishBest) {
                finishBest = lowest;
                Lowest& l = out.lowest[kFinish];
                l = Lowest{};
                Measure(s.material->Name(), reading, behind, l);
            }
            continue;
        }
        Measure(s.material->Name(), reading, behind, out.lowest[s.subject]);
    }

    // Every colour scheme of the character (the player may pick any), each
    // measured on the character's parts as the first is.
    for (const Seen& s : seen) {
        if (s.subject != kCharacter) continue;
        const PlayerColorScheme* scheme = s.renderer->Owner().GetBehaviourInParent<PlayerColorScheme>();
        for (const std::string& name : scheme->schemes) {
            const std::shared_ptr<Material> m = app.Materials().Find(name);
            if (!m || out.schemes == kMaxSchemes) continue;
            Lowest& l = out.schemeLowest[out.schemes++];
            Measure(m->Name(), ReadingOf(FrontColor(*s.renderer, *m, lighting, follow), *m, view.outline), behind, l);
            out.schemesPassing += l.ratio >= kMinimumContrast;
        }
        break;
    }
    return out;
}

std::string Cell(const Lowest& l) { return l.ratio < 0.f ? "-" : fmt::format("{:.1f}", l.ratio); }

} // namespace

int CheckContrast(const ContrastCheckOptions& o, std::FILE* out) {
    fmt::print(out, "contrast: the lowest ratio of each thing to see against what stands behind it (at least {:.0f}:1)\n",
               kMinimumContrast);
    fmt::print(out, "{:>5}  {:<14}  {:<14}  {:>9}  {:>7}  {:>7}  {:>6}  {}\n", "level", "name", "sky", "character", "enemies",
               "hazards", "finish", "colour schemes");
    std::vector<std::string> faults;
    for (int level = 1; level <= o.levels; ++level) {
        const std::optional<LevelContrast> c = RunIsolated<LevelContrast>([&] { return MeasureLevel(o.contentDir, level); });
        if (!c || !c->built) {
            faults.push_back(fmt::format("level {}: the level could not be built to measure", level));
            continue;
        }
        fmt::print(out, "{:>5}  {:<14}  {:<14}  {:>9}  {:>7}  {:>7}  {:>6}  {}/{}\n", level, c->level, c->sky, Cell(c->lowest[kCharacter]),
                   Cell(c->lowest[kEnemies]), Cell(c->lowest[kHazards]), Cell(c->lowest[kFinish]), c->schemesPassing, c->schemes);
        for (int s = 0; s < kSubjects; ++s) {
            const Lowest& l = c->lowest[s];
            if (l.ratio >= 0.f && l.ratio < kMinimumContrast)
                faults.push_back(fmt::format("level {} ({}, sky {}): {} ({}) is {:.2f}:1 against {}, needs {:.0f}:1", level, c->level,
                                             c->sky, kSubjectNames[s], l.material, l.ratio, l.against, kMinimumContrast));
        }
        for (int s = 0; s < c->schemes; ++s) {
            const Lowest& l = c->schemeLowest[s];
            if (l.ratio < kMinimumContrast)
                faults.push_back(fmt::format("level {} ({}, sky {}): the character in colour scheme {} is {:.2f}:1 against {}, needs {:.0f}:1",
                                             level, c->level, c->sky, l.material, l.ratio, l.against, kMinimumContrast));
        }
    }
    for (const std::string& f : faults) fmt::print(out, "{}\n", f);
    return faults.empty() ? 0 : 1;
}

} // namespace kb
