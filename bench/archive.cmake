# Archive, LZSS and log-writing benchmarks.
foreach(_bench lzss log extract)
  add_executable(bench_${_bench} ${CMAKE_CURRENT_LIST_DIR}/bench_${_bench}.cpp)
  target_link_libraries(bench_${_bench} PRIVATE orvex_system benchmark::benchmark
    benchmark::benchmark_main)
endforeach()
