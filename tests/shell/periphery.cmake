orvex_qtest(test_grid ${CMAKE_CURRENT_LIST_DIR}/test_grid.cpp)
orvex_qtest(test_msgbox ${CMAKE_CURRENT_LIST_DIR}/test_msgbox.cpp)
orvex_qtest(test_native ${CMAKE_CURRENT_LIST_DIR}/test_native.cpp)
orvex_qtest(test_inputrec ${CMAKE_CURRENT_LIST_DIR}/test_inputrec.cpp)
