# The exchange file alone, and the database connection, import and export against the test server.
zorvix_add_rules_test(core_exchange_test core/exchange_test.cpp)
target_compile_definitions(core_exchange_test PRIVATE ZORVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

zorvix_add_test(core_datacore_test core/datacore_test.cpp support/stallproxy.h support/stallproxy.cpp)
target_compile_definitions(core_datacore_test PRIVATE ZORVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           ZORVIX_LOAD="$<TARGET_FILE:zorvix-load>")
add_dependencies(core_datacore_test zorvix-load)
