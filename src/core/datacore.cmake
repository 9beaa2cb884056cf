# Database connection and schema, the data exchange file, import and export.
target_sources(zorvix_rules PRIVATE exchange.h exchange.cpp)
target_sources(zorvix_db PRIVATE exchangedb.h exchangedb.cpp)
target_sources(zorvix_gui PRIVATE tables.cpp importexport.cpp)

# Loads an exchange file into a database without a window: scripts/run fills the local demo database with it.
add_executable(zorvix-load zorvixload.cpp)
target_link_libraries(zorvix-load PRIVATE zorvix_db)
set_target_properties(zorvix-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
