#include "session/settings_migration.h"

#include "engine/platform/progress_store.h"
#include "engine/platform/settings_file.h"
#include "flow/game_manager.h"

namespace kb {

void MoveSettingsOutOfProgress(ProgressStore& progress, SettingsFile& settings) {
    // A store shown read-only keeps its keys: they are moved by a run that can write it.
    if (!progress.IsPersistent() || !settings.IsPersistent()) return;
    for (const char* key : {GameManager::kSoundKey, GameManager::kHapticKey}) {
        if (!progress.HasKey(key)) continue;
        if (!settings.HasKey(key) && !settings.Adopt(key, progress.GetInt(key))) continue;
        progress.DeleteKey(key);
    }
}

} // namespace kb
