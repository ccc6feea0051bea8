# Library services of the shell: grid helpers, message and about boxes, the record
# input dialog, menus and small native services.
target_sources(orvex_system PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/msgbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inputrec.cpp
)
