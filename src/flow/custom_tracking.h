#pragma once
// Starts the install-attribution service when its scene starts, with the
// build's app token, the production environment, info-level logs and
// sending while the app is in the background. The service's scene object
// ("Attribution") is made at the scene root and lives with the scene.
#include "engine/core/behaviour.h"

#include <string>

namespace kb {

class CustomTracking final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CustomTracking";

    void OnStart() override;

private:
    void InitTracking(const std::string& appToken);
};

} // namespace kb
