find_package(Qt6 REQUIRED COMPONENTS Test)
zorvix_add_rules_test(menus_rules_test shell/menus_rules_test.cpp)
# Qt Test types keys through the shortcut map, as a user does.
zorvix_add_test(menus_test shell/menus_test.cpp)
target_link_libraries(menus_test PRIVATE Qt6::Test)
