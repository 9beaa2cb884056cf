target_sources(zorvix_gui PRIVATE platform.h platform.cpp popupstyle.h popupstyle.cpp)
