# Grid, check box, masked field, date picker, edit boxes, menus, desktop services and
# the program's variables.
target_sources(orvex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checkbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/masked.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datepicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buttonfield.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native.cpp
)
