# Thin wrapper over CMake. Each target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD_TEST  := build/test
BUILD_REL   := build/release
BUILD_BENCH := build/bench

.PHONY: all deps test bench demo desktop clean

all: deps
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DVESKAL_TESTS=OFF
	cmake --build $(BUILD_REL) -j $(JOBS)

deps:
	bash scripts/install-deps.sh

test: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DVESKAL_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DVESKAL_TESTS=OFF -DVESKAL_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

demo: all
	bash scripts/demo.sh $(BUILD_REL)/veskal

desktop: all
	bash scripts/desktop.sh $(BUILD_REL)/veskal

clean:
	rm -rf build out
