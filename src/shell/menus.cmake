target_sources(zorvix_gui PRIVATE commands.cpp)
