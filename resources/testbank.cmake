# The question bank "TPP" of type "TDATA", made from resources/testbank/ by testbankgen
# (tools/testbank.cmake). It is linked directly into the program only (orvex_bank), not into
# the system library, since the builder itself is made from that library.
set(_bank_dir ${CMAKE_CURRENT_SOURCE_DIR}/testbank)
set(_bank_sources ${_bank_dir}/questions.txt ${_bank_dir}/head.html ${_bank_dir}/description.html)
set(_bank_whole TRUE)
foreach(_f IN LISTS _bank_sources)
  if(NOT EXISTS ${_f})
    set(_bank_whole FALSE)
  endif()
endforeach()

if(_bank_whole)
  set(_bank_out ${CMAKE_CURRENT_BINARY_DIR}/bank)
  set(_tpp ${_bank_out}/TPP)
  add_custom_command(
    OUTPUT ${_tpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_bank_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:testbankgen> ${_tpp} ${_bank_sources} ${ORVEX_BANK_KEY}
    DEPENDS testbankgen ${_bank_sources}
    COMMENT "Writing the question bank"
    VERBATIM)
  file(CONFIGURE OUTPUT ${_bank_out}/bank.qrc CONTENT
"<RCC>
  <qresource prefix=\"/TDATA\">
    <file alias=\"TPP\">TPP</file>
  </qresource>
</RCC>
")
  set(_bank_cpp ${_bank_out}/qrc_bank.cpp)
  add_custom_command(
    OUTPUT ${_bank_cpp}
    COMMAND Qt6::rcc --name bank --output ${_bank_cpp} ${_bank_out}/bank.qrc
    DEPENDS ${_bank_out}/bank.qrc ${_tpp} Qt6::rcc
    WORKING_DIRECTORY ${_bank_out}
    COMMENT "Compiling the question bank"
    VERBATIM)
  add_library(orvex_bank OBJECT ${_bank_cpp})
  set_target_properties(orvex_bank PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(orvex_bank PUBLIC Qt6::Core)
  set(ORVEX_BANK_SHIPPED TRUE CACHE INTERNAL "")
  set(ORVEX_BANK_FILE ${_tpp} CACHE INTERNAL "")
else()
  # The program is built without its bank and says so when the testing opens.
  message(STATUS "resources/testbank/ is not complete: the program is built without its question bank")
  add_library(orvex_bank INTERFACE)
  set(ORVEX_BANK_SHIPPED FALSE CACHE INTERNAL "")
endif()
