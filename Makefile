# Two entry points: `make demo` plots the bundled examples into out/, and
# `make test` installs what the tests need, then builds the suite twice:
#   build/test  g++, RelWithDebInfo: unit tests, golden cases and their render
#               checks (`make unit`);
#   build/san   clang++ with AddressSanitizer, UndefinedBehaviorSanitizer and
#               libFuzzer: a short run of each fuzzer (`make fuzz`), then the
#               unit tests and golden cases again, render checks off (`make asan`).

JOBS ?= 2
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# Rebuilds share compiled objects through ccache when it is installed.
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
# Each fuzz target runs this long; the targets together stay within three
# minutes (nine targets now). A target uses tests/fuzz/NAME.dict when there
# is one, else the shared keywords.dict. Each starts from its seeds
# (tests/fuzz/seeds/NAME) and from the corpus kept from longer campaigns
# (tests/fuzz/corpus/NAME, merged with -merge=1), when there is one. One input
# may take tens of seconds under the sanitizers (a page of dots listed as text)
# without hanging: only one past a minute fails.
FUZZ_SECONDS ?= 20

# Debian packages the build, the tools and the tests need, keyed by a file each one
# installs. The `deps` test checks that every system file the tree names is in one.
DEPS := /usr/bin/cmake:cmake /usr/bin/g++:g++ /usr/bin/ninja:ninja-build \
        /usr/bin/python3:python3 /usr/include/gtest/gtest.h:libgtest-dev \
        /usr/include/benchmark/benchmark.h:libbenchmark-dev /usr/bin/clang++:clang \
        /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a:libclang-rt-14-dev \
        /usr/bin/gs:ghostscript /usr/bin/hp2xx:hp2xx /usr/bin/tek2plot:plotutils \
        /usr/bin/gnuplot:gnuplot-nox /usr/bin/time:time /usr/bin/clang-format:clang-format \
        /usr/bin/pkg-config:pkgconf /usr/include/cairo/cairo.h:libcairo2-dev \
        /usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf:fonts-urw-base35 \
        /usr/bin/rsvg-convert:librsvg2-bin /usr/bin/pdftoppm:poppler-utils /usr/bin/qpdf:qpdf \
        /usr/bin/xmllint:libxml2-utils /usr/include/SDL2/SDL.h:libsdl2-dev /usr/bin/Xvfb:xvfb \
        /usr/bin/xwd:x11-apps /usr/bin/xdotool:xdotool \
        /usr/share/hershey-fonts/futural.jhf:hershey-fonts-data \
        /usr/share/fonts/X11/misc/9x18.pcf.gz:xfonts-base \
        /usr/share/consolefonts/Lat2-VGA8.psf.gz:console-setup-linux \
        /usr/bin/groff:groff-base /usr/bin/man:man-db \
        /usr/include/nlohmann/json.hpp:nlohmann-json3-dev /usr/bin/chromium:chromium

.PHONY: all build demo test deps unit san asan fuzz bench format format-check clean install

all: build

build:
	cmake -S . -B build/release $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DK7_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

demo: deps build
	@sh examples/plot_all.sh build/release/xqos2 out

# Installs under PREFIX (default /usr/local): bin/, share/xqos2/, man pages.
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix "$(PREFIX)"

deps:
	@missing=""; for d in $(DEPS); do f=$${d%%:*}; p=$${d##*:}; \
	  [ -e "$$f" ] || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

unit:
	cmake -S . -B build/test $(GEN) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure --timeout 300 -j $(JOBS)

# One clang build serves the fuzzers and the sanitizer run of the whole suite.
san:
	cmake -S . -B build/san $(GEN) $(LAUNCHER) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DK7_FUZZ=ON -DK7_RENDER_CHECKS=OFF >/dev/null
	cmake --build build/san -j $(JOBS)

# Leaks of the font and drawing libraries' own caches are theirs, not ours.
LSAN := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

fuzz: san
	@for t in build/san/tests/fuzz/fuzz_*; do \
	  [ -x "$$t" ] && [ -f "$$t" ] || continue; \
	  name=$$(basename $$t); \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  mkdir -p build/san/corpus/$$name; \
	  dict=tests/fuzz/$$name.dict; [ -f $$dict ] || dict=tests/fuzz/keywords.dict; \
	  kept=tests/fuzz/corpus/$$name; [ -d $$kept ] || kept=; \
	  $(LSAN) $$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=60 -rss_limit_mb=2048 \
	      -dict=$$dict build/san/corpus/$$name tests/fuzz/seeds/$$name $$kept >build/san/$$name.log 2>&1 \
	    || { tail -50 build/san/$$name.log; exit 1; }; \
	done

asan: san
	cd build/san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(LSAN) \
	  ctest --output-on-failure --timeout 300 -j $(JOBS)

test: deps
	$(MAKE) format-check
	$(MAKE) unit
	$(MAKE) fuzz
	$(MAKE) asan

# Formatting of the C++ sources (checked first by `make test`).  Generated
# tables stay as their tool writes them: the two named here and any file whose
# leading comment says "Generated".
CLANG_FORMAT ?= clang-format
FORMAT_SKIP := src/text/linedraw_data.h src/text/symbol_strokes.h
FORMAT_FILES = $$(find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort | while read -r f; do \
	  case " $(FORMAT_SKIP) " in *" $$f "*) continue;; esac; \
	  awk '!/^\/\//{exit} /^\/\/ *[Gg]enerated/{g=1; exit} END{exit !g}' "$$f" && continue; \
	  echo "$$f"; done)
format-check:
	@files=$(FORMAT_FILES); \
	$(CLANG_FORMAT) --dry-run --Werror $$files && echo "format-check: $$(echo $$files | wc -w) files clean"

format:
	@files=$(FORMAT_FILES); $(CLANG_FORMAT) -i $$files

# The cost table (bench/results/table.txt keeps its last run), then the
# detailed timings.
bench: build
	sh bench/table.sh
	sh bench/run.sh

clean:
	rm -rf build out
