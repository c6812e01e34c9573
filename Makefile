# Thin wrapper over CMake. Each target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD_TEST  := build/test
BUILD_TEST_REL := build/test-release
BUILD_REL   := build/release
BUILD_BENCH := build/bench
BUILD_FUZZ  := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_WORK   ?= /tmp/veskal-fuzz-work
FUZZ_TARGETS ?=
PREFIX      ?= /usr/local

.PHONY: all deps test bench demo desktop install fuzz clean

all: deps
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DVESKAL_TESTS=OFF
	cmake --build $(BUILD_REL) -j $(JOBS)

deps:
	bash scripts/install-deps.sh

# The suite under the sanitizers, then in the optimised build that users run,
# then each test program once whole in shuffled order (the seed of the day,
# or TEST_SEED).
test: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DVESKAL_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD_TEST_REL) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_TEST_REL) -j $(JOBS)
	cd $(BUILD_TEST_REL) && ctest --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) bash scripts/shuffled-tests.sh $(BUILD_TEST)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DVESKAL_TESTS=OFF -DVESKAL_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# The fuzz targets with clang and libFuzzer, each run for FUZZ_SECONDS; new
# coverage is kept in FUZZ_WORK, outside the tree. Not part of `make test`.
fuzz:
	bash scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
	  -DVESKAL_TESTS=OFF -DVESKAL_SANITIZE=ON -DVESKAL_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_WORK) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

demo: all
	bash scripts/demo.sh $(BUILD_REL)/veskal

desktop: all
	bash scripts/desktop.sh $(BUILD_REL)/veskal

# The program and its data into PREFIX/lib/veskal, a link in PREFIX/bin, the
# desktop entry and icon under PREFIX/share.
install: all
	cmake --install $(BUILD_REL) --prefix $(PREFIX)

clean:
	rm -rf build out
