target_sources(zorvix_gui PRIVATE startup.cpp prefsfile.cpp)
