target_sources(zorvix_gui PRIVATE prefs.cpp)
