target_sources(zorvix_gui PRIVATE usagelog.cpp)
