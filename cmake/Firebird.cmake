# The Firebird client library has no pkg-config file on Debian.
find_path(FIREBIRD_INCLUDE_DIR ibase.h PATH_SUFFIXES firebird)
find_library(FIREBIRD_LIBRARY fbclient)
if(FIREBIRD_INCLUDE_DIR AND FIREBIRD_LIBRARY)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION ${FIREBIRD_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
else()
  message(FATAL_ERROR "Firebird client library not found: run scripts/setup")
endif()
