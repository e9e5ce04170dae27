# Thin front end over CMake: every target first makes sure the Debian packages are there.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

# The project's own builds stop on any warning; a bare CMake build does not.
OWN_FLAGS = -DCUBEWHIRL_WARNINGS_AS_ERRORS=ON

# A second build of everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# by clang, which also builds the fuzzer.
SANITIZE_BUILD ?= $(BUILD)/sanitize

# The native 32-bit Windows program, cross-compiled by mingw-w64; tested under Wine.
WINDOWS_BUILD ?= $(BUILD)/windows

# The program's logic on the null platform: no display, a window in memory.
NULL_BUILD ?= $(BUILD)/null

# The same in the browser's wasm, built by emscripten; tested under node.
WASM_BUILD ?= $(BUILD)/wasm
# The program's page: build/web/index.html and its script, by emscripten too.
WEB_BUILD ?= $(BUILD)/web
WEB_PORT ?= 8000
# emcc's own scripts need Debian's JavaScript modules, which a node from elsewhere
# does not look for.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# Debian's emscripten, as emcmake would name it.
EMSCRIPTEN_CMAKE = -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

.PHONY: all bootstrap configure run test sanitize windows null wasm web web-run soak bench fuzz-field install package uninstall clean

# The Debian packages that the goals on the command line need: the program's build
# for most, more for the tests, and only the cross compiler for `make windows`.
BOOTSTRAP_GROUPS = $(sort $(if $(filter-out windows clean,$(or $(MAKECMDGOALS),all)),build) \
  $(if $(filter test soak sanitize null fuzz-field,$(MAKECMDGOALS)),test) $(if $(filter windows,$(MAKECMDGOALS)),windows) \
  $(if $(filter bench,$(MAKECMDGOALS)),bench windows wine) $(if $(filter package,$(MAKECMDGOALS)),package) \
  $(if $(filter wasm web web-run,$(MAKECMDGOALS)),web))

all: configure
	cmake --build $(BUILD) -j $(JOBS)

bootstrap:
	@scripts/bootstrap $(BOOTSTRAP_GROUPS)

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(OWN_FLAGS) \
	  -DCUBEWHIRL_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) -DCUBEWHIRL_WASM_BUILD=$(abspath $(WASM_BUILD)) \
	  -DCUBEWHIRL_WEB_BUILD=$(abspath $(WEB_BUILD)) \
	  $(CMAKE_FLAGS) >/dev/null

# Only the program: no test, tool or benchmark is built for it.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target cubewhirl
	$(BUILD)/cubewhirl

# Every part runs whatever the one before it gave; any failing fails the target.
test: all sanitize windows null wasm web
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target cubewhirl_tests
	cmake --build $(BUILD) -j $(JOBS) --target cubewhirl_tests
	@status=0; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE '^soak$$' || status=1; \
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE 'soak' || status=1; \
	ctest --test-dir $(NULL_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	if [ $$status -ne 0 ]; then echo "make test: FAILED (see above)"; fi; \
	exit $$status

sanitize: bootstrap
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCUBEWHIRL_SANITIZE=ON -DCUBEWHIRL_FUZZ=ON $(OWN_FLAGS) >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target all cubewhirl_tests

# The core and window tests on the null platform, built with neither Qt nor Wine.
null: bootstrap
	@cmake -S . -B $(NULL_BUILD) -DCUBEWHIRL_PLATFORM=null -DCMAKE_BUILD_TYPE=Release $(OWN_FLAGS) >/dev/null
	cmake --build $(NULL_BUILD) -j $(JOBS) --target cubewhirl_tests

# The null platform's tests in wasm; the Linux build's tests run them under node.
wasm: bootstrap
	@$(EMSCRIPTEN_ENV) cmake -S . -B $(WASM_BUILD) $(EMSCRIPTEN_CMAKE) -DCUBEWHIRL_PLATFORM=null -DCMAKE_BUILD_TYPE=Release \
	  $(OWN_FLAGS) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WASM_BUILD) -j $(JOBS) --target cubewhirl_tests

# The program in a web page: build/web/index.html opens from the disk as it is.
web: bootstrap
	@$(EMSCRIPTEN_ENV) cmake -S . -B $(WEB_BUILD) $(EMSCRIPTEN_CMAKE) -DCUBEWHIRL_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
	  $(OWN_FLAGS) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page served on this machine only, at the address it prints, until Ctrl+C.
web-run: web
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# build/windows/cubewhirl.exe, and a zip of it with the licence beside it.
windows: bootstrap
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
	  $(OWN_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The speed fields beside Qt's line edit under random sequences of input, offscreen
# and on X: FUZZ_SEQUENCES of them from FUZZ_SEED.
FUZZ_SEQUENCES ?= 10000
FUZZ_SEED ?= 1
fuzz-field: all
	cmake --build $(BUILD) -j $(JOBS) --target gui_tests
	FIELD_FUZZ_SEQUENCES=$(FUZZ_SEQUENCES) FIELD_FUZZ_SEED=$(FUZZ_SEED) \
	  QT_QPA_PLATFORM=offscreen:configfile=$(CURDIR)/tests/support/offscreen.json \
	  $(BUILD)/tests/qt/gui_tests --gtest_filter='*RandomSequences*'
	FIELD_FUZZ_SEQUENCES=$(FUZZ_SEQUENCES) FIELD_FUZZ_SEED=$(FUZZ_SEED) \
	  tests/qt/with_xvfb.sh $(BUILD)/tests/qt/gui_tests --gtest_filter='*RandomSequences*'

soak: all
	cmake --build $(BUILD) -j $(JOBS) --target cubewhirl_tests
	ctest --test-dir $(BUILD) --output-on-failure -L '^soak$$'

# The Windows program too, under Wine beside a minimal GDI program.
bench: configure windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target gdi_floor
	cmake --build $(BUILD) -j $(JOBS) --target cubewhirl_bench cubewhirl_xbench cubewhirl_pastebench \
	  cubewhirl_wlbench cubewhirl_wbench cubewhirl
	$(BUILD)/bench/cubewhirl_bench
	$(BUILD)/bench/cubewhirl_xbench
	$(BUILD)/bench/cubewhirl_pastebench
	$(BUILD)/bench/cubewhirl_wlbench
	$(BUILD)/bench/cubewhirl_wbench

# The folders an install makes are noted first, so that uninstall removes just those.
install: all
	@cmake -DMODE=record -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -P cmake/installed.cmake
	cmake --install $(BUILD) --prefix $(PREFIX)

# What an install under PREFIX (within DESTDIR) put there, and the folders it made.
uninstall: all
	@cmake -DMODE=remove -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -P cmake/installed.cmake

# The package carries the modes of the files and folders that cpack makes: the usual
# ones, whatever the umask.
package: all
	cd $(BUILD) && umask 022 && cpack -G DEB

clean:
	rm -rf $(BUILD)
