#pragma once
// One hidden window and GL renderer shared by the rendering benchmarks,
// made on first use; without a GL context a benchmark is skipped with the
// reason (run under xvfb-run).
#include <benchmark/benchmark.h>

namespace kb {

class GlRenderer;

/// The shared 540x960 renderer, or null after skipping `state`.
GlRenderer* BenchRendererOrSkip(benchmark::State& state);
/// CPU time of the calling thread, seconds.
double ThreadCpuSeconds();

} // namespace kb
