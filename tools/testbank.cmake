# The question bank: resources/testbank/ becomes the resource "TPP" of type "TDATA"
# (resources/testbank.cmake), written by testbankgen with the system's own archive
# writer, LZSS encoder and cipher.

# One key for the builder and the program (src/testing/bankkey.h.in).
set(ORVEX_BANK_KEY "PELENG" CACHE STRING "Six-letter key of the question bank's cipher")
if(NOT ORVEX_BANK_KEY MATCHES "^[A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z][A-Za-z]$")
  message(FATAL_ERROR "ORVEX_BANK_KEY must be six letters, not \"${ORVEX_BANK_KEY}\"")
endif()

add_library(orvex_testbank STATIC ${CMAKE_CURRENT_LIST_DIR}/testbank.cpp)
target_include_directories(orvex_testbank PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvex_testbank PUBLIC orvex_system)
set_target_properties(orvex_testbank PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

add_executable(testbankgen ${CMAKE_CURRENT_LIST_DIR}/testbankgen.cpp)
target_link_libraries(testbankgen PRIVATE orvex_testbank)
set_target_properties(testbankgen PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
