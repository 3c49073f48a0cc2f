# make run  - install what is missing, build Dotwen and what it loads, start it
# make test - install what is missing, build everything, run every test
BUILD     ?= build
JOBS      ?= $(shell nproc)
# The screen-reader walks spend most of their time waiting on the program they
# drive, so three more tests run beside them than there are processors.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 3 )))
GENERATOR := -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
# The build uses precompiled headers (cmake/Precompiled.cmake), which ccache
# stores only when told to overlook their definitions and times.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths below the checkout are hashed relative to it, so that two checkouts
# of the same sources (and their build folders) share what the cache holds.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test deps configure build program test-sanitize test-tsan fuzz clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOTWEN_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program, its shared libraries, shipped data and tools: no tests or benchmarks.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target dotwen_program

run: program
	./$(BUILD)/bin/Dotwen

# Each run fails when a test did not run (scripts/check-skipped-tests.py).
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS) --output-junit $(abspath $(BUILD))/ctest-junit.xml
	./scripts/check-skipped-tests.py $(BUILD)/ctest-junit.xml

# The sanitizer builds: every test under ASan+UBSan, the threaded rooms under TSan.
test-sanitize: deps
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDOTWEN_WERROR=ON -DDOTWEN_SANITIZE=ON -DDOTWEN_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --test-dir build-asan --output-on-failure -j $(JOBS) --output-junit $(CURDIR)/build-asan/ctest-junit.xml
	./scripts/check-skipped-tests.py --sanitizer build-asan/ctest-junit.xml

test-tsan: deps
	cmake -S . -B build-tsan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDOTWEN_WERROR=ON -DDOTWEN_TSAN=ON -DDOTWEN_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target zetseq_tests dwmms_tests platform_tests platform_ui_tests
	TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L 'zetseq|dwmms|platform' \
		--output-junit $(CURDIR)/build-tsan/ctest-junit.xml
	./scripts/check-skipped-tests.py --sanitizer build-tsan/ctest-junit.xml

# The libFuzzer targets of the file readers (clang); run one with ./build-fuzz/bin/fuzz_<Name>
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOTWEN_FUZZ=ON -DDOTWEN_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
