orvex_qtest(test_radar ${CMAKE_CURRENT_LIST_DIR}/test_radar.cpp)
