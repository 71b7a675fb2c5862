/*
 * Schedules the removal once, so SetTimer must be called before OnStart.
 */
#include "props/destroy_timer.h"

#include "engine/core/scene.h"

namespace kb {

void DestroyTimer::OnStart() { GetScene().Destroy(&Owner(), timer); }

} // namespace kb
