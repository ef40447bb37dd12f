# The web build (cmake --preset web, through scripts/web): Emscripten's compiler, the libraries
# scripts/web-deps built for wasm (found through CMAKE_FIND_ROOT_PATH and PKG_CONFIG_LIBDIR), no
# tests or benchmarks. The game's executable becomes the page's module (app/footfall).
set(FOOTFALL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(FOOTFALL_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# The engine reports hook and content failures by exception: they must be caught in wasm too,
# and wasm's own exceptions cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# A coroutine's symmetric transfer (an await_suspend that returns the next handle) is a tail call,
# which wasm has only with its tail-call feature. Other calls stay ordinary calls: clang 14 also
# turns the this-adjusting thunks of multiple inheritance into tail calls, and a tail call frees the
# frame that holds a by-value argument's copy (a string_view reached the callee empty).
add_compile_options(-mtail-call -fno-optimize-sibling-calls)
add_link_options(-mtail-call)
# libc++ 14 has coroutines only under std::experimental.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
# The wasm SDL and mixer are static libraries only; the modules link them by the desktop's names.
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED)
    target_link_libraries(${name} INTERFACE ${static})
  endif()
endforeach()
