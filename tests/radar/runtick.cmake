orvex_qtest(test_runtick ${CMAKE_CURRENT_LIST_DIR}/test_runtick.cpp)
