add_executable(bench_hour ${CMAKE_CURRENT_LIST_DIR}/bench_hour.cpp)
target_link_libraries(bench_hour PRIVATE orvex_system benchmark::benchmark Qt6::Test)
