# TVXComm: the command socket's cost per frame, and one client's wait while another floods it.
qb_bench(bench_bridge_commands SOURCES ${CMAKE_CURRENT_LIST_DIR}/bridge_commands.cpp
  LIBS tvxcomm_core qb_testing)
