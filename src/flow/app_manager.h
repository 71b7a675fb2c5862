#pragma once
// The start-up object: sets the frame rate, survives scene loads, starts
// the analytics client and the social platform, and after the loading
// screen's time loads the game's entry scene.
#include "engine/content/scene_name.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"

namespace kb {

class AppManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "AppManager";
    static constexpr const char* kSocialFailureLine = "Failed to initialise the social platform SDK";

    int _targetFramerate = 60;        ///< scene: frame rate asked of the platform
    SceneName _gameEntrySceneName;    ///< scene: loaded after the delay
    float _loadingScreenTime = 0.f;   ///< scene: seconds of game time before the load

    static void Declare(Declaration<AppManager>& d) {
        d.Field("_targetFramerate", &AppManager::_targetFramerate, "frames per second; -1 (the platform's) to 1000")
            .Range(-1, 1000)
            .Field("_gameEntrySceneName", &AppManager::_gameEntrySceneName, "scene loaded after the loading screen")
            .Field("_loadingScreenTime", &AppManager::_loadingScreenTime, "seconds of game time")
            .Range(0, 60);
    }

    static AppManager* Instance() { return SceneInstance<AppManager>::Get(); }

    void OnCreate() override;
    void OnStart() override;

private:
    Routine DealyLoadGameScene(float seconds);
    void InitCallback();

};

} // namespace kb
