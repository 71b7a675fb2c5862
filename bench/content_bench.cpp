// Loading a scene file of N objects: read, build the stored hierarchy,
// resolve references and copy it into a live scene. The counter `ratio`
// is that time over yaml-cpp parsing the same text into YAML::Node alone
// (goal: at most 3, and flat in N); `ratio_to_events` is over yaml-cpp's
// event parser alone, the least any loader on yaml-cpp can take.
#include "../tests/engine/content/sample_behaviours.h"
#include "bench_dir.h"
#include "engine/content/content_watcher.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "engine/core/scene.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kb {
namespace {

// N objects: pairs of a root with two components and a child it refers to.
std::string MakeScene(int objects) {
    std::string text = "objects:\n";
    for (int i = 0; i < objects / 2; ++i) {
        text += fmt::format(R"(  - name: Post {0}
    tag: Wall
    position: [{0}, 0.5, -{0}]
    rotation: [0, {1}, 0]
    components:
      - Beacon: {{lamp: "#lamp{0}", period: 0.25, mode: pulse, color: "#ff8800"}}
      - ValueProbe: {{count: {0}, speed: 1.5, label: post, v3: [1, 2, 3], weights: [0.1, 0.2]}}
    children:
      - id: lamp{0}
        name: Lamp
        position: [0, 2, 0]
        scale: [0.5, 0.5, 0.5]
)",
                            i, i % 360);
    }
    return text;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// yaml-cpp alone: the mean of a few parses of the text.
double YamlCppSeconds(const std::string& text) {
    const int runs = 5;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        YAML::Node node = YAML::Load(text);
        benchmark::DoNotOptimize(node);
    }
    return Seconds(std::chrono::steady_clock::now() - start) / runs;
}

class IgnoreEvents final : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string& v) override { benchmark::DoNotOptimize(v.data()); }
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

double YamlEventSeconds(const std::string& text) {
    const int runs = 5;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        std::istringstream in(text);
        YAML::Parser parser(in);
        IgnoreEvents ignore;
        while (parser.HandleNextDocument(ignore)) {}
    }
    return Seconds(std::chrono::steady_clock::now() - start) / runs;
}

void BM_LoadScene(benchmark::State& state) {
    RegisterSampleBehaviours();
    const std::string text = MakeScene(static_cast<int>(state.range(0)));
    Diagnostics faults;
    const ProjectSettings settings = ProjectSettings::Read("tags: [Wall]\n", "settings.yaml", faults);
    TemplateLibrary templates(settings);
    ReadEnvironment env;
    env.settings = &settings;
    env.templates = &templates;

    double loading = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto stored = StoredScene::Read(text, "bench", "bench.yaml", env, faults);
        if (!stored) {
            state.SkipWithError(faults.All().front().Format().c_str());
            return;
        }
        auto scene = std::make_unique<Scene>();
        stored->Instantiate(*scene);
        loading += Seconds(std::chrono::steady_clock::now() - start);
        state.PauseTiming(); // unloading is not loading
        scene.reset();
        stored.reset();
        state.ResumeTiming();
    }
    const double load = loading / static_cast<double>(state.iterations());
    const double yaml = YamlCppSeconds(text), events = YamlEventSeconds(text);
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["load_ms"] = load * 1e3;
    state.counters["yaml_cpp_ms"] = yaml * 1e3;
    state.counters["ratio"] = load / yaml;
    state.counters["ratio_to_events"] = load / events;
    state.counters["us_per_object"] = load * 1e6 / static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference alone, for the table.
void BM_YamlCppParse(benchmark::State& state) {
    const std::string text = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        YAML::Node node = YAML::Load(text);
        benchmark::DoNotOptimize(node);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_YamlCppParse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kb

namespace kb {
namespace {

// --watch over a large content folder while nothing changes: one look, as
// the reloader takes every kPollFrames frames, told by the system against
// the look at every file. Arg: the number of files.
void BM_WatchUnchanged(benchmark::State& state) {
    const auto mode = state.range(1) == 0 ? ContentWatcher::Mode::Notified : ContentWatcher::Mode::Polled;
    BenchDir dir("watch");
    const int files = static_cast<int>(state.range(0));
    for (int i = 0; i < files; ++i) {
        const std::filesystem::path folder = dir.Path() / ("folder_" + std::to_string(i / 500));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ("file_" + std::to_string(i) + ".yaml")) << "name: File\n";
    }
    ContentWatcher watcher(dir.Path(), mode);
    if (watcher.GetMode() != mode) {
        state.SkipWithError("the system will not watch the folder");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(watcher.Changed());
    state.SetLabel(mode == ContentWatcher::Mode::Notified ? "notified" : "polled");
}
BENCHMARK(BM_WatchUnchanged)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
