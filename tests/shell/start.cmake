orvex_gtest(test_start ${CMAKE_CURRENT_LIST_DIR}/test_start.cpp)
orvex_qtest(test_chrome ${CMAKE_CURRENT_LIST_DIR}/test_chrome.cpp)
orvex_qtest(test_buttonlook ${CMAKE_CURRENT_LIST_DIR}/test_buttonlook.cpp)
