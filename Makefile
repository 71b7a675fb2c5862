# Thin front door over CMake presets. Every target installs what it needs first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build play test bench test-asan fuzz clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/kickback $(ARGS)

test: build
	@scripts/run-tests build/release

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
