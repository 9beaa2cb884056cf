target_sources(zorvix_rules PRIVATE menuenable.h menuenable.cpp)
target_sources(zorvix_gui PRIVATE commands.cpp menubar.h menubar.cpp popupicon.cpp)
