target_sources(zorvix_rules PRIVATE biddingrules.h biddingrules.cpp gridcolours.h gridcolours.cpp)
target_sources(zorvix_gui PRIVATE windowmain.h windowmain.cpp biddinggrid.h biddinggrid.cpp grid.cpp gridsave.cpp
                                  testfill.cpp gridprint.cpp)
