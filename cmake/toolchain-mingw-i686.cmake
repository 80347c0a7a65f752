# 32-bit Windows with MinGW-w64, the compilers of the posix thread model (the win32 model of
# Debian's GCC 12 has no std::mutex or std::thread). Programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TAMSEL_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMSEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMSEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMSEL_MINGW_PREFIX}-windres)
set(TAMSEL_WIDL ${TAMSEL_MINGW_PREFIX}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${TAMSEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles are computed as IEEE doubles in SSE2 registers, as on every other platform we
# build for: the x87 unit's wider intermediates put a position on a grid cell's edge into
# the neighbouring cell.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Everything we build imports only system DLLs: no libstdc++, libgcc or winpthread beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
