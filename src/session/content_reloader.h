#pragma once
// --watch: looks at the content folder every few frames and, when a file
// changed, hands the scene to `reload` at the end of that frame (so a scene
// load it asks for happens before the next frame begins).
#include "engine/content/content_watcher.h"
#include "engine/core/scene_system.h"

#include <functional>

namespace kb {

class ContentReloader final : public SceneSystem {
public:
    static constexpr int kPollFrames = 15; ///< a quarter of a second at 60 frames a second

    ContentReloader(std::filesystem::path dir, std::function<void(Scene&)> reload)
        : watcher_(std::move(dir)), reload_(std::move(reload)) {}

    void FrameEnd(Scene& scene) override;

private:
    ContentWatcher watcher_;
    std::function<void(Scene&)> reload_;
    int frames_ = 0;
};

} // namespace kb
