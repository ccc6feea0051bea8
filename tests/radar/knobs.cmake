orvex_qtest(test_knobs ${CMAKE_CURRENT_LIST_DIR}/test_knobs.cpp)
