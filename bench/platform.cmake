qb_bench(bench_platform_layout SOURCES platform_layout.cpp LIBS platform)
