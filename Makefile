# Thin front door over CMake presets. Every target installs what it needs
# first and builds only what it runs: `make play` compiles no test or benchmark.
#
# The job count fits the machine's free memory as well as its cores: a
# compiler of this code can take about 1.5 GB, and a build that runs out of
# memory has a compiler killed half-way.
JOBS ?= $(shell mem=$$(awk '/^MemAvailable:/ {print int($$2 / 1500000)}' /proc/meminfo 2>/dev/null); \
	cores=$$(nproc); [ -n "$$mem" ] || mem=$$cores; \
	jobs=$$(( mem < cores ? mem : cores )); echo $$(( jobs < 1 ? 1 : jobs )))
ARGS ?=
PREFIX ?= /usr/local

.PHONY: deps configure build play test levels-check test-crash bench test-asan fuzz install clean models web-deps web web-serve web-test web-bench web-replays

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset release >/dev/null

# Everything: the game, its tests and benchmarks.
build: configure
	@cmake --build --preset release -j $(JOBS)

play: configure
	@cmake --build --preset release -j $(JOBS) --target kickback
	./build/release/kickback $(ARGS)

test: configure
	@cmake --build --preset release -j $(JOBS) --target kickback kickback-tests
	@scripts/run-tests build/release --one-process
	@$(MAKE) --no-print-directory web-test

# The game's models (content/meshes/*.glb), built from their shapes in
# scripts/make-models; the built files are committed.
models:
	scripts/make-models

# Every level's shipped winning replay must win it. The test suite checks the
# replays that are there; this also fails on a level that has none, and
# shows every replay's margin and every level's difficulty curve, measured
# with the human model (docs/levels.md).
levels-check: configure
	@cmake --build --preset release -j $(JOBS) --target kickback
	./build/release/kickback levels --margin --curve --jobs $(JOBS)

# The kill -9 suite at full length: 1,000 games killed at random moments.
test-crash: configure
	@cmake --build --preset release -j $(JOBS) --target kickback-tests
	KICKBACK_CRASH_TRIALS=$${KICKBACK_CRASH_TRIALS:-1000} ./build/release/kickback-tests --gtest_filter='ProgressStoreCrash.*'

# Repeated and randomly interleaved, so pairs measured against each other
# (our layer and raw Bullet) share the machine's moods; medians and spread shown.
BENCH_FLAGS ?= --benchmark_enable_random_interleaving=true --benchmark_repetitions=5 --benchmark_display_aggregates_only=true

bench: configure
	@cmake --build --preset release -j $(JOBS) --target kickback-bench
	./build/release/kickback-bench $(BENCH_FLAGS) $(ARGS)

install: configure
	@cmake --build --preset release -j $(JOBS) --target kickback kickback-man
	cmake --install build/release --prefix $(PREFIX) --strip

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(shell j=$(JOBS); echo $$(( j > 1 ? j - 1 : 1 ))) --target kickback kickback-tests
	@scripts/run-tests build/asan

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(ARGS)

# The browser build, build/web: the same game for WebGL 2. Its libraries are
# built once for the web, into a cache outside the clone (scripts/build-web-deps).
# Debian's emscripten finds its JavaScript modules only with NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs

web-deps:
	@scripts/install-deps --web

web: web-deps
	@prefix=$$(JOBS=$(JOBS) scripts/build-web-deps) && \
	  $(WEB_ENV) emcmake cmake -S . -B build/emscripten -G Ninja -DCMAKE_BUILD_TYPE=Release -DKICKBACK_WEB_DEPS="$$prefix" >/dev/null
	@$(WEB_ENV) cmake --build build/emscripten -j $(JOBS)

# Serves build/web to the local network, for a phone on the same one.
web-serve: web
	@node scripts/web-serve.mjs build/web

# The page in headless Chromium (puppeteer-core, from npm into build/node).
web-test: web
	@scripts/web-test

# The browser build against the native game, in one run (tests/web/bench.mjs).
web-bench: web configure
	@cmake --build --preset release -j $(JOBS) --target kickback
	@scripts/web-test --bench

# Every shipped winning replay in the page and natively: who wins, and from
# which frame their traces differ (tests/web/replays.mjs; LEVELS=9,10 for some).
web-replays: web configure
	@cmake --build --preset release -j $(JOBS) --target kickback
	@scripts/web-test --replays $(LEVELS)

clean:
	rm -rf build
