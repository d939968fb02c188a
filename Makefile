# Two entry points: `make demo` plots the bundled examples into out/, and
# `make test` installs what the tests need, then builds and runs every test,
# also under AddressSanitizer and UndefinedBehaviorSanitizer and a short fuzz run.

JOBS ?= 2
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SHARED_TOOLS ?= $(abspath ../shared/tools)
FUZZ_SECONDS ?= 20

# Debian packages the build and the tests need, keyed by a file each one installs.
DEPS := /usr/bin/cmake:cmake /usr/bin/g++:g++ /usr/bin/ninja:ninja-build \
        /usr/bin/python3:python3 /usr/include/gtest/gtest.h:libgtest-dev \
        /usr/include/benchmark/benchmark.h:libbenchmark-dev /usr/bin/clang++:clang \
        /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a:libclang-rt-14-dev \
        /usr/bin/gs:ghostscript /usr/bin/hp2xx:hp2xx /usr/bin/tek2plot:plotutils \
        /usr/bin/gnuplot:gnuplot-nox /usr/bin/time:time

.PHONY: all build demo test deps unit asan fuzz bench clean

all: build

build:
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DK7_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

demo: build
	@sh examples/plot_all.sh build/release/xqos2 out

deps:
	@missing=""; for d in $(DEPS); do f=$${d%%:*}; p=$${d##*:}; \
	  [ -e "$$f" ] || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

unit:
	cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_SHARED_TOOLS=$(SHARED_TOOLS) >/dev/null
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure --timeout 300 -j $(JOBS)

asan:
	cmake -S . -B build/asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DK7_SANITIZE=ON -DK7_SHARED_TOOLS=$(SHARED_TOOLS) >/dev/null
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 300 -j $(JOBS)

fuzz:
	CXX=clang++ cmake -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_TESTS=OFF -DK7_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	@for t in build/fuzz/tests/fuzz/fuzz_*; do \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p build/fuzz/corpus/$$(basename $$t); \
	  $$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
	      build/fuzz/corpus/$$(basename $$t) tests/fuzz/seeds/$$(basename $$t) >build/fuzz/$$(basename $$t).log 2>&1 \
	    || { tail -50 build/fuzz/$$(basename $$t).log; exit 1; }; \
	done

test: deps
	$(MAKE) unit
	$(MAKE) fuzz
	$(MAKE) asan

bench: build
	sh bench/run.sh

clean:
	rm -rf build out
