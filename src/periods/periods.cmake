target_sources(zorvix_gui PRIVATE periods.cpp periodpages.cpp)
