/*
 * Polls the progress store at start and on every frame, and switches the notice object on or off
 * to match the answer.
 */
#include "ui/save_notice.h"

#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/platform/progress_store.h"

namespace kb {

void SaveNotice::Declare(Declaration<SaveNotice>& d) {
    d.Field("notice", &SaveNotice::notice, "the object shown while progress cannot be saved").Required();
}

void SaveNotice::OnStart() { OnFrame(); }

void SaveNotice::OnFrame() {
    SceneObject* shown = notice.Get();
    const ProgressStore& store = GetServices().Progress();
    const bool fails = store.SavingFails() || store.SavesNothing();
    // Compares first, so SetActive is called only on a change; an empty reference is skipped.
    if (shown && shown->ActiveSelf() != fails) shown->SetActive(fails);
}

} // namespace kb
