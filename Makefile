# The one entry point for building and testing. `make test` is what CI runs.
BUILD_DIR   ?= build
BENCH_DIR   ?= build-bench
FUZZ_DIR    ?= build-fuzz
FUZZ_SECONDS ?= 60
RELEASE_DIR ?= build-release
JOBS        ?= $(shell nproc)

# ccache (used by CMakeLists.txt when found) shares compiled objects between clones of the tree:
# paths inside the tree are hashed relative to it and the build folder's own path is left out.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps test test-configure test-build test-run measure-build format-check crash-table demo screenshots build \
	bench fuzz clean install package package-check

all: build

deps:
	./scripts/install-deps

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test in parallel. The
# three steps are also targets of their own (test-configure, test-build, test-run), which
# scripts/measure-build times one by one. Debug information is line tables only (-g1): what the
# sanitizers' reports and a backtrace show (files, lines, inlined calls), in less compile
# time, with smaller precompiled headers and faster links; for a debugger's view of the variables,
# run `make test DEBUG_INFO=-g`.
DEBUG_INFO  ?= -g1
TEST_CONFIGURE = cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	-DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO) -O1" -DTV_SANITIZE=ON -DTV_BUILD_TESTS=ON
TEST_BUILD = cmake --build $(BUILD_DIR) -j $(JOBS)
TEST_RUN = cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

test: deps
	$(TEST_CONFIGURE)
	$(TEST_BUILD)
	$(TEST_RUN)

test-configure:
	$(TEST_CONFIGURE)
test-build:
	$(TEST_BUILD)
test-run:
	$(TEST_RUN)

# What `make test` takes from nothing on two cores, as on a new CI machine: a fresh clone of the
# committed tree in a temporary folder, no compiler cache, pinned to two cores with two jobs; prints
# the wall-clock time and the CPU seconds of each step (scripts/measure-build).
measure-build: deps
	./scripts/measure-build

# The layout of the C++ lines changed since the commit .ci/format-base names, as CI checks it.
format-check:
	./scripts/check-format

# The program killed at every moment of the crash table (tests/crash), not only the quick rows that
# `make test` runs, each followed by the run that must finish the job.
crash-table: deps
	$(TEST_CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target test_crash test_export_crash
	cd $(BUILD_DIR) && TV_CRASH_TABLE=long ctest -R '^test_(export_)?crash_[0-9]+$$' --output-on-failure --timeout 7200

# A first run of the program: the build of `make test` (what an installation holds only), then
# tools/demo/run-demo, which installs it into a temporary prefix, imports a file holding every kind
# into a demo company, exports every kind, and exports one customer as the integration menu does,
# without a display, in a fresh temporary folder.
demo: deps
	$(TEST_CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target installed_programs
	tools/demo/run-demo $(BUILD_DIR)

# Pictures of the windows: the same build, then the tests labelled "screenshot" one after the other
# on a virtual X screen, where each saves what it shows as $(BUILD_DIR)/screenshots/<name>.png.
screenshots: deps
	$(TEST_CONFIGURE)
	$(TEST_BUILD)
	cd $(BUILD_DIR) && TV_SCREENSHOT_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
	    ctest -L screenshot --output-on-failure -j 1 --timeout 600

# Optimised build of the program and its tools, no tests.
build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The optimised build installed below PREFIX (staged below DESTDIR when given), as
# cmake/Install.cmake lays it out, its programs stripped as in the package (their debug information
# stays in the programs of RELEASE_DIR); the Debian package of the same, with its debug symbols apart;
# that package checked with lintian and installed into a fresh Debian 12 root made with debootstrap
# (long, needs the package mirror: never part of test).
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)" --strip
package: build
	cmake --build $(RELEASE_DIR) --target package
package-check: package
	./scripts/install-deps --fresh-root
	./scripts/check-package $(RELEASE_DIR)

# Optimised build of the benchmarks, then each of them in turn, then the real program at volume
# (bench/volume/volume-bench; VOLUME_SIZES chooses the sizes).
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $$(find $(BENCH_DIR)/bench -type f -executable -name 'bench_*' 2>/dev/null | sort); do \
	    echo "== $$b"; $$b || exit 1; done
	bench/volume/volume-bench $(BENCH_DIR)

# Coverage-guided fuzzing: clang with every library instrumented and the sanitizers (clang's
# warnings are not those of the house compiler, and do not fail this build), then each fuzz target
# for FUZZ_SECONDS; new inputs join tests/fixtures/fuzz/<target>, crashes stay in
# $(FUZZ_DIR)/fuzz-crashes/<target>/ with the command that reproduces them. Debug information as
# in the test build (DEBUG_INFO, line tables): a crash's report names its files and lines.
fuzz:
	./scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DTV_WERROR=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO) -O1" \
	      -DTV_SANITIZE=ON -DTV_LIBFUZZER=ON -DTV_BUILD_TESTS=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	./scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(RELEASE_DIR) $(FUZZ_DIR)
