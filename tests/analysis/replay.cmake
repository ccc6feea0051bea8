orvex_qtest(test_replay ${CMAKE_CURRENT_LIST_DIR}/test_replay.cpp)
target_include_directories(test_replay PRIVATE ${CMAKE_SOURCE_DIR}/tests/radar)
