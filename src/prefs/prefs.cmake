target_sources(zorvix_gui PRIVATE prefs.cpp windowprefs.h windowprefs.cpp)
