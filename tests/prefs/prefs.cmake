zorvix_add_test(prefs_window_test prefs/shots_test.cpp)
