// Progress-store commits: throughput and 99th-percentile latency of SetInt
// followed by Flush (the writer thread's commit; the game thread only queues)
// with the store's durability settings (WAL, synchronous=FULL), with WAL and
// synchronous=NORMAL, and with SQLite's defaults (rollback journal,
// synchronous=FULL). StoreDurabilityRatio interleaves the settings write by
// write, so all of them see the same disk at the same moment, and reports the
// ratios. Files go to KICKBACK_BENCH_DIR, or a fresh folder under the system
// temporary folder: fsync costs depend on the disk under it.
#include "bench_dir.h"

#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kb {
namespace {

struct Durability {
    const char* name;
    ProgressStoreSettings settings;
};

const std::array<Durability, 3> kDurabilities = {{
    {"chosen", {StoreJournal::Wal, StoreSync::Full}},
    {"wal_normal", {StoreJournal::Wal, StoreSync::Normal}},
    {"sqlite_defaults", {StoreJournal::Rollback, StoreSync::Full}},
}};

BenchDir& Dir() {
    static BenchDir dir("kickback-store-bench");
    return dir;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// One timed commit in microseconds.
double TimedWrite(ProgressStore& store, int value) {
    auto start = std::chrono::steady_clock::now();
    store.SetInt("Coins", value);
    store.Flush(std::chrono::seconds(10));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void StoreWrite(benchmark::State& state) {
    const Durability& durability = kDurabilities[static_cast<size_t>(state.range(0))];
    state.SetLabel(durability.name);
    Trace trace; // not opened: the trace costs nothing here
    ProgressStore store(trace, Dir().Fresh(durability.name), durability.settings);
    if (!store.IsPersistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    std::vector<double> micros;
    int value = 0;
    for (auto _ : state) micros.push_back(TimedWrite(store, ++value));
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(StoreWrite)->DenseRange(0, static_cast<int>(kDurabilities.size()) - 1)->MinTime(1.0)->UseRealTime();

void StoreDurabilityRatio(benchmark::State& state) {
    Trace trace;
    std::vector<std::unique_ptr<ProgressStore>> stores;
    for (const Durability& durability : kDurabilities) {
        stores.push_back(std::make_unique<ProgressStore>(trace, Dir().Fresh(durability.name), durability.settings));
        if (!stores.back()->IsPersistent()) {
            state.SkipWithError("a store fell back to memory");
            return;
        }
    }
    std::vector<std::vector<double>> micros(kDurabilities.size());
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (size_t i = 0; i < stores.size(); ++i) micros[i].push_back(TimedWrite(*stores[i], value));
    }
    std::vector<double> perSecond, p99;
    for (size_t i = 0; i < kDurabilities.size(); ++i) {
        double total = 0;
        for (double m : micros[i]) total += m;
        perSecond.push_back(total > 0 ? 1e6 * static_cast<double>(micros[i].size()) / total : 0.0);
        p99.push_back(Percentile(micros[i], 0.99));
        state.counters[std::string(kDurabilities[i].name) + "_writes_per_s"] = perSecond.back();
        state.counters[std::string(kDurabilities[i].name) + "_p99_us"] = p99.back();
    }
    // Index 0 is the chosen setting, index 2 SQLite's defaults.
    state.counters["chosen_vs_defaults_throughput"] = perSecond[2] > 0 ? perSecond[0] / perSecond[2] : 0.0;
    state.counters["chosen_vs_defaults_p99"] = p99[2] > 0 ? p99[0] / p99[2] : 0.0;
    state.counters["chosen_vs_wal_normal_throughput"] = perSecond[1] > 0 ? perSecond[0] / perSecond[1] : 0.0;
}
BENCHMARK(StoreDurabilityRatio)->Iterations(3000);

} // namespace
} // namespace kb
