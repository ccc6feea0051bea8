orvex_qtest(test_scope ${CMAKE_CURRENT_LIST_DIR}/test_scope.cpp)
