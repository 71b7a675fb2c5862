#include "app/game_app.h"

#include "app/command_line.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/demo_scene.h"

#include <cstdio>

namespace kb {

int RunKickback(int argc, char** argv) {
    std::string error;
    std::optional<CommandLine> cl = ParseCommandLine(argc, argv, &error);
    if (!cl) {
        std::fprintf(stderr, "kickback: %s\n", error.c_str());
        return 2;
    }
    switch (cl->mode) {
    case CommandLine::Mode::Help:
        std::fputs(cl->helpText.c_str(), stdout);
        return 0;
    case CommandLine::Mode::Check:
    case CommandLine::Mode::Dump:
        std::fprintf(stderr, "kickback: %s needs the content loader, which this build does not have yet\n",
                     cl->mode == CommandLine::Mode::Check ? "check" : "dump");
        return 1;
    case CommandLine::Mode::Run: break;
    }
    std::optional<InputScript> script;
    if (!cl->options.inputScript.empty()) {
        script = InputScript::Load(cl->options.inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "kickback: %s\n", error.c_str());
            return 2;
        }
    }
    App app(cl->options);
    if (!app.Prepare()) return 1;
    if (script) app.SetInputScript(std::move(*script));
    // Until the game's own scenes are in, the run shows the renderer's test level.
    DemoScene::Build(app.GetScene(), app.Materials());
    return app.Run();
}

} // namespace kb
