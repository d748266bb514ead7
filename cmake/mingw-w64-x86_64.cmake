# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# The POSIX thread flavour, since the tests start threads; the runtime is
# linked statically, so tarvelin-cli.exe runs on a bare Windows as one file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVELIN_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${TARVELIN_MINGW_PREFIX}-g++-posix ${TARVELIN_MINGW_PREFIX}-g++
             REQUIRED)
# C as well: GoogleTest's own project enables it.
find_program(CMAKE_C_COMPILER NAMES ${TARVELIN_MINGW_PREFIX}-gcc-posix ${TARVELIN_MINGW_PREFIX}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TARVELIN_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVELIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets the build run its Windows programs (test discovery) under Wine when
# it is installed; the caller chooses WINEPREFIX.
find_program(TARVELIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TARVELIN_WINE)
  find_program(TARVELIN_WINE NAMES wine64 wine)
endif()
if(TARVELIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELIN_WINE})
endif()

# pkg-config must not hand the build the Linux host's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
