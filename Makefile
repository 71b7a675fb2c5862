# Thin front door over CMake presets. Every target installs what it needs first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build play test test-crash bench test-asan fuzz clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/kickback $(ARGS)

test: build
	@scripts/run-tests build/release

# The kill -9 suite at full length: 1,000 games killed at random moments.
test-crash: build
	KICKBACK_CRASH_TRIALS=$${KICKBACK_CRASH_TRIALS:-1000} ./build/release/kickback-tests --gtest_filter='ProgressStoreCrash.*'

bench: build
	./build/release/kickback-bench $(ARGS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@scripts/run-tests build/asan

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(ARGS)

clean:
	rm -rf build
