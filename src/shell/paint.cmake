target_sources(orvex_system PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/buttonpaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpers.cpp
)
