# The code the desktop game runs before its first picture is shown is laid out together at the
# start of the binary's code. The kernel maps a program's code in windows of 64 KB around each
# page it runs, so that code, spread over the whole binary, kept nearly all of it resident from
# the first frame on; together, the start maps less than half of it, and the rest only as it is
# run. tools/first_frame_symbols.sh lists the functions (cmake/first_frame_symbols.txt); a name
# the code no longer has is passed over, so a list gone stale costs only memory, never a build.
# Optimised desktop builds only, where lld (which reads such a list) is installed.
include(CheckLinkerFlag)

set(HOMEWARD_FIRST_FRAME_ORDER OFF)
if(NOT EMSCRIPTEN AND NOT HOMEWARD_SANITIZE AND NOT HOMEWARD_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  check_linker_flag(CXX "-fuse-ld=lld" HOMEWARD_HAVE_LLD)
  if(HOMEWARD_HAVE_LLD)
    set(HOMEWARD_FIRST_FRAME_ORDER ON)
    # Each function in a section of its own, so that the linker can place it.
    add_compile_options(-ffunction-sections)
  endif()
endif()

# Lays out `target`'s code by the list.
function(homeward_first_frame_order target)
  if(HOMEWARD_FIRST_FRAME_ORDER)
    set(symbols ${CMAKE_SOURCE_DIR}/cmake/first_frame_symbols.txt)
    target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${symbols}"
                        "LINKER:--no-warn-symbol-ordering")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${symbols})
  endif()
endfunction()
