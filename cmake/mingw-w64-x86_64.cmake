# Cross-compiles TALVORIN for 64-bit Windows with MinGW-w64 on Debian
# (apt-get install g++-mingw-w64-x86-64), and runs the Windows test and
# example programs under Wine (apt-get install wine wine64).
#   cmake --preset windows && cmake --build --preset windows
#   ctest --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
# The posix thread model gives the C++ library its full std::thread and
# std::mutex; the program links everything statically, so no DLL of it ships.
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs what the build made: test discovery, the tests, the example.
find_program(TALVORIN_WINE NAMES wine64 wine HINTS /usr/lib/wine)
# cmake/wine-run.sh gives the build folder a Wine prefix of its own and keeps
# Wine quiet.
if(TALVORIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${TALVORIN_WINE} ${CMAKE_BINARY_DIR}/wineprefix)
endif()
