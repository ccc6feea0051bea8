# The manoeuvring analysis: an hour's log loaded and drawn, a zoom redraw.
add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/bench_analysis.cpp)
target_link_libraries(bench_analysis PRIVATE orvex_system benchmark::benchmark)
