#pragma once
// The meta game's screens in a headless run: a GameManager over the
// in-memory store (so the screens read and write the player's progress),
// a helper to set stored values before the screens wake and small builders
// for texts, objects and buttons.
#include "app/game_types.h"
#include "engine/core/template.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/settings_file.h"
#include "flow/game_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game_test_context.h"

#include <string>
#include <utility>
#include <vector>

namespace kb::test {

class MetaFixture {
public:
    MetaFixture() : MetaFixture(HeadlessOptions()) {}
    explicit MetaFixture(AppOptions options) : ctx(std::move(options)) {
        RegisterGameTypes();
        game = &ctx.AddGame(level);
    }

    Scene& GetScene() { return ctx.GetScene(); }
    ProgressStore& Store() { return ctx.GetApp().Progress(); }
    SettingsFile& Settings() { return ctx.GetApp().Settings(); }
    /// Progress values, and the switches in the settings where the game keeps them.
    void Set(const std::vector<std::pair<std::string, int>>& values) {
        for (const auto& [key, value] : values) {
            if (key == GameManager::kHapticKey || key == GameManager::kSoundKey) Settings().SetInt(key, value);
            else Store().SetInt(key, value);
        }
    }
    Text& AddText(const char* name, SceneObject* parent) { return *GetScene().CreateObject(name, parent).AddBehaviour<Text>(); }
    SceneObject& AddObject(const char* name, SceneObject* parent) { return GetScene().CreateObject(name, parent); }
    /// An asleep object for an element, so it wakes with its fields set, as from a scene file.
    SceneObject& Asleep(const char* name) {
        SceneObject& o = GetScene().CreateObject(name);
        o.SetActive(false);
        return o;
    }

    Template level{"Level"};
    GameTestContext ctx;
    GameManager* game = nullptr;
};

} // namespace kb::test
