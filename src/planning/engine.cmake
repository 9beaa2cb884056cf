# The planner engine: pure rules without Qt Widgets.
target_sources(zorvix_rules PRIVATE planner.h planner.cpp)
