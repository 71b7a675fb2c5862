#pragma once
// A small notice that progress is not being saved: its object is shown
// while the progress store's writes have been failing for a few seconds
// (another game holding the save, a full disk) and hidden once they land,
// and all along a run whose store saves nothing (read-only, a browser that
// refuses IndexedDB).
#include "engine/core/behaviour.h"

namespace kb {

class SaveNotice final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SaveNotice";

    Ref<SceneObject> notice; ///< scene: shown while saving fails

    static void Declare(Declaration<SaveNotice>& d);

    void OnStart() override;
    void OnFrame() override;
};

} // namespace kb
