# The browser: the program in wasm in a page (src/platform/web), built by emscripten
# (`make web`) into build/web: index.html and cubewhirl.js, the wasm inside it, so
# that the page opens from the disk too.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "CUBEWHIRL_PLATFORM web is built with emscripten: emcmake cmake ... (make web)")
endif()
# The program reports errors by exceptions, which emscripten leaves off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_subdirectory(src)
