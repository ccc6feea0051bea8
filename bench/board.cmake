# The manoeuvring board: its two calculations and the opening of its window.
add_executable(bench_board ${CMAKE_CURRENT_LIST_DIR}/bench_board.cpp)
target_link_libraries(bench_board PRIVATE orvex_system benchmark::benchmark Qt6::Widgets)
