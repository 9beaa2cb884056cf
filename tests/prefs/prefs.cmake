zorvix_add_rules_test(prefs_rules_test prefs/prefs_rules_test.cpp)
zorvix_add_test(prefs_window_test prefs/window_test.cpp prefs/fill_test.cpp prefs/registry_test.cpp
                prefs/prefsdb_test.cpp prefs/shots_test.cpp support/stallproxy.h support/stallproxy.cpp)
