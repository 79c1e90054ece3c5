# The browser build's toolchain settings, for the game (`web` preset) and for the tests under
# node (`web-tests`). Included before any package is looked up: the libraries come from the
# prefix that tools/web/build-libs.sh fills, never from Emscripten's ports, which download.

set(HOMEWARD_WEB_PREFIX "$ENV{HOME}/.cache/homeward/wasm" CACHE PATH
  "The wasm libraries built by tools/web/build-libs.sh")
if(NOT EXISTS "${HOMEWARD_WEB_PREFIX}/homeward-libs.stamp")
  message(FATAL_ERROR "The wasm libraries are not built: run "
    "tools/web/build-libs.sh ${HOMEWARD_WEB_PREFIX}")
endif()
# Libraries built by an older script (another way of throwing, sources patched otherwise) would
# link into a page that fails in ways far from the cause.
file(STRINGS "${HOMEWARD_WEB_PREFIX}/homeward-libs.stamp" HOMEWARD_WEB_STAMP REGEX "^(script|patch) ")
file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../tools/web/build-libs.sh" HOMEWARD_WEB_SCRIPT_HASH)
set(HOMEWARD_WEB_WANTED "script ${HOMEWARD_WEB_SCRIPT_HASH}")
file(GLOB HOMEWARD_WEB_PATCHES "${CMAKE_CURRENT_LIST_DIR}/../tools/web/patches/*.patch")
list(SORT HOMEWARD_WEB_PATCHES)
foreach(patch IN LISTS HOMEWARD_WEB_PATCHES)
  file(SHA256 "${patch}" HOMEWARD_WEB_PATCH_HASH)
  list(APPEND HOMEWARD_WEB_WANTED "patch ${HOMEWARD_WEB_PATCH_HASH}")
endforeach()
if(NOT HOMEWARD_WEB_STAMP STREQUAL HOMEWARD_WEB_WANTED)
  message(FATAL_ERROR "The wasm libraries in ${HOMEWARD_WEB_PREFIX} were built by an older "
    "tools/web/build-libs.sh: run it again (it rebuilds them)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${HOMEWARD_WEB_PREFIX}/homeward-libs.stamp" "${CMAKE_CURRENT_LIST_DIR}/../tools/web/build-libs.sh"
  ${HOMEWARD_WEB_PATCHES})

# Emscripten's sysroot has an sdl2-config.cmake that quietly switches to the downloading port:
# the prefix is searched first.
list(PREPEND CMAKE_FIND_ROOT_PATH "${HOMEWARD_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${HOMEWARD_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${HOMEWARD_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The page is downloaded before it plays: the game's own code is compiled for size and optimised
# across its libraries as it is linked, which makes the program 50 KB smaller with gzip. The
# libraries are compiled for size as well (tools/web/build-libs.sh says why); the link itself
# keeps -O3, as an -Oz there would take another 20 KB off and double the time the SVG rasteriser
# takes.
if(HOMEWARD_SDL)
  add_compile_options(-Oz -flto)
  add_link_options(-flto)
endif()

# The game throws and catches; without these a throw aborts the page. WebAssembly's own
# exceptions, which every browser the page runs in and Node have: Emscripten's older ones, made in
# JavaScript, send every call that a destructor or a catch stands behind out of the wasm and back
# through a JavaScript wrapper, and the program is 160 KB larger for them. The C++ libraries are
# built the same way (tools/web/build-libs.sh).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
if(NOT HOMEWARD_SDL)
  # The tests and the headless driver run under node, on the machine's own files, and end with
  # the status main returns.
  add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1)
endif()
# Emscripten's JS optimiser needs acorn, which Debian keeps in /usr/share/nodejs.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# Node 18 and later fetch the .wasm file by URL unless told not to, and fail on a file path.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

# Emscripten 3.1.6 ships libc++ 13, which lacks <coroutine> and the floating-point overloads of
# <charconv>; small fill-ins stand in where the standard headers fall short.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++20")
check_cxx_source_compiles("#include <coroutine>\nint main() { return 0; }" HOMEWARD_HAS_COROUTINE)
check_cxx_source_compiles([[
#include <charconv>
int main() {
  const char text[] = "1.5";
  float value = 0;
  return std::from_chars(text, text + 3, value).ec == std::errc() ? 0 : 1;
}]] HOMEWARD_HAS_FLOAT_CHARCONV)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT HOMEWARD_HAS_COROUTINE)
  include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/../src/compat/coroutine")
  # clang 14 finds the coroutine traits in std::experimental and says so each time.
  add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()
if(NOT HOMEWARD_HAS_FLOAT_CHARCONV)
  include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/../src/compat/charconv")
endif()
