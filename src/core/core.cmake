target_sources(zorvix_rules PRIVATE sqltext.cpp settingsstring.cpp osname.cpp crashreport.cpp)
# An e-mail address as a mail link's recipient.
target_sources(zorvix_rules PRIVATE mailaddress.h mailaddress.cpp)
target_sources(zorvix_db PRIVATE database.cpp config.cpp)
target_sources(zorvix_gui PRIVATE app.h appstate.h app.cpp appwindow.h appwindow.cpp app_text.cpp messages.cpp throwhook.h throwhook.cpp seams.cpp)
