# Thin front end over CMake: every target first makes sure the Debian packages are there.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

# A second build of everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# by clang, which also builds the fuzzer.
SANITIZE_BUILD ?= $(BUILD)/sanitize

.PHONY: all bootstrap configure run test sanitize soak bench install package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

run: all
	$(BUILD)/cubewhirl

test: all sanitize
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE '^soak$$'
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE 'soak'

sanitize: bootstrap
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCUBEWHIRL_SANITIZE=ON -DCUBEWHIRL_FUZZ=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

soak: all
	ctest --test-dir $(BUILD) --output-on-failure -L '^soak$$'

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
