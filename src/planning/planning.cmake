target_sources(zorvix_gui PRIVATE planning.cpp gridaccess.h gridaccess.cpp windowoptimizer.h windowoptimizer.cpp
                                  publishing.cpp)
