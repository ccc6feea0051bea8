# "Описание программы" in the real program on a bare X server opens a viewer window.
orvex_gtest(test_help ${CMAKE_CURRENT_LIST_DIR}/test_help.cpp)
add_dependencies(test_help orvex)
if(TARGET orvex_help)
  add_dependencies(test_help orvex_help)
endif()
target_compile_definitions(test_help PRIVATE
  ORVEX_PROGRAM="$<TARGET_FILE:orvex>"
  ORVEX_HELP_FILE="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Orvex.chm")
