orvex_gtest(test_buttonpaint ${CMAKE_CURRENT_LIST_DIR}/test_buttonpaint.cpp)
orvex_gtest(test_helpers ${CMAKE_CURRENT_LIST_DIR}/test_helpers.cpp)
