# The two commands of the README: `make demo` and `make test`. Both set up a fresh
# machine first (tools/bootstrap.sh installs what is missing).
BUILD ?= build
SANBUILD ?= build-san
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build demo test test-main test-san bench clean

all: build

bootstrap:
	@tools/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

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
	  -DQV_CORE_ONLY=ON -DQV_SANITIZE=ON -DQV_FUZZ=ON >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)
	@cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|fuzz'

test: test-main test-san

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SANBUILD)
