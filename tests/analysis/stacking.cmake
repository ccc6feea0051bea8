# On a bare X server: the control and details windows in front of the analysis window.
add_executable(test_analysis_stacking ${CMAKE_CURRENT_LIST_DIR}/test_analysis_stacking.cpp)
target_link_libraries(test_analysis_stacking PRIVATE orvex_system Qt6::Test)
add_test(NAME test_analysis_stacking
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_xvfb.sh $<TARGET_FILE:test_analysis_stacking>)
set_tests_properties(test_analysis_stacking PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
