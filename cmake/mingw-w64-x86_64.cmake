# Cross-builds the Windows binaries (x86-64) with Debian's MinGW-w64 and runs them under Wine.
#   cmake --preset windows      (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QIV_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model gives the same C++ library as on Linux (std::thread, std::mutex); its
# winpthread is linked in statically below.
find_program(CMAKE_C_COMPILER NAMES ${QIV_MINGW_TRIPLET}-gcc-posix ${QIV_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QIV_MINGW_TRIPLET}-g++-posix ${QIV_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QIV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QIV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# MinGW's own C99 printf and scanf (compiled into each binary) instead of msvcrt.dll's, whose
# texts for NaN, infinities and exponents differ from C99, and whose real Windows and Wine
# versions differ from each other. C++ and C99 translation units get this by default; pinning it
# keeps C89 files and a switch to the UCRT from quietly changing the output.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")

# No libgcc_s_seh-1.dll, libstdc++-6.dll or libwinpthread-1.dll on the user's machine: the
# binaries depend on system DLLs only (KERNEL32, msvcrt and the host's own).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# try_run, ctest and test discovery start the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
