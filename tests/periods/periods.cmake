zorvix_add_rules_test(periods_rules_test periods/specialsrules_test.cpp)
zorvix_add_test(periods_test periods/specials_test.cpp periods/fixing_test.cpp periods/gone_test.cpp
                periods/reconnect_test.cpp support/stallproxy.h support/stallproxy.cpp)
zorvix_add_test(periods_pages_test periods/pages_test.cpp)
