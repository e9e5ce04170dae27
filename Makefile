# Thin front end over CMake: every target first makes sure the Debian packages are there.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure run test bench install package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

run: all
	$(BUILD)/cubewhirl

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target cubewhirl_bench cubewhirl_xbench cubewhirl
	$(BUILD)/bench/cubewhirl_bench
	$(BUILD)/bench/cubewhirl_xbench

install: all
	cmake --install $(BUILD)

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
