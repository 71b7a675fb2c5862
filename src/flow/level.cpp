#include "flow/level.h"

#include "camera/camera_follow.h"
#include "enemies/arrow_manager.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"
#include "engine/renderer/material.h"
#include "engine/render/render_environment.h"
#include "player/player.h"
#include "player/player_movement.h"
#include "props/finish.h"
#include "props/destroy_timer.h"

namespace kb {
namespace {

template <class E> std::string NameOf(E value) {
    for (const EnumName& n : EnumNamesOf<E>())
        if (n.value == static_cast<int>(value)) return n.name;
    return std::to_string(static_cast<int>(value));
}

nlohmann::json ColorJson(const Color& c) { return {c.x, c.y, c.z, c.w}; }

} // namespace

// A level's list names only templates that hold the character and a finish:
// without them the level could never be won. The character is there from the
// start; a finish may start inactive, for a trigger to switch it on.
void Level::Declare(Declaration<Level>& d) {
    d.Field("cameraToSpawn", &Level::cameraToSpawn, "camera template copied under the level")
        .Field("raycastTarget", &Level::raycastTarget, "the level's line-of-sight caster, which its enemies look through")
        .Required()
        .Holds<Player>()
        .Holds<Finish>(true)
        .Field("idea", &Level::idea, "what the level is about, in a few words: `kickback levels` prints it in the level table")
        .Field("marginChecked", &Level::marginChecked,
               "the tests require the level's shipped replay to win with margin (`kickback levels --margin`)");
}

void Level::OnStart() {
    Scene& scene = GetScene();
    Time& time = scene.GetTime();
    time.timeScale = 1.f;
    float& first = scene.Part<RunSteps>().fixedDeltaTime;
    if (first == 0.f) first = time.fixedDeltaTime;
    time.fixedDeltaTime = first;
    for (DestroyTimer* leftover : scene.FindAll<DestroyTimer>()) scene.Destroy(&leftover->Owner());
    // By then the level's enemies and finish are awake.
    if (ArrowManager* arrows = ArrowManager::Instance()) arrows->Invoke("Init", kArrowsDelay);
    if (cameraToSpawn) scene.Instantiate(*cameraToSpawn, &Owner());
}

// The setters run before the first frame (the sky as the level is built,
// fog and ambient light among the first-frame steps), so by the first frame
// update the level's environment is complete.
void Level::TraceEnvironment() const {
    Trace* trace = GetScene().GetTrace();
    if (!trace) return;
    const EnvironmentSettings env = RenderEnvironment::InEffect(GetScene());
    const FogSettings& fog = env.fog;
    trace->Event("environment",
                 {{"fog", {{"enabled", fog.enabled}, {"mode", NameOf(fog.mode)}, {"density", fog.density},
                           {"start", fog.startDistance}, {"end", fog.endDistance}, {"color", ColorJson(fog.color)}}},
                  {"ambient", {{"mode", NameOf(env.ambient.mode)}}},
                  {"sky", env.sky ? nlohmann::json(env.sky->Name()) : nlohmann::json(nullptr)}});
}

void Level::OnFrame() {
    if (!environmentTraced_) {
        environmentTraced_ = true;
        TraceEnvironment();
    }
    CameraFollow* follow = CameraFollow::Instance();
    if (!follow || follow->Target()) return;
    if (PlayerMovement* player = GetScene().Find<PlayerMovement>())
        if (Transform* hips = player->Hips()) follow->SetTarget(hips);
}

} // namespace kb
