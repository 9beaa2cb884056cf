# Start-up and shutdown, the preferences file and the splash window.
zorvix_add_rules_test(shell_startup_rules_test shell/startup_prefsformat_test.cpp)
zorvix_add_test(shell_startup_test shell/startup_prefsfile_test.cpp shell/startup_join_test.cpp
                shell/startup_quit_test.cpp shell/startup_support.h)
