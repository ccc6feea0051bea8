# Grid, check box, date picker, edit boxes, menus, desktop services and the program's
# variables.
target_sources(orvex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native.cpp
)
