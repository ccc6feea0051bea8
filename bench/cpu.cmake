add_executable(cpu_floor ${CMAKE_CURRENT_LIST_DIR}/cpu_floor.cpp)
target_link_libraries(cpu_floor PRIVATE Qt6::Widgets)
