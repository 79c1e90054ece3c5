# The Debian package of the desktop game (`cpack -G DEB` in the release build): the binary and its
# content as installed, icons in the hicolor sizes rendered from dist/homeward.svg, the AppStream
# metadata, the man page, and the copyright and changelog every Debian package carries.

# Menus and launchers pick the nearest size; these are the ones the hicolor theme lists for apps.
set(HOMEWARD_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(HOMEWARD_RSVG rsvg-convert)
if(HOMEWARD_RSVG)
  set(HOMEWARD_ICONS)
  foreach(size ${HOMEWARD_ICON_SIZES})
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/homeward.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${HOMEWARD_RSVG} --width ${size} --height ${size} --keep-aspect-ratio
        --output ${icon} ${CMAKE_SOURCE_DIR}/dist/homeward.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/dist/homeward.svg
      COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND HOMEWARD_ICONS ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(homeward_icons ALL DEPENDS ${HOMEWARD_ICONS})
else()
  message(STATUS "rsvg-convert not found: the install has the scalable icon only "
    "(scripts/install-deps.sh package adds librsvg2-bin)")
endif()

# Debian keeps manuals and changelogs compressed, without a time stamp so that builds repeat.
set(HOMEWARD_MAN ${CMAKE_BINARY_DIR}/dist/homeward.6.gz)
set(HOMEWARD_CHANGELOG ${CMAKE_BINARY_DIR}/dist/changelog.gz)
foreach(pair "homeward.6|${HOMEWARD_MAN}" "changelog|${HOMEWARD_CHANGELOG}")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/dist/${source} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${source}
    COMMENT "Compressing dist/${source}")
endforeach()
add_custom_target(homeward_docs ALL DEPENDS ${HOMEWARD_MAN} ${HOMEWARD_CHANGELOG})
install(FILES ${HOMEWARD_MAN} DESTINATION share/man/man6)
# Named after its component, as AppStream looks for it; the id waits for a domain of the game.
install(FILES dist/homeward.metainfo.xml DESTINATION share/metainfo
  RENAME invalid.homeward.game.metainfo.xml)
install(FILES dist/copyright ${HOMEWARD_CHANGELOG} DESTINATION share/doc/homeward)

set(HOMEWARD_PACKAGE_MAINTAINER "Homeward maintainers <maintainers@homeward.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME homeward)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HOMEWARD_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binary itself; the typeface is read at run time, libnats is
# loaded when the game first goes online and fontconfig when it first looks for a font, so they
# are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libfontconfig1, libnats${HOMEWARD_NATS_ABI}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dice race board game for two to four players")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Each player brings four tokens out of the yard on a six, races them round a
shared track of 52 fields, captures by landing on another player's tokens and
turns into a private home column to finish on an exact throw. Every seat is a
person on the device, the computer at one of three strengths, or empty.")
include(CPack)
