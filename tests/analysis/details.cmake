orvex_qtest(test_details ${CMAKE_CURRENT_LIST_DIR}/test_details.cpp)
