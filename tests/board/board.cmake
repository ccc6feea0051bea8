orvex_qtest(test_board ${CMAKE_CURRENT_LIST_DIR}/test_board.cpp)
