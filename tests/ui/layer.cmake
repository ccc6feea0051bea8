orvex_qtest(test_layer ${CMAKE_CURRENT_LIST_DIR}/test_layer.cpp)
