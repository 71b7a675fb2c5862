/*
 * Reads the build's app token, fills in the attribution settings, creates the service's scene
 * object and then starts the service with those settings, all in one pass at start.
 */
#include "flow/custom_tracking.h"

#include "engine/core/services.h"
#include "engine/core/scene.h"
#include "engine/platform/attribution.h"
#include "engine/platform/attribution_config.h"

namespace kb {

void CustomTracking::OnStart() { InitTracking(AttributionAppToken()); }

void CustomTracking::InitTracking(const std::string& appToken) {
    AttributionConfig config(appToken, AttributionEnvironment::Production, true);
    config.SetLogLevel(AttributionLogLevel::Info);
    config.SetSendInBackground(true);
    GetScene().CreateObject("Attribution");
    GetServices().GetAttribution().Start(config);
}

} // namespace kb
