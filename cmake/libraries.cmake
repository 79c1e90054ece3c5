# The libraries of the game, each allowed to include only the folders below it, so that the
# dependencies point one way: the engine (platform) includes no game code, the rules core
# includes nothing but itself, localization and persistence do not include each other, the
# match engine does not include the screens. Each library compiles against an include root of
# its own that holds links to exactly the folders of src/ it may include (its own and those of
# the libraries it links); an #include of any other folder is a compile error.

# Gives `target` an include root with links to src/<folder> for each of the folders after it.
function(homeward_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A static library of the .cpp files of one folder of src/ that may include that folder only,
# and what the libraries after LINK bring.
function(homeward_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LINK")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  homeward_include_root(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# The engine: the platform layer shared by both backends, and the headless backend.
homeward_library(homeward_platform platform
  LINK PkgConfig::PUGIXML PkgConfig::SQLITE3 nlohmann_json::nlohmann_json)
# The preference stores are part of the engine, kept in a folder of their own.
file(GLOB HOMEWARD_STORE_SOURCES CONFIGURE_DEPENDS src/platform/store/*.cpp)
target_sources(homeward_platform PRIVATE ${HOMEWARD_STORE_SOURCES})
file(GLOB HOMEWARD_HEADLESS_SOURCES CONFIGURE_DEPENDS src/platform/headless/*.cpp)
add_library(homeward_headless STATIC ${HOMEWARD_HEADLESS_SOURCES})
target_link_libraries(homeward_headless PUBLIC homeward_platform)

# The rules core: board positions, legal moves, their results and the computer players.
homeward_library(homeward_rules rules)

# What every part of the game agrees on (seat kinds, the language list): headers only.
add_library(homeward_core INTERFACE)
homeward_include_root(homeward_core core)

# Online rooms: the messages, the transport interface, the room's pure logic and a device's
# side of a room. The browser build has it too; the keys (libsodium) and the NATS transport are
# for the desktop and the referee.
homeward_library(homeward_net net LINK homeward_rules homeward_core nlohmann_json::nlohmann_json)

homeward_library(homeward_localization localization LINK homeward_platform homeward_core)
homeward_library(homeward_persistence persistence
  LINK homeward_platform homeward_core homeward_rules homeward_net)
homeward_library(homeward_effects effects LINK homeward_platform)
homeward_library(homeward_match match LINK homeward_platform homeward_rules homeward_core
  homeward_localization homeward_persistence homeward_effects homeward_net)
# The screens, and the table of every behaviour type that layouts may name.
homeward_library(homeward_screens screens LINK homeward_match)

if(NOT EMSCRIPTEN)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
  pkg_check_modules(NATS REQUIRED IMPORTED_TARGET libnats)
  # The keys live in net/keys and the NATS side in net/nats: each compiles against the net
  # include root of the library it builds on.
  file(GLOB HOMEWARD_NET_KEYS_SOURCES CONFIGURE_DEPENDS src/net/keys/*.cpp)
  add_library(homeward_net_keys STATIC ${HOMEWARD_NET_KEYS_SOURCES})
  target_link_libraries(homeward_net_keys PUBLIC homeward_net PkgConfig::SODIUM)
  # The transport finds libnats (and the TLS libraries it brings) only when it first connects,
  # so that the game does not load them at every start; the referee's JetStream store links it.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" HOMEWARD_NATS_ABI "${NATS_VERSION}")
  add_library(homeward_net_nats_transport STATIC src/net/nats/nats_connector.cpp
    src/net/nats/nats_library.cpp src/net/nats/nats_transport.cpp)
  target_include_directories(homeward_net_nats_transport PUBLIC ${NATS_INCLUDE_DIRS})
  target_compile_definitions(homeward_net_nats_transport
    PRIVATE HOMEWARD_NATS_LIBRARY="libnats.so.${HOMEWARD_NATS_ABI}")
  target_link_libraries(homeward_net_nats_transport PUBLIC homeward_net_keys ${CMAKE_DL_LIBS})
  add_library(homeward_net_nats STATIC src/net/nats/jetstream_room_store.cpp)
  target_link_libraries(homeward_net_nats PUBLIC homeward_net_nats_transport PkgConfig::NATS)
else()
  # In the browser the device's keys are the same code over tweetnacl (net/web/primitives_browser
  # .cpp), the transport is the page's NATS client (net/web/browser_transport.cpp), and the page
  # says where the servers are (net/web/page_online.cpp); all call into tools/web/online_library
  # .js, which a program that links them takes with --js-library (homeward_web_online).
  # The referee's side of the keys (its JWTs, its issuer, the server files) and libsodium stay
  # out.
  file(GLOB HOMEWARD_NET_KEYS_SOURCES CONFIGURE_DEPENDS src/net/keys/*.cpp)
  list(FILTER HOMEWARD_NET_KEYS_SOURCES EXCLUDE REGEX
    "/(primitives_sodium|jwt|account_issuer|server_setup)\\.cpp$")
  add_library(homeward_net_keys STATIC ${HOMEWARD_NET_KEYS_SOURCES}
    src/net/web/primitives_browser.cpp)
  target_link_libraries(homeward_net_keys PUBLIC homeward_net)
  add_library(homeward_net_web STATIC src/net/web/browser_transport.cpp
    src/net/web/browser_connector.cpp src/net/web/page_online.cpp)
  target_link_libraries(homeward_net_web PUBLIC homeward_net_keys)
endif()

# Checks and long runs over whole matches: the soak run and the tests share them.
homeward_library(homeward_tools tools LINK homeward_screens homeward_headless)

set(HOMEWARD_GAME_LIBRARIES homeward_platform homeward_headless homeward_rules
  homeward_localization homeward_persistence homeward_effects homeward_match homeward_screens
  homeward_net)
