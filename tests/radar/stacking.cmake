# On a bare X server: the radar window and the panel in the order the layer keeps.
add_executable(test_radar_stacking ${CMAKE_CURRENT_LIST_DIR}/test_radar_stacking.cpp)
target_link_libraries(test_radar_stacking PRIVATE orvex_system Qt6::Test)
add_test(NAME test_radar_stacking
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_xvfb.sh $<TARGET_FILE:test_radar_stacking>)
set_tests_properties(test_radar_stacking PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
