# The express testing: loading the bank, opening a question, entering the section.
if(TARGET orvex_bank AND ORVEX_BANK_SHIPPED)
  add_executable(bench_testing ${CMAKE_CURRENT_LIST_DIR}/bench_testing.cpp)
  target_link_libraries(bench_testing PRIVATE orvex_system orvex_bank)
endif()
