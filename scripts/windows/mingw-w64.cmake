# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STAMPORA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STAMPORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STAMPORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${STAMPORA_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)
# Libraries and headers come from the Windows prefix only; programs run here come from the host.
# The prefix holding the cross-built libraries comes from the environment, so that CMake's
# own test builds see it too.
set(CMAKE_FIND_ROOT_PATH /usr/${STAMPORA_MINGW} $ENV{STAMPORA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
