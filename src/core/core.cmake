target_sources(zorvix_rules PRIVATE sqltext.cpp settingsstring.cpp osname.cpp crashreport.cpp)
target_sources(zorvix_db PRIVATE database.cpp config.cpp)
target_sources(zorvix_gui PRIVATE app.h appstate.h app.cpp appwindow.h appwindow.cpp app_text.cpp messages.cpp throwhook.h throwhook.cpp seams.cpp)
