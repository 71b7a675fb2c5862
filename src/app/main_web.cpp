// The browser's front door. The page's URL parameters stand for options of
// the command line: ?level=N (--level), ?seed=S (--seed), ?input=NAME (an
// input script of the content, --input), ?trace=1 (the trace to the console,
// --trace -), and for replays and tests ?dt=S (a fixed frame time, --dt)
// and ?trace-every=N (--trace-every), and ?headless=1 (--headless: nothing
// drawn, frames as fast as they go). A parameter that is not good is shown on the page in one line
// and left out: the game starts as without it. The store is the file the
// page keeps in IndexedDB (Module.savePath); where the browser refuses
// IndexedDB the store keeps progress in memory (FilesNotKept).
#include "app/command_line.h"
#include "app/game_app.h"
#include "session/game_session.h"
#include "app/game_types.h"
#include "session/level_count.h"
#include "engine/input/input_script.h"
#include "solve/level_run.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kContentDir = "/content";

// "name\nvalue\n" for each parameter of the page's address, decoded.
EM_JS(char*, PageParameters, (), {
    let text = "";
    new URLSearchParams(window.location.search).forEach((value, name) => { text += name + "\n" + value + "\n"; });
    return allocateUTF8(text);
});
EM_JS(char*, PageSavePath, (), { return allocateUTF8(Module.savePath || ":memory:"); });
EM_JS(void, ShowNotice, (const char* text), { Module.showNotice(UTF8ToString(text)); });

std::string TakeString(char* text) {
    std::string s(text);
    std::free(text);
    return s;
}

struct Parameter {
    std::string name, value;
};

std::vector<Parameter> ReadParameters() {
    std::vector<Parameter> parameters;
    std::istringstream in(TakeString(PageParameters()));
    Parameter p;
    while (std::getline(in, p.name) && std::getline(in, p.value)) parameters.push_back(p);
    return parameters;
}

// The option a parameter stands for, or why it stands for none.
std::optional<std::vector<std::string>> ToOption(const Parameter& p, std::string& error) {
    if (p.name == "level") return std::vector<std::string>{"--level", p.value};
    if (p.name == "seed") return std::vector<std::string>{"--seed", p.value};
    if (p.name == "input") return std::vector<std::string>{"--input", std::string(kContentDir) + "/" + p.value};
    if (p.name == "dt") return std::vector<std::string>{"--dt", p.value};
    if (p.name == "trace-every") return std::vector<std::string>{"--trace-every", p.value};
    for (const auto& [name, option] : {std::pair{"trace", std::vector<std::string>{"--trace", "-"}},
                                       std::pair{"headless", std::vector<std::string>{"--headless"}}}) {
        if (p.name != name) continue;
        if (p.value == "1") return option;
        error = "expected 1";
        return std::nullopt;
    }
    error = "not a parameter of the game (level, seed, input, trace, dt, trace-every, headless)";
    return std::nullopt;
}

// Why the option cannot be used, or nothing: the command line's own checks,
// then those it leaves to the run (the script's lines, the level's number).
std::optional<std::string> Refusal(const std::vector<std::string>& option, int levels) {
    std::vector<const char*> argv = {"kickback"};
    for (const std::string& a : option) argv.push_back(a.c_str());
    std::string error;
    std::optional<kb::CommandLine> cl = kb::ParseCommandLine(int(argv.size()), argv.data(), &error);
    if (!cl) return error;
    if (!cl->options.inputScript.empty() && !kb::InputScript::Load(cl->options.inputScript, &error)) return error;
    if (cl->options.level && *cl->options.level > levels)
        return "--level: expected a level from 1 to " + std::to_string(levels) + ", got " + std::to_string(*cl->options.level);
    return std::nullopt;
}

} // namespace

int main() {
    kb::RegisterGameTypes();
    int levels = 0;
    {
        kb::GameSession probe(kb::LevelRun::Options(1), kContentDir);
        levels = kb::CountLevels(probe.GetContent()).value_or(0);
    }
    std::vector<std::string> args = {"kickback", "--content", kContentDir, "--save", TakeString(PageSavePath())};
    for (const Parameter& p : ReadParameters()) {
        std::string error;
        std::optional<std::vector<std::string>> option = ToOption(p, error);
        if (option)
            if (std::optional<std::string> why = Refusal(*option, levels)) error = *why;
        if (!error.empty()) {
            ShowNotice(("?" + p.name + "=" + p.value + ": " + error + "; the game starts without it").c_str());
            continue;
        }
        args.insert(args.end(), option->begin(), option->end());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return kb::RunKickback(int(argv.size()), argv.data());
}
