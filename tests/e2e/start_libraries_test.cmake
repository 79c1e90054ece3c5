# The game binary loads no library of the online rooms when it starts: libnats and the TLS
# libraries it brings cost every start milliseconds and megabytes, so the transport opens them
# when it first connects. Follows what the binary needs to the last library, as the loader does.
# Usage: cmake -DBINARY=FILE -P start_libraries_test.cmake
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${BINARY} RESOLVED_DEPENDENCIES_VAR loaded
  UNRESOLVED_DEPENDENCIES_VAR missing)
set(online "")
foreach(library IN LISTS loaded missing)
  get_filename_component(name ${library} NAME)
  if(name MATCHES "^lib(nats|ssl|crypto|protobuf-c)\\.so")
    list(APPEND online ${name})
  endif()
endforeach()
if(online)
  message(FATAL_ERROR "${BINARY} loads at its start: ${online}")
endif()
list(LENGTH loaded count)
message(STATUS "${BINARY} loads ${count} libraries at its start, none of the online rooms")
