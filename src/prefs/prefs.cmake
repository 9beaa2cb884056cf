target_sources(zorvix_rules PRIVATE prefsrules.h prefsrules.cpp)
target_sources(zorvix_db PRIVATE prefsdb.h prefsdb.cpp)
target_sources(zorvix_gui PRIVATE prefs.cpp windowprefs.h windowprefs.cpp)
