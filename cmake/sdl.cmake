pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
# Only fontconfig's header: the game loads the library when it first needs it
# (desktop_fontconfig.h), which a start that remembers its fonts does not.
pkg_check_modules(FONTCONFIG REQUIRED fontconfig)
file(GLOB HOMEWARD_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
add_library(homeward_sdl STATIC ${HOMEWARD_SDL_SOURCES})
target_link_libraries(homeward_sdl PUBLIC homeward_platform PkgConfig::SDL2 ${CMAKE_DL_LIBS})
target_include_directories(homeward_sdl PRIVATE ${FONTCONFIG_INCLUDE_DIRS})
target_compile_options(homeward_sdl PRIVATE ${FONTCONFIG_CFLAGS_OTHER})
# The window's icon is the game's own, built into the binary.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/homeward.svg)
file(READ ${CMAKE_SOURCE_DIR}/dist/homeward.svg HOMEWARD_ICON_SVG)
configure_file(cmake/window_icon.h.in ${CMAKE_BINARY_DIR}/generated/window_icon.h @ONLY)
target_include_directories(homeward_sdl PRIVATE ${CMAKE_BINARY_DIR}/generated)

add_executable(homeward src/app/game_main.cpp)
target_link_libraries(homeward PRIVATE homeward_sdl homeward_screens homeward_net_nats_transport)
target_compile_definitions(homeward PRIVATE HOMEWARD_DEFAULT_ASSETS="${HOMEWARD_ASSETS_DIR}")
homeward_first_frame_order(homeward)

# The binary looks for its content in ../share/homeward/assets, so these folders are fixed; a
# game's binary goes to games/, as Debian keeps them.
install(TARGETS homeward RUNTIME DESTINATION games)
# The browser's own copies of the music (assets/audio/phone) are for a page only.
install(DIRECTORY assets/ DESTINATION share/homeward/assets PATTERN phone EXCLUDE)
install(FILES dist/homeward.desktop DESTINATION share/applications)
install(FILES dist/homeward.svg DESTINATION share/icons/hicolor/scalable/apps)
include(cmake/package.cmake)
