orvex_qtest(test_layer ${CMAKE_CURRENT_LIST_DIR}/test_layer.cpp)
# On a bare X server: the layer keeps the windows' order without a window manager.
add_executable(test_stacking ${CMAKE_CURRENT_LIST_DIR}/test_stacking.cpp)
target_link_libraries(test_stacking PRIVATE orvex_system Qt6::Test)
add_test(NAME test_stacking COMMAND ${CMAKE_SOURCE_DIR}/tests/with_xvfb.sh $<TARGET_FILE:test_stacking>)
set_tests_properties(test_stacking PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
