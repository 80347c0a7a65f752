# What the Windows build brings: the system's own libraries, GoogleTest built from Debian's
# sources for the target, and the type-library compiler.

# The Windows API the platform layer and the module use; all of it ships with Windows.
set(TAMSEL_WINDOWS_LIBRARIES ole32 oleaut32 uuid advapi32 user32 gdi32 shell32 version comctl32)

# The system IDL files come with Wine's development files, stdole2.tlb with Wine's 32-bit DLLs.
set(TAMSEL_WIDL_INCLUDE /usr/include/wine/wine/windows CACHE PATH "Folder of the system IDL files")
set(TAMSEL_WIDL_LIBRARY /usr/lib/i386-linux-gnu/wine/i386-windows CACHE PATH "Folder of stdole2.tlb")
find_program(TAMSEL_WIDL_PROGRAM NAMES ${TAMSEL_WIDL} i686-w64-mingw32-widl widl REQUIRED)
find_program(TAMSEL_ICONV_PROGRAM iconv REQUIRED)

# GoogleTest for the target, from the sources Debian ships in /usr/src/googletest (it
# names its targets GTest::gtest and GTest::gtest_main itself).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
