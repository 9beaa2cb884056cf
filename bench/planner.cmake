# The planner engine over a 31-day month with 10 operators.
add_executable(planner_bench planner_bench.cpp)
target_link_libraries(planner_bench PRIVATE zorvix_rules benchmark::benchmark)
