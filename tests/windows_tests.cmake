# The Windows suites, run by CTest through Wine (the toolchain's emulator). Their tests are
# listed at test time, not at build time, so building needs no Wine. Every test shares the
# Wine prefix that tools/wine-session prepares.
function(tamsel_wine_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;PROPERTIES" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LINK})
  target_compile_definitions(${name} PRIVATE
    TAMSEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TAMSEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS wine ${ARG_PROPERTIES})
endfunction()

# The portable core's suites that need neither a database nor the POSIX machine stand-in.
tamsel_wine_suite(test_core
  SOURCES gis/text_helpers_test.cpp grid/grid_codes_test.cpp platform/text_test.cpp
          report/report_batch_text_test.cpp report/report_file_name_test.cpp
  LINK tamsel_gis tamsel_grid tamsel_report)

# The Windows platform layer against the Windows API as Wine provides it.
file(GLOB win32_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*_test.cpp)
# The error-information rule of the COM helpers is portable; here it meets Wine's COM runtime.
tamsel_wine_suite(test_win32 SOURCES ${win32_sources} ${CMAKE_CURRENT_SOURCE_DIR}/platform/error_information_test.cpp
  LINK tamsel_comsupport tamsel_grid)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/win32/CMakeLists.txt)
  add_subdirectory(win32)
endif()

# The setup check's program, TamselCheck.exe, as the installer places it.
include(setupcheck/win32/tamsel_check_tests.cmake)

# The module as Windows meets it: its resources, its type library, registration by regsvr32,
# and automation clients that know only the ProgID.
# They register and unregister the one module in the prefix's registry: one at a time.
file(GLOB module_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/module/*_test.cpp)
tamsel_wine_suite(test_module SOURCES ${module_sources} module/generated_ids.c
  LINK tamsel_control tamsel_typelib_header PROPERTIES RESOURCE_LOCK registered_module)
set_source_files_properties(module/generated_ids.c PROPERTIES COMPILE_OPTIONS -w)
target_compile_definitions(test_module PRIVATE
  TAMSEL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}u TAMSEL_VERSION_MINOR=${PROJECT_VERSION_MINOR}u
  TAMSEL_VERSION_PATCH=${PROJECT_VERSION_PATCH}u TAMSEL_VERSION_TWEAK=${PROJECT_VERSION_TWEAK}u)
add_dependencies(test_module TamselModule)

# The control in containers of our own: in-place activation, its window, drawing, persistence.
file(GLOB activex_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/activex/*_test.cpp)
# Some register the module, as the module suite does: one at a time.
tamsel_wine_suite(test_activex SOURCES ${activex_sources} LINK tamsel_control
  PROPERTIES RESOURCE_LOCK registered_module)
add_dependencies(test_activex TamselModule)
# A console tool that takes its time, for the wait cursor while a command waits on a tool.
add_executable(slow_tool activex/programs/slow_tool.cpp)
add_dependencies(test_activex slow_tool)
# The unload rule's test opens a SQLite file through the machine's SQLite ODBC driver.
target_compile_definitions(test_activex PRIVATE TAMSEL_SQLITE_ODBC_DRIVER="${TAMSEL_SQLITE_ODBC_DRIVER}")

add_executable(wine_keep_alive wine/keep_alive.cpp)

# The control in containers: our own form container (the host's form with its panel
# "pnlButtons"), Wine's ATL host window and Wine's script host. They create the control by its
# ProgID from the registered module, so they share its lock; they also put windows on the one
# screen of the prefix and click into them.
file(GLOB containers_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/containers/*.cpp)
tamsel_wine_suite(test_containers SOURCES ${containers_sources}
  LINK tamsel_control windowscodecs gdi32 PROPERTIES RESOURCE_LOCK registered_module)
add_dependencies(test_containers TamselModule)
configure_file(containers/quirlet_automation.js ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/quirlet_automation.js COPYONLY)
configure_file(containers/hostile_inputs.js ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/hostile_inputs.js COPYONLY)

# The ADO layer's rows, parameters, multiple results, transactions and errors, against a
# double of ADO whose class objects are registered in the test process alone (Wine's ADO
# returns no rows); the layer still creates ADO's objects through CoCreateInstance.
file(GLOB ado_double_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ado/double/*.cpp)
file(GLOB ado_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ado/*_test.cpp)
tamsel_wine_suite(test_ado SOURCES ${ado_sources} ${ado_double_sources} LINK tamsel_environment tamsel_comsupport)
# MinGW's adoint.h declares ADO's coclasses in a form GCC accepts only with -fpermissive.
set_source_files_properties(${ado_double_sources} PROPERTIES COMPILE_OPTIONS -fpermissive)

# The Windows Installer package under Wine's msiexec, in a prefix of its own.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/installer/CMakeLists.txt)
  add_subdirectory(installer)
endif()

# A user's whole path, install to removal, in a Wine prefix of its own.
add_subdirectory(userpath)
