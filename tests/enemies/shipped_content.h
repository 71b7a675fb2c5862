#pragma once
// The game's own content folder, loaded for tests that build shipped
// templates into a headless run: the game's types registered, the content
// read, its materials and physics settings given to the run.
#include "engine/content/content.h"
#include "engine/platform/app.h"
#include "flow/game_types.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kb::test {

class ShippedContent {
public:
    explicit ShippedContent(App& app) {
        RegisterGameTypes();
        Diagnostics faults;
        loaded_ = content_.Load(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", faults);
        for (const Diagnostic& d : faults.All()) ADD_FAILURE() << d.Format();
        for (const MaterialSettings& m : content_.Materials()) app.Materials().Add(m);
        const ProjectSettings& settings = content_.Settings();
        app.GetScene().GetTime().fixedDeltaTime = settings.fixedStep;
        PhysicsSystem& physics = app.GetPhysics();
        for (int i = 0; i < ProjectSettings::kLayerCount; ++i) {
            if (!settings.layers[i].empty()) physics.SetLayerName(i, settings.layers[i]);
            for (int j = i; j < ProjectSettings::kLayerCount; ++j) physics.SetLayersCollide(i, j, settings.LayersCollide(i, j));
        }
        physics.SetGravity(settings.gravity);
        physics.SetSolverIterations(settings.solverIterations);
    }

    bool Loaded() const { return loaded_; }
    const Content& Get() const { return content_; }
    /// The named template; a test failure when it is missing.
    const Template* Find(std::string_view name) const {
        const Template* t = content_.Templates().Find(name);
        if (!t) ADD_FAILURE() << "no template " << name;
        return t;
    }

private:
    Content content_;
    bool loaded_ = false;
};

} // namespace kb::test
