# make run        installs what is missing, builds the program alone, and starts it
# make test       installs what is missing, then: builds and runs every test;
#                 builds and runs every test again with AddressSanitizer,
#                 LeakSanitizer and UndefinedBehaviorSanitizer (test-asan);
#                 runs each fuzz target for 10 s from the seeds (fuzz-short);
#                 runs a sweep as a Slurm job array on a one-node cluster
#                 started on this machine (test-cluster; root). Each build
#                 compiles while the tests of the one before run.
# make check      the quick loop: builds and runs the unit, differential and
#                 window tests (CTest label check, less those labelled
#                 display, which need an X server). Installs nothing and
#                 needs no root: a missing package is named and it stops.
#                 Under two minutes after a change to one source (times in
#                 doc/building.md).
# make test-asan  only the sanitizer build and its test run
# make test-cluster  only the Slurm test
# make package    builds the Debian package $(PACKAGE_DIR)/zolvane_VERSION_ARCH.deb
# make test-package  builds the package, installs it into this machine with
#                 apt-get, checks that it works and purges it again (root;
#                 called by .ci/run, not by make test: it changes the machine)
# make fuzz       runs each libFuzzer target for FUZZ_SECONDS (default 60),
#                 after replaying the inputs kept from earlier runs
# make bench      runs the benchmarks
# make soak       long runs of zolvane-sim from the sanitizer build under
#                 LeakSanitizer (10,000 and 100,000 steps of a run that keeps
#                 some 5,000 lifeforms alive); prints each run's peak resident
#                 set and final population. Not part of make test: it is long.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
PACKAGE_DIR ?= build-package
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_SHORT_SECONDS ?= 10
FUZZ_TARGETS := zolvane-fuzz-record zolvane-fuzz-steps zolvane-fuzz-journal zolvane-fuzz-state

.PHONY: all deps configure build run check test test-normal bench clean \
        asan-configure asan-build test-asan fuzz-configure fuzz-build fuzz fuzz-short \
        test-cluster package test-package

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what it starts: the desktop program, or zolvane-sim in a build without Qt.
run: configure
	@if grep -q '^ZOLVANE_GUI:BOOL=OFF' $(BUILD_DIR)/CMakeCache.txt; then program=tools/zolvane-sim; \
	else program=app/zolvane; fi; \
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $$(basename $$program) && $(BUILD_DIR)/$$program

# Every package first, so that no two installs meet; then each build
# compiles while the tests of the one before run (scripts/alongside.sh), and
# the cluster test, which mostly waits, runs beside the fuzzers. The stages
# keep this order also under make -j.
test:
	@bash scripts/install-deps.sh packages.txt packages-cluster.txt
	@$(MAKE) --no-print-directory build
	@bash scripts/alongside.sh $(ASAN_DIR)/make-test-build.log \
	  "$(MAKE) --no-print-directory asan-build" "$(MAKE) --no-print-directory test-normal"
	@bash scripts/alongside.sh $(FUZZ_DIR)/make-test-build.log \
	  "$(MAKE) --no-print-directory fuzz-build" "$(MAKE) --no-print-directory test-asan"
	@bash scripts/alongside.sh $(BUILD_DIR)/make-test-cluster.log \
	  "$(MAKE) --no-print-directory test-cluster" "$(MAKE) --no-print-directory fuzz-short"

# The build folder is configured once; later runs leave that to the build,
# which configures again when a CMakeLists.txt changed.
check:
	@bash scripts/install-deps.sh --check packages.txt
	@[ -f $(BUILD_DIR)/build.ninja ] || \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -L check -LE display

test-normal: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan-configure: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZOLVANE_SANITIZE=ON -DZOLVANE_BENCH=OFF $(CMAKE_FLAGS)

asan-build: asan-configure
	@cmake --build $(ASAN_DIR) -j $(JOBS)

test-asan: asan-build
	@bash scripts/run-sanitized-tests.sh $(ASAN_DIR) $(JOBS)

# libFuzzer needs clang; the build holds the engine and the fuzz targets.
fuzz-configure: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZOLVANE_GUI=OFF -DZOLVANE_BENCH=OFF -DZOLVANE_SANITIZE=ON -DZOLVANE_FUZZ=ON

fuzz-build: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	@bash scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-short: fuzz-build
	@bash scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SHORT_SECONDS) fresh

# Food plants alone, at the segmentation level where a plant leaves about one
# surviving offspring in its life: the population neither dies out nor grows
# away (no animals: they die out or overrun the field under every setting tried).
SOAK_STEPS ?= 10000 100000
SOAK_OPTIONS ?= --animals 0 --food 5000 --food-raise-speed 20 --segmentation-level 1742 --randomize 1 --seed 1

.PHONY: soak
soak: asan-configure
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target zolvane-sim
	@bash scripts/soak.sh $(ASAN_DIR)/tools/zolvane-sim "$(SOAK_STEPS)" $(SOAK_OPTIONS)

# Slurm and munge are installed only for this test, not for make run.
test-cluster: configure
	@bash scripts/install-deps.sh packages-cluster.txt
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zolvane-sweep
	@bash tests/cluster/SlurmTest.sh $(BUILD_DIR)/tools/zolvane-sweep

package:
	@bash scripts/install-deps.sh packages.txt packages-package.txt
	@bash packaging/build-deb.sh $(PACKAGE_DIR) $(JOBS)

# The packaged zolvane-sim must run exactly as the one of the usual build.
test-package: package configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zolvane-sim
	@bash packaging/test-package.sh $(PACKAGE_DIR)/zolvane_*.deb $(BUILD_DIR)/tools/zolvane-sim

bench: build
	@for b in $(BUILD_DIR)/bench/zolvane-bench-*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(PACKAGE_DIR)
