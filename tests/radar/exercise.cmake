orvex_qtest(test_exercise ${CMAKE_CURRENT_LIST_DIR}/test_exercise.cpp)
