orvex_qtest(test_ship ${CMAKE_CURRENT_LIST_DIR}/test_ship.cpp)
