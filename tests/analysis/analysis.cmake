orvex_qtest(test_analysis ${CMAKE_CURRENT_LIST_DIR}/test_analysis.cpp)
target_compile_definitions(test_analysis PRIVATE
  ORVEX_WRITE_LOG_PY="${CMAKE_CURRENT_LIST_DIR}/write_log.py")
