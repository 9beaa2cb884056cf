target_sources(zorvix_rules PRIVATE sqltext.cpp settingsstring.cpp osname.cpp crashreport.cpp)
# An e-mail address as a mail link's recipient.
target_sources(zorvix_rules PRIVATE mailaddress.h mailaddress.cpp)
target_sources(zorvix_db PRIVATE database.cpp config.cpp)
# Whether values survive their columns' character sets: the registry's and the import's check.
target_sources(zorvix_rules PRIVATE charsets.h charsets.cpp)
target_sources(zorvix_db PRIVATE charsetsdb.h charsetsdb.cpp)
# Whether an operator a change writes for still has a record the grid lists, read under a lock.
target_sources(zorvix_rules PRIVATE operatorids.h)
target_sources(zorvix_db PRIVATE operatorrecords.h operatorrecords.cpp)
target_sources(zorvix_gui PRIVATE app.h appstate.h app.cpp appwindow.h appwindow.cpp app_text.cpp messages.cpp throwhook.h throwhook.cpp seams.cpp)
