# The question bank: builder, loading and the testing window. The tests install banks
# of their own as resource bundles made with rcc, so they do not link the shipped one.
orvex_gtest(test_bank ${CMAKE_CURRENT_LIST_DIR}/test_bank.cpp)
target_link_libraries(test_bank PRIVATE orvex_testbank)
target_compile_definitions(test_bank PRIVATE ORVEX_RCC="$<TARGET_FILE:Qt6::rcc>")

orvex_qtest(test_tester ${CMAKE_CURRENT_LIST_DIR}/test_tester.cpp)
target_link_libraries(test_tester PRIVATE orvex_testbank)
target_compile_definitions(test_tester PRIVATE ORVEX_RCC="$<TARGET_FILE:Qt6::rcc>")
set_tests_properties(test_tester PROPERTIES TIMEOUT 300)

# The shipped bank, as the program holds it.
if(ORVEX_BANK_SHIPPED)
  orvex_gtest(test_bank_shipped ${CMAKE_CURRENT_LIST_DIR}/test_bank_shipped.cpp)
  target_link_libraries(test_bank_shipped PRIVATE orvex_bank)
endif()
