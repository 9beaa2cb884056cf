target_sources(zorvix_gui PRIVATE platform.h platform.cpp)
