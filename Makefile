# The two commands of the README: `make demo` and `make test`. Both set up a fresh
# machine first (tools/bootstrap.sh installs what is missing).
BUILD ?= build
SANBUILD ?= build-san
RELBUILD ?= build-release
TSANBUILD ?= build-tsan
JOBS ?= $(shell nproc)
# Where `make install` puts the suite: the user's own folders, which the
# desktop searches for programs, menu entries, icons and file types.
PREFIX ?= $(HOME)/.local

.PHONY: all bootstrap configure build demo test test-main test-san test-tsan test-release format-check \
        bench bench-report install uninstall clean

all: build

bootstrap:
	@tools/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@tools/demo.sh $(BUILD)

test-main: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE fuzz

# The libraries without Qt, their unit tests and the fuzz targets, built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer.
test-san: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DQV_CORE_ONLY=ON -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_WERROR=ON >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)
	@cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|fuzz'

# The whole tree under ThreadSanitizer (g++), for the threads: the loopers'
# queues fed from other threads, the roster's listener, the set builder, the
# broadcast's senders, the parallel passes. Its unit and gui tests run there;
# qvimport_tests, which time whole runs of qvimport on tables of megabytes, are
# left to the other builds. tools/tsan-suppressions.txt names and explains
# what the detector is told to leave alone (Qt is not instrumented).
test-tsan: bootstrap
	@cmake -S . -B $(TSANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQV_TSAN=ON -DQV_WERROR=ON >/dev/null
	@cmake --build $(TSANBUILD) -j $(JOBS)
	@cd $(TSANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|gui' -E '^qvimport_tests\.'

# The whole tree built once more as Release, where g++ inlines more and warns
# about things the other builds never see; its unit tests run there too.
test-release: bootstrap
	@cmake -S . -B $(RELBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON >/dev/null
	@cmake --build $(RELBUILD) -j $(JOBS)
	@cd $(RELBUILD) && ctest --output-on-failure -j $(JOBS) -L unit

test: format-check test-main test-san test-tsan test-release

# The tracked C++ files against .clang-format, changing nothing.
format-check: bootstrap
	@tools/format-check.sh

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The programs timed from outside beside pandas + matplotlib, numpy + scipy and
# R, then the whole path of a set and the marking loop, each step, for 10^5,
# 10^6 and 10^7 records, written as the tables in docs/performance.md (a quarter
# of an hour; not part of make test).
bench-report: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qvimport qvstats freqchart fitchart \
	  bench_wholepath bench_convert bench_markloop bench_fitchart bench_firstpixel bench_bigset
	@bench/report.py $(BUILD) docs/performance.md

# The programs, tools and desktop files under PREFIX; the desktop's type and
# menu databases there are refreshed. `uninstall` removes what the last
# install into PREFIX listed there and refreshes them again.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@cmake "-DPREFIX=$(PREFIX)" -P share/Uninstall.cmake

clean:
	rm -rf $(BUILD) $(SANBUILD) $(TSANBUILD) $(RELBUILD)
