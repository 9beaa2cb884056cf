target_sources(zorvix_gui PRIVATE windowmain.h windowmain.cpp grid.cpp)
