# Cross-compiling for 64-bit Windows with MinGW-w64 (POSIX threads variant,
# Debian g++-mingw-w64-x86-64-posix). Used by scripts/build-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RENDO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RENDO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RENDO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RENDO_MINGW_TRIPLET}-windres)

# Libraries and headers of the target only; programs of the build machine.
# RENDO_WINDOWS_PREFIXES: the folders scripts/windows-deps built (Qt,
# pugixml), searched as target roots too.
set(CMAKE_FIND_ROOT_PATH /usr/${RENDO_MINGW_TRIPLET} ${RENDO_WINDOWS_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${RENDO_WINDOWS_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RENDO_WINDOWS_PREFIXES)
# The Windows Qt's tools (moc, rcc, uic) are the build machine's own Qt 6.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine on this machine.
find_program(RENDO_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(RENDO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RENDO_WINE})
endif()
