#pragma once
// A single threat arrow that stays hidden unless something allows it
// (SetArrow(true)); nothing in the game does yet.
#include "engine/core/singleton.h"

namespace kb {

class NotifyThreat final : public Singleton<NotifyThreat> {
public:
    static constexpr const char* kTypeName = "NotifyThreat";

    Ref<SceneObject> arrow; ///< scene: its threat arrow
    bool canShow = false;   ///< while clear, the arrow stays hidden

    static void Declare(Declaration<NotifyThreat>& d) {
        d.Field("arrow", &NotifyThreat::arrow, "its threat arrow").Method("SetArrow", &NotifyThreat::SetArrow);
    }

    void SetArrow(bool v) { canShow = v; }

    void OnFrame() override {
        if (canShow) return;
        if (SceneObject* a = arrow.Get()) a->SetActive(false);
    }
};

} // namespace kb
