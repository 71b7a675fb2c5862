// Interface cost of one frame on a canvas of 200 elements (40 cards of a
// panel, a button with its label, an icon and a counter text): layout,
// pointer dispatch (every 30 frames a tap, then a drag across the cards)
// and building the draw list, timed together and apart. Texture uploads
// per frame are counted by the renderer: after the first frame they are 0
// while texts keep their glyphs, and a counter that cycles through digits
// it has shown before adds none either. BM_UiFrameGl also submits the list
// to the GL renderer (run under xvfb-run; GALLIUM_NOOP=1 leaves out Mesa's
// own drawing).
#include "bench_gl.h"
#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/renderer/null_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kCards = 40;   // 5 elements each

class UiBenchScene {
public:
    UiBenchScene() : ui_(scene_, pointer_, Vec2(kWidth, kHeight)) {
        scene_.CreateObject("EventSystem").AddBehaviour<EventSystem>();
        SceneObject& canvas = scene_.CreateObject("Canvas");
        canvas.AddBehaviour<Canvas>();
        for (int i = 0; i < kCards; ++i) {
            const Vec2 at(-405.f + 270.f * static_cast<float>(i % 4), 840.f - 180.f * static_cast<float>(i / 4));
            SceneObject& panel = Add(canvas, "Card", Vec2(0.5f), at, Vec2(250.f, 160.f));
            auto* back = panel.AddBehaviour<Image>();
            back->shape = ImageShape::RoundedRectangle;
            back->color = Color(0.15f, 0.2f, 0.3f, 0.9f);
            SceneObject& button = Add(panel, "Buy", Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(200.f, 60.f));
            button.AddBehaviour<Image>()->color = Color(0.2f, 0.7f, 0.3f, 1.f);
            button.AddBehaviour<Button>()->AddListener([this] { ++clicks_; });
            auto* label = Add(button, "Label", Vec2(0.5f), Vec2(0.f), Vec2(200.f, 60.f)).AddBehaviour<Text>();
            label->text = "Buy " + std::to_string(10 * (i + 1));
            label->fontSize = 32.f;
            auto* icon = Add(panel, "Icon", Vec2(0.f, 1.f), Vec2(40.f, -40.f), Vec2(60.f)).AddBehaviour<Image>();
            icon->shape = ImageShape::Circle;
            icon->fillMethod = FillMethod::Radial;
            icon->fillAmount = 0.1f + 0.02f * static_cast<float>(i);
            auto* counter = Add(panel, "Count", Vec2(1.f), Vec2(-70.f, -40.f), Vec2(120.f, 60.f)).AddBehaviour<Text>();
            counter->text = std::to_string(i) + "/40";
            counter->fontSize = 28.f;
            counters_.push_back(counter);
        }
    }

    /// The pointer's input for frame `n`: of every 30 frames, a tap on a
    /// card's button (frames 0 and 1), then a drag sweeping over the cards.
    void Input(int64_t n) {
        pointer_.BeginFrame();
        const int64_t phase = n % 30;
        const int card = static_cast<int>((n / 30) % kCards);
        // The button of card i is centred 40 units above the card's bottom edge.
        const Vec2 button(135.f * static_cast<float>(card % 4) + 67.5f, 900.f - 90.f * static_cast<float>(card / 4) - 20.f);
        const Vec2 sweep(40.f + static_cast<float>((n * 7) % 460), 100.f + static_cast<float>((n * 3) % 760));
        if (phase == 0) pointer_.Apply({PointerEvent::Kind::Down, button});
        else if (phase == 1 || phase == 29) pointer_.Apply({PointerEvent::Kind::Up, phase == 1 ? button : sweep});
        else if (phase == 2) pointer_.Apply({PointerEvent::Kind::Down, sweep});
        else pointer_.Apply({PointerEvent::Kind::Move, sweep});
    }

    Scene& GetScene() { return scene_; }
    UiSystem& Ui() { return ui_; }
    Text& Counter(int i) { return *counters_[static_cast<size_t>(i)]; }
    int Clicks() const { return clicks_; }

private:
    SceneObject& Add(SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
        SceneObject& o = scene_.CreateObject(name, &parent);
        RectTransform& r = RectTransform::Of(o);
        r.SetAnchors(anchor, anchor);
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(position);
        return o;
    }

    Scene scene_;
    Pointer pointer_;
    UiSystem ui_;
    std::vector<Text*> counters_;
    int clicks_ = 0;
};


// One frame: input, the scene's frame (layout at frame start, dispatch in the
// event system's update), the draw list, and the renderer's pass over it.
void RunFrames(benchmark::State& state, Renderer& renderer, bool cycleCounter) {
    UiBenchScene bench;
    RenderView view;
    int64_t frame = 0;
    auto step = [&] {
        bench.Input(frame);
        if (cycleCounter) bench.Counter(0).text = std::to_string(frame % 10) + "/40";
        bench.GetScene().RunFrame(1.f / 60.f);
        bench.Ui().BuildDrawList(view.ui);
        renderer.Render(view);
        ++frame;
    };
    // Warm up: the first frames rasterise every glyph and copy the atlas once.
    for (int i = 0; i < 12; ++i) step();
    int64_t uploads = 0;
    for (auto _ : state) {
        step();
        uploads += renderer.Stats().textureUploads;
    }
    state.counters["quads"] = view.ui.QuadCount();
    state.counters["batches"] = static_cast<double>(view.ui.Batches().size());
    state.counters["uploads_per_frame"] = benchmark::Counter(static_cast<double>(uploads), benchmark::Counter::kAvgIterations);
    state.counters["clicks"] = bench.Clicks();
}

void BM_UiFrame(benchmark::State& state) {
    NullRenderer renderer(kWidth, kHeight);
    RunFrames(state, renderer, state.range(0) != 0);
}
BENCHMARK(BM_UiFrame)->ArgName("counter_changes")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UiFrameGl(benchmark::State& state) {
    GlRenderer* renderer = BenchRendererOrSkip(state);
    if (!renderer) return;
    RunFrames(state, *renderer, false);
}
BENCHMARK(BM_UiFrameGl)->Unit(benchmark::kMicrosecond);

void BM_UiLayout(benchmark::State& state) {
    UiBenchScene bench;
    for (auto _ : state) bench.Ui().LayOut();
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    UiBenchScene bench;
    float x = 0.f;
    for (auto _ : state) {
        x = x >= 540.f ? 0.f : x + 13.f;
        benchmark::DoNotOptimize(bench.Ui().Raycast(Vec2(x, 480.f)));
    }
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    UiBenchScene bench;
    UiDrawList list;
    bench.Ui().BuildDrawList(list);
    for (auto _ : state) bench.Ui().BuildDrawList(list);
    state.counters["quads"] = list.QuadCount();
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
