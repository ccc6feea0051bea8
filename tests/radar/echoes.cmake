orvex_gtest(test_echoes ${CMAKE_CURRENT_LIST_DIR}/test_echoes.cpp)
