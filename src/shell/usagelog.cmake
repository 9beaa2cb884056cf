target_sources(zorvix_rules PRIVATE usagelogrules.h usagelogrules.cpp)
target_sources(zorvix_gui PRIVATE usagelog.cpp logthread.h logthread.cpp picturecache.h picturecache.cpp
                                  windowhints.h windowhints.cpp windowabout.h windowabout.cpp)
