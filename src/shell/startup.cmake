target_sources(zorvix_rules PRIVATE prefsformat.h prefsformat.cpp)
target_sources(zorvix_gui PRIVATE startup.cpp prefsfile.cpp windowintro.h windowintro.cpp)

# Draws the projector picture of the resources (resources/images/ZorviProjector.png); run by hand after a
# change of the drawing: build/src/shell/zorvix_draw_projector resources/images/ZorviProjector.png
add_executable(zorvix_draw_projector EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/resources/images/drawprojector.cpp)
target_link_libraries(zorvix_draw_projector PRIVATE Qt6::Gui)
