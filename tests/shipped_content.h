#pragma once
// The game's own content folder, loaded for tests that build shipped
// templates into a headless run: the game's types registered, the content
// read, its materials, models and physics settings given to the run.
#include "session/game_session.h"
#include "app/game_types.h"
#include "engine/app/app.h"
#include "engine/content/content.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kb::test {

class ShippedContent {
public:
    explicit ShippedContent(App& app) {
        RegisterGameTypes();
        Diagnostics faults;
        if (!content_.Load(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", faults)) ADD_FAILURE() << "the content has faults";
        for (const Diagnostic& d : faults.All()) ADD_FAILURE() << d.Format();
        for (const MaterialSettings& m : content_.Materials()) app.Materials().Add(m);
        AddModels(content_, app);
        ApplyProjectSettings(content_.Settings(), app);
    }

    const ProjectSettings& Settings() const { return content_.Settings(); }
    /// The named template; a test failure when it is missing.
    const Template* Find(std::string_view name) const {
        const Template* t = content_.Templates().Find(name);
        if (!t) ADD_FAILURE() << "no template " << name;
        return t;
    }

private:
    Content content_;
};

} // namespace kb::test
