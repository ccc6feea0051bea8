# Member archive, resource copy and record helpers.
target_sources(orvex_system PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records.cpp
)
target_link_libraries(orvex_system PUBLIC Qt6::Core)
