target_sources(zorvix_gui PRIVATE planning.cpp)
