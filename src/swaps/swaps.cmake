target_sources(zorvix_gui PRIVATE swaps.cpp)
