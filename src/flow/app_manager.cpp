/*
 * Registers the start-up object and keeps it across scene loads, then starts the services and a
 * timed routine that loads the entry scene without waiting for the social platform's callback.
 */
#include "flow/app_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/social_platform.h"

namespace kb {

void AppManager::OnCreate() {
    SceneInstance<AppManager>::Set(*this);
    Scene& scene = GetScene();
    scene.GetTime().targetFrameRate = _targetFramerate;
    // The window is portrait by construction: there is no orientation to fix.
    scene.KeepOnLoad(Owner());
}

void AppManager::OnStart() {
    const Services& services = GetServices();
    services.Analytics().Initialize();
    Ref<AppManager> self(this);
    // The callback may come after this object is gone, so it goes through the Ref and does nothing
    // when that is empty.
    services.Social().Initialize([self] {
        if (AppManager* m = self.Get()) m->InitCallback();
    });
    StartRoutine(DealyLoadGameScene(_loadingScreenTime));
}

void AppManager::InitCallback() {
    SocialPlatform& social = GetServices().Social();
    // The callback alone does not mean success, so the state is asked.
    if (social.IsInitialized()) social.ActivateApp();
    else Log::Info("{}", kSocialFailureLine);
}

Routine AppManager::DealyLoadGameScene(float seconds) {
    co_await Seconds{seconds};
    GetScene().LoadScene(_gameEntrySceneName.name);
}

} // namespace kb
