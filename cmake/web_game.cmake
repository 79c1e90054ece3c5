# The game as a page (`web` preset): the SDL backend with the browser's own parts, linked into
# homeward.js, .wasm and .data, and completed by tools/web/make_dist.py into build/web/dist, a
# folder of static files ready to serve.

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_program(HOMEWARD_PYTHON python3 HINTS /usr/bin NO_DEFAULT_PATH)
find_program(HOMEWARD_PYTHON python3)
find_program(HOMEWARD_RSVG rsvg-convert)
find_program(HOMEWARD_OPTIPNG optipng)
execute_process(COMMAND ${HOMEWARD_PYTHON} -c "import fontTools" RESULT_VARIABLE HOMEWARD_NO_FONTTOOLS
  OUTPUT_QUIET ERROR_QUIET)
if(HOMEWARD_NO_FONTTOOLS OR NOT HOMEWARD_RSVG OR NOT HOMEWARD_OPTIPNG)
  message(FATAL_ERROR "The web build needs python3-fonttools, librsvg2-bin and optipng: "
    "run scripts/install-deps.sh web")
endif()

# The desktop's font lookup, fallback fonts, store and typing give way to the browser's.
file(GLOB HOMEWARD_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp src/platform/web/*.cpp)
list(FILTER HOMEWARD_SDL_SOURCES EXCLUDE REGEX "/(font_lookup|fallback_fonts|desktop_[a-z_]+)\\.cpp$")
add_library(homeward_sdl STATIC ${HOMEWARD_SDL_SOURCES})
target_link_libraries(homeward_sdl PUBLIC homeward_platform SDL2::SDL2-static
  SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static)
# The window's icon, as the desktop build makes it; a page has the manifest's icons besides.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/homeward.svg)
file(READ ${CMAKE_SOURCE_DIR}/dist/homeward.svg HOMEWARD_ICON_SVG)
configure_file(cmake/window_icon.h.in ${CMAKE_BINARY_DIR}/generated/window_icon.h @ONLY)
target_include_directories(homeward_sdl PRIVATE ${CMAKE_BINARY_DIR}/generated)

# The typeface, cut down to the letters of the game's languages.
set(HOMEWARD_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(HOMEWARD_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf
  ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${HOMEWARD_WEB_FONTS}
  COMMAND ${HOMEWARD_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py
    ${CMAKE_BINARY_DIR}/fonts ${HOMEWARD_ASSETS_DIR}/localized_texts/LStrings.xml
    ${HOMEWARD_FONT_DIR}/DejaVuSans.ttf ${HOMEWARD_FONT_DIR}/DejaVuSans-Bold.ttf
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py
    ${HOMEWARD_ASSETS_DIR}/localized_texts/LStrings.xml
  COMMENT "Cutting the fonts down for the page")
add_custom_target(homeward_web_fonts DEPENDS ${HOMEWARD_WEB_FONTS})

set(HOMEWARD_DIST ${CMAKE_BINARY_DIR}/dist)
file(GLOB_RECURSE HOMEWARD_ASSET_FILES CONFIGURE_DEPENDS ${HOMEWARD_ASSETS_DIR}/*)
set(HOMEWARD_WEB_SOURCES ${CMAKE_SOURCE_DIR}/tools/web)

# The content as the page packs it, with its own copies of the music for a phone's speaker. A
# page's content cannot change once it is built, so it is checked here, as the desktop game checks
# its own at every start, and a broken file fails the build; the page trusts it and starts
# without the check. The checker runs under node, on the machine's files.
set(HOMEWARD_WEB_CONTENT ${CMAKE_BINARY_DIR}/content)
set(HOMEWARD_WEB_CONTENT_CHECKED ${CMAKE_BINARY_DIR}/content.checked)
add_executable(homeward-content-check src/app/content_check_main.cpp)
target_link_libraries(homeward-content-check PRIVATE homeward_tools homeward_sdl)
target_link_options(homeward-content-check PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=node)
add_custom_command(OUTPUT ${HOMEWARD_WEB_CONTENT_CHECKED}
  COMMAND ${HOMEWARD_PYTHON} ${HOMEWARD_WEB_SOURCES}/stage_content.py ${HOMEWARD_ASSETS_DIR}
    ${HOMEWARD_WEB_CONTENT}
  COMMAND homeward-content-check ${HOMEWARD_WEB_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E touch ${HOMEWARD_WEB_CONTENT_CHECKED}
  DEPENDS ${HOMEWARD_ASSET_FILES} ${HOMEWARD_WEB_SOURCES}/stage_content.py homeward-content-check
  COMMENT "Checking the page's content as it is packed")
add_custom_target(homeward_web_content DEPENDS ${HOMEWARD_WEB_CONTENT_CHECKED})
# SDL 2.26's audio calls two runtime helpers that Emscripten 3.1.6 leaves out unless asked; the
# `$` in their names does not survive CMake, Ninja and the shell, but a response file keeps it.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")

# A page's program: linked to run in a browser, with the content and the fonts in its data file.
function(homeward_web_program target folder)
  add_dependencies(${target} homeward_web_fonts homeward_web_content)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS "${HOMEWARD_WEB_CONTENT_CHECKED};${HOMEWARD_WEB_FONTS}")
  target_link_options(${target} PRIVATE
    "@${CMAKE_BINARY_DIR}/web-link.rsp"
    -sENVIRONMENT=web
    "SHELL:--preload-file ${HOMEWARD_WEB_CONTENT}@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts")
endfunction()

# The NATS client of online rooms, bundled from npm into dist/online.js (which the page loads
# when it first goes online), and tweetnacl for the device's keys, which homeward.js takes in.
set(HOMEWARD_ONLINE_SOURCES ${CMAKE_SOURCE_DIR}/tools/web/online)
set(HOMEWARD_NACL_JS ${CMAKE_BINARY_DIR}/online/nacl.js)
add_custom_command(OUTPUT ${HOMEWARD_DIST}/online.js ${HOMEWARD_NACL_JS}
  COMMAND bash ${HOMEWARD_ONLINE_SOURCES}/bundle.sh ${HOMEWARD_DIST} ${HOMEWARD_NACL_JS}
  DEPENDS ${HOMEWARD_ONLINE_SOURCES}/bundle.sh ${HOMEWARD_ONLINE_SOURCES}/client.mjs
    ${HOMEWARD_ONLINE_SOURCES}/package-lock.json
  COMMENT "Bundling the page's NATS client and keys")
add_custom_target(homeward_online_bundle DEPENDS ${HOMEWARD_DIST}/online.js ${HOMEWARD_NACL_JS})
# What a program that goes online links: the bridge to the page's client and tweetnacl.
function(homeward_web_online target)
  add_dependencies(${target} homeward_online_bundle)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${HOMEWARD_WEB_SOURCES}/online_library.js;${HOMEWARD_WEB_SOURCES}/online_pre.js"
    "${HOMEWARD_NACL_JS}")
  target_link_options(${target} PRIVATE
    "SHELL:--js-library ${HOMEWARD_WEB_SOURCES}/online_library.js"
    "SHELL:--pre-js ${HOMEWARD_NACL_JS}" "SHELL:--pre-js ${HOMEWARD_WEB_SOURCES}/online_pre.js")
endfunction()

add_executable(homeward src/app/web_main.cpp)
target_link_libraries(homeward PRIVATE homeward_sdl homeward_screens homeward_net_web homeward_tools)
homeward_web_program(homeward ${HOMEWARD_DIST})
homeward_web_online(homeward)
# The page's own files are completed after the link, so a change to them links again.
set_property(TARGET homeward APPEND PROPERTY LINK_DEPENDS
  "${HOMEWARD_WEB_SOURCES}/library.js;${HOMEWARD_WEB_SOURCES}/pre.js"
  "${HOMEWARD_WEB_SOURCES}/page.js;${HOMEWARD_WEB_SOURCES}/index.html"
  "${HOMEWARD_WEB_SOURCES}/sw.js;${HOMEWARD_WEB_SOURCES}/make_dist.py")
# SDL's renderer draws with WebGL 1's own calls and asks for no extension; Emscripten's default of
# enabling every one the browser has, as a context is made, took 10 to 20 ms of the first frame.
target_link_options(homeward PRIVATE
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_FUNCTIONS=_main,_homeward_back,_homeward_hand_over,_homeward_wake
  -lidbfs.js
  "SHELL:--js-library ${HOMEWARD_WEB_SOURCES}/library.js"
  "SHELL:--pre-js ${HOMEWARD_WEB_SOURCES}/pre.js")
add_custom_command(TARGET homeward POST_BUILD
  COMMAND ${HOMEWARD_PYTHON} ${HOMEWARD_WEB_SOURCES}/make_dist.py ${HOMEWARD_DIST}
  COMMENT "Completing the page in ${HOMEWARD_DIST}")

# The yardstick of the start-up benchmark (bench/web_bench.mjs): a bare SDL page with the same
# data file. Built on request: cmake --build --preset web --target bare_web
add_executable(bare_web EXCLUDE_FROM_ALL bench/bare_web.cpp)
target_link_libraries(bare_web PRIVATE SDL2::SDL2-static SDL2_image::SDL2_image-static
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static)
# Built as such a page is built, for speed (-O3), without the game's size settings (emcc has no
# -fno-lto: the options are taken out).
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(options bare_web ${property})
  list(REMOVE_ITEM options -Oz -flto)
  set_target_properties(bare_web PROPERTIES ${property} "${options}")
endforeach()
homeward_web_program(bare_web ${CMAKE_BINARY_DIR}/bench)
add_custom_command(TARGET bare_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/bare_web.html
    ${CMAKE_BINARY_DIR}/bench/index.html)

# The page in Debian's headless Chromium: `ctest --preset web`. The screenshots stay in the
# build folder (docs/screenshots holds the committed ones).
enable_testing()
add_test(NAME web.e2e
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run_e2e.sh ${HOMEWARD_DIST}
    ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(web.e2e PROPERTIES TIMEOUT 900)
# Online rooms in the page, against a server set of the desktop build's referee.
add_subdirectory(tests/web/online)
