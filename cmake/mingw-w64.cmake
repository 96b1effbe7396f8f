# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# FAPIAO_WINDOWS_PREFIX names the folder holding the cross-built libraries
# (scripts/build-windows.sh fills it); pkg-config looks there only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

if(NOT FAPIAO_WINDOWS_PREFIX AND DEFINED ENV{FAPIAO_WINDOWS_PREFIX})
  set(FAPIAO_WINDOWS_PREFIX $ENV{FAPIAO_WINDOWS_PREFIX})
endif()
# Passed on to the try_compile projects CMake configures on the way.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FAPIAO_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${FAPIAO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(FAPIAO_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR}
      "${FAPIAO_WINDOWS_PREFIX}/lib/pkgconfig:${FAPIAO_WINDOWS_PREFIX}/share/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Every library is static: ask pkg-config for what they link in turn.
set(PKG_CONFIG_ARGN --static)

# Programs built here run on the build machine through Wine (tests).
find_program(FAPIAO_WINE wine)
if(FAPIAO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FAPIAO_WINE})
endif()
