# TamselCheck.exe under Wine, run as the installer leaves it: copied into a host layout in the
# prefix, away from the test programs. It registers a copy of the module, as the module suites
# register theirs: one at a time. It needs the demo GIS data in C:\GIS (test wine_gis_data).
tamsel_wine_suite(test_tamselcheck
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tamsel_check_test.cpp ${PROJECT_SOURCE_DIR}/tests/win32/odbc_fixture.cpp
          ${PROJECT_SOURCE_DIR}/host/hostdb/host_schema.cpp ${PROJECT_SOURCE_DIR}/host/hostdb/demo_data.cpp
  LINK tamsel_setupcheck tamsel_report
  PROPERTIES RESOURCE_LOCK registered_module FIXTURES_REQUIRED wine_gis_data)
add_dependencies(test_tamselcheck TamselCheck TamselModule TamselTestHost GeoDLL32 gdal_tools tamsel_i386_sqlite_modules)
target_compile_definitions(test_tamselcheck PRIVATE
  TAMSEL_SQLITE_ODBC_DRIVER="${TAMSEL_SQLITE_ODBC_DRIVER}"
  TAMSEL_HOSTDB_MODULE_I386="${PROJECT_BINARY_DIR}/i386/libtamsel_hostdb.so"
  TAMSEL_DIALECT_MODULE_I386="${PROJECT_BINARY_DIR}/i386/libtamsel_dialect.so"
  TAMSEL_GDAL_TOOLS_DIR="${CMAKE_BINARY_DIR}/gdal-tools")

add_test(NAME tamselcheck_imports
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_imports.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:TamselCheck>)
set_tests_properties(tamselcheck_imports PROPERTIES LABELS wine)
