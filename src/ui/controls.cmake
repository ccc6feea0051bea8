# Grid, check box, date picker, edit boxes, menus and the program's variables.
target_sources(orvex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid.cpp
)
