# Duty swaps: the pure rules (mail texts and link, request key, moving a duty), the statements on the
# database, the swap window and the operations of App.
target_sources(zorvix_rules PRIVATE swaprules.h swaprules.cpp)
target_sources(zorvix_gui PRIVATE swaps.cpp confirm.cpp swapsdb.h swapsdb.cpp windowswitching.h windowswitching.cpp)
