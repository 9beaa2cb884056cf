# The rules of the special shows and of a month's published state: pure, without Qt Widgets.
target_sources(zorvix_rules PRIVATE specialsrules.h specialsrules.cpp)
# The changes of a month's period record, each in one transaction, and the operations behind the pages.
target_sources(zorvix_gui PRIVATE periodsdb.h periodsdb.cpp periodcontrols.h periods.cpp)
# The read of a month's stored special shows that the page shows.
target_sources(zorvix_gui PRIVATE periodsread.h periodsread.cpp)
# The handlers of the preferences window's two period pages.
target_sources(zorvix_gui PRIVATE periodpages.cpp)
