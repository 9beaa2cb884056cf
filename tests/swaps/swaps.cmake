zorvix_add_rules_test(swaps_rules_test swaps/swaprules_test.cpp)
zorvix_add_test(swaps_test swaps/swapstest.h swaps/maildecode.h swaps/request_test.cpp swaps/confirm_test.cpp
                swaps/giveaway_flow_test.cpp swaps/window_test.cpp swaps/shots_test.cpp
                swaps/reconnect_test.cpp swaps/ids_test.cpp support/stallproxy.h support/stallproxy.cpp)
