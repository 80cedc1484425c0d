qb_bench(bench_gui_click SOURCES gui_click.cpp LIBS gui_testing)
