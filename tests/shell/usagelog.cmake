# Sources are named from the tests folder.
zorvix_add_rules_test(shell_usagelog_rules_test shell/usagelog_rules_test.cpp)
zorvix_add_test(shell_usagelog_test shell/usagelog_test.cpp shell/usagelog_windows_test.cpp)
