# What the Windows (MinGW-w64) build takes from the build machine: header-only
# or header-level packages of the host, and GoogleTest built from the sources
# Debian ships. Nothing is copied into the tree.

# <build>/host-headers holds links to the named entries of /usr/include.
set(RENDO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
function(rendo_host_headers)
  file(MAKE_DIRECTORY ${RENDO_HOST_HEADERS})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS /usr/include/${entry})
      message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup-windows")
    endif()
    file(CREATE_LINK /usr/include/${entry} ${RENDO_HOST_HEADERS}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# CLI11 is header-only.
rendo_host_headers(CLI)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${RENDO_HOST_HEADERS})

# GoogleTest from /usr/src/googletest (package googletest).
function(rendo_windows_gtest)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "/usr/src/googletest is missing: run scripts/setup-windows")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its CMakeLists names the targets GTest::gtest and GTest::gmock itself.
endfunction()
