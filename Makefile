# Thin wrapper over CMake: the two set-up commands of the README and a few conveniences.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: deps build example chain test test-release test-asan bench clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

example: build
	bash scripts/run-example.sh $(BUILD)

# Every program in turn on one generated job (about TRIANGLES part triangles, -cpu THREADS).
TRIANGLES ?= 56
THREADS   ?= 0
chain: build
	bash scripts/run-chain.sh $(BUILD) $(TRIANGLES) $(THREADS)

test-release: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOULDSIM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

test: test-release test-asan

bench: build
	cmake --build $(BUILD) --target benchmarks
	bash scripts/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
