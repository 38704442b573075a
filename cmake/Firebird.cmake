# The Firebird client.
if(WIN32)
  # Windows: fbclient.dll is loaded at run time (db/fb/win32/FbApi.cpp), so
  # only the headers are needed; the host's firebird-dev headers serve. They
  # are reached through a folder of links that holds nothing else, so the
  # host's C library headers never shadow the target's.
  rendo_host_headers(firebird ibase.h iberror.h ib_util.h)
  add_library(Firebird::fbclient INTERFACE IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${RENDO_HOST_HEADERS})
  return()
endif()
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
