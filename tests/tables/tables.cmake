# The table layer, the code page table and the LZSS codec: plain C++, no Qt.
add_executable(test_tables
  ${CMAKE_CURRENT_LIST_DIR}/test_cp1251.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_lzss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_table.cpp
)
target_link_libraries(test_tables PRIVATE orvex_tables GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_tables DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# Independent readers: Debian's python3-dbfread reads a table that the layer wrote, and
# the layer reads one that python3-dbf wrote.
add_executable(dbf_probe ${CMAKE_CURRENT_LIST_DIR}/dbf_probe.cpp)
target_link_libraries(dbf_probe PRIVATE orvex_tables)
find_program(ORVEX_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(ORVEX_DEBIAN_PYTHON)
  add_test(NAME tables_independent_readers
    COMMAND ${ORVEX_DEBIAN_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/independent_readers.py
            $<TARGET_FILE:dbf_probe>)
  set_tests_properties(tables_independent_readers PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
