# Warnings are on for our own code and kept clean.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wunused -Wconversion -Wsign-conversion
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  "$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Wold-style-cast;-Woverloaded-virtual>")

# A static library of one subsystem folder: every .cpp in it, the project root on the
# include path. Test and tool sources live elsewhere.
function(tamsel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES_GLOB;LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES_GLOB})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# The Windows headers declare COM interfaces without destructors, as COM does: objects are
# released through Release, never deleted through an interface.
if(WIN32)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-non-virtual-dtor>")
endif()
