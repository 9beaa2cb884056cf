# Sources are named from the tests folder.
zorvix_add_rules_test(core_rules_test core/sqltext_test.cpp core/settingsstring_test.cpp core/osname_test.cpp
                      core/crashreport_test.cpp core/mailaddress_test.cpp)
zorvix_add_test(core_app_test core/database_test.cpp core/app_test.cpp core/messages_test.cpp core/appwindow_test.cpp
                core/dblink_test.cpp support/stallproxy.h support/stallproxy.cpp)
