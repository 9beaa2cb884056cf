zorvix_add_rules_test(planning_rules_test planning/planner_golden_test.cpp planning/planner_rules_test.cpp
                      planning/planner_steps_test.cpp planning/planner_property_test.cpp)
zorvix_add_test(planning_run_test planning/planning_run_test.cpp)
zorvix_add_test(planning_window_test planning/planning_window_test.cpp)
zorvix_add_test(planning_publishing_test planning/publishing_test.cpp support/stallproxy.h support/stallproxy.cpp)
