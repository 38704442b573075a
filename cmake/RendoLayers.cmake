# Layer libraries and the rule that keeps Qt out of the core.

set(RENDO_CORE_LAYERS "")

# The operating system's side of a folder: <dir>/win32/<Name>.cpp is the
# Windows implementation of <dir>/<Name>.cpp (same header, same interface).
# A Windows build compiles the win32/ file in place of its POSIX twin; every
# other build leaves win32/ out.
function(rendo_choose_os_sources var)
  set(srcs ${${var}})
  if(WIN32)
    foreach(src IN LISTS srcs)
      if(src MATCHES "/win32/[^/]+$")
        get_filename_component(file ${src} NAME)
        get_filename_component(parent ${src} DIRECTORY)
        get_filename_component(parent ${parent} DIRECTORY)
        list(REMOVE_ITEM srcs ${parent}/${file})
      endif()
    endforeach()
  else()
    list(FILTER srcs EXCLUDE REGEX "/win32/")
  endif()
  set(${var} ${srcs} PARENT_SCOPE)
endfunction()

# rendo_layer(<name> DEPENDS <libs> [EXCLUDE <files>]): the library
# rendo_<name> of <name>/*.cpp, without the files named in EXCLUDE (relative
# to <name>/), which are built otherwise.
function(rendo_layer name)
  cmake_parse_arguments(L "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  foreach(x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${name}/${x})
  endforeach()
  # ui/ holds Qt dialogs, tools/ holds programs with a main of their own.
  list(FILTER srcs EXCLUDE REGEX "/(ui|tools)/")
  rendo_choose_os_sources(srcs)
  if(NOT srcs)
    # A layer with headers only so far still gets a target others can link.
    add_library(rendo_${name} INTERFACE)
    target_include_directories(rendo_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(rendo_${name} INTERFACE ${L_DEPENDS})
  else()
    add_library(rendo_${name} STATIC ${srcs})
    target_include_directories(rendo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(rendo_${name} PUBLIC ${L_DEPENDS})
    target_compile_options(rendo_${name} PRIVATE ${RENDO_WARNINGS})
  endif()
  # Every layer library is plain C++: the widgets of a layer live in its own
  # Qt library (rendo_qt_library).
  set_property(GLOBAL APPEND PROPERTY RENDO_CORE_LAYERS rendo_${name})
endfunction()

# A Qt widgets library of the sources in <dir> (without tools/), with moc and
# the resource files (*.qrc) found there; only the window and the gui tests
# link it.
function(rendo_qt_library name dir)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  rendo_choose_os_sources(srcs)
  add_library(rendo_${name} STATIC ${srcs})
  set_target_properties(rendo_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(rendo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(rendo_${name} PUBLIC ${L_DEPENDS})
  target_compile_options(rendo_${name} PRIVATE ${RENDO_WARNINGS})
endfunction()

# The core layers never link Qt: a core target that pulls in Qt fails to configure.
function(rendo_forbid_qt_in_core)
  get_property(core GLOBAL PROPERTY RENDO_CORE_LAYERS)
  foreach(t IN LISTS core)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    if(libs AND "${libs}" MATCHES "Qt[0-9]*::")
      message(FATAL_ERROR "${t} is a core layer and must not link Qt (${libs})")
    endif()
  endforeach()
endfunction()
