zorvix_add_rules_test(grid_rules_test grid/biddingrules_test.cpp grid/gridcolours_test.cpp)
zorvix_add_test(grid_window_test grid/popup_test.cpp grid/listbox_test.cpp grid/window_test.cpp grid/shots_test.cpp
                grid/editing_test.cpp grid/save_test.cpp grid/print_test.cpp
                grid/painting_test.cpp grid/concurrency_test.cpp grid/plannedgrid_test.cpp grid/unsaved_test.cpp grid/connection_test.cpp support/stallproxy.h support/stallproxy.cpp)
