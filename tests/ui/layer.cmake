orvex_qtest(test_layer ${CMAKE_CURRENT_LIST_DIR}/test_layer.cpp)
orvex_gtest(test_text ${CMAKE_CURRENT_LIST_DIR}/test_text.cpp)
