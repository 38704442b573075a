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

# What the programs in <build>/bin need beside them to run (under Wine, and
# as the folder the installer takes): the Qt DLLs and plugins (the GIF
# reader plays the progress animation), the MinGW
# runtime Qt was built with, and Firebird's client with the embedded engine
# the tests use (RENDO_WINDOWS_QT, RENDO_WINDOWS_FIREBIRD: the folders of
# scripts/windows-deps). Copied at configure time; unchanged files stay.
# rendo-pdf.dll, rendo-export's PDF, is built there itself (CMakeLists.txt).
function(rendo_windows_runtime)
  set(bin ${CMAKE_BINARY_DIR}/bin)
  if(RENDO_WINDOWS_QT)
    foreach(m Core Gui Widgets PrintSupport Test)
      file(COPY ${RENDO_WINDOWS_QT}/bin/Qt6${m}.dll DESTINATION ${bin})
    endforeach()
    foreach(p platforms/qwindows.dll platforms/qoffscreen.dll platforms/qminimal.dll
              styles/qwindowsvistastyle.dll imageformats/qgif.dll)
      get_filename_component(dir ${p} DIRECTORY)
      file(COPY ${RENDO_WINDOWS_QT}/plugins/${p} DESTINATION ${bin}/${dir})
    endforeach()
    # Qt's DLLs link the compiler's runtime as DLLs.
    foreach(dll /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
                /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
                /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
      file(COPY ${dll} DESTINATION ${bin})
    endforeach()
    # Qt's own dialogs in Japanese: Qt's translation of qtbase (Debian's
    # qt6-translations-l10n, data of every architecture), in the
    # translations folder under Qt's prefix.
    file(COPY /usr/share/qt6/translations/qtbase_ja.qm DESTINATION ${bin}/translations)
    # The offscreen platform reads its fonts from lib/fonts under Qt's
    # prefix, the folder of Qt6Core.dll: IPAexGothic (the printed pages'
    # font, the windows' where the system has no Japanese font of its own),
    # IPA Gothic (fixed pitch) and a Latin font.
    file(COPY /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf
              /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
              /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DESTINATION ${bin}/lib/fonts)
  endif()
  if(RENDO_WINDOWS_FIREBIRD)
    file(COPY ${RENDO_WINDOWS_FIREBIRD}/bin/ DESTINATION ${bin})
  endif()
endfunction()
