orvex_qtest(test_masked ${CMAKE_CURRENT_LIST_DIR}/test_masked.cpp)
