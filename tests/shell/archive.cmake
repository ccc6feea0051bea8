# Member archive, resource copy and record helpers.
set(_res ${CMAKE_CURRENT_BINARY_DIR}/archive_resources)
file(WRITE ${_res}/TDATA/TPP "      16CMNT#11^testd#5^Plendar=5.012345")
file(WRITE ${_res}/TDATA/EMPTY "")
file(WRITE ${_res}/bundle/TDATA/BUNDLED "bundled bytes\n")
file(WRITE ${_res}/bundle.qrc
  "<RCC><qresource prefix=\"/\"><file alias=\"TDATA/BUNDLED\">bundle/TDATA/BUNDLED</file></qresource></RCC>\n")

orvex_gtest(test_archive
  ${CMAKE_CURRENT_LIST_DIR}/test_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_records.cpp
)
qt_add_resources(test_archive archive_test_resources PREFIX "/" BASE ${_res}
  FILES ${_res}/TDATA/TPP ${_res}/TDATA/EMPTY)
qt_add_binary_resources(archive_test_bundle ${_res}/bundle.qrc
  DESTINATION ${_res}/bundle.rcc)
add_dependencies(test_archive archive_test_bundle)
target_compile_definitions(test_archive PRIVATE
  ORVEX_TEST_TPP="${_res}/TDATA/TPP" ORVEX_TEST_BUNDLE="${_res}/bundle.rcc")
