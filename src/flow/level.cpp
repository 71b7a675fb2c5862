#include "flow/level.h"

#include "camera/camera_follow.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "player/player_movement.h"
#include "props/destroy_timer.h"

namespace kb {

void Level::OnStart() {
    Scene& scene = GetScene();
    Time& time = scene.GetTime();
    time.timeScale = 1.f;
    if (fixedDeltaTime == 0.f) fixedDeltaTime = time.fixedDeltaTime;
    time.fixedDeltaTime = fixedDeltaTime;
    for (DestroyTimer* leftover : scene.FindAll<DestroyTimer>()) scene.Destroy(&leftover->Owner());
    if (cameraToSpawn) scene.Instantiate(*cameraToSpawn, &Owner());
}

void Level::OnFrame() {
    CameraFollow* follow = CameraFollow::Instance();
    if (!follow || follow->Target()) return;
    if (PlayerMovement* player = GetScene().Find<PlayerMovement>())
        if (Transform* hips = player->Hips()) follow->SetTarget(hips);
}

} // namespace kb
