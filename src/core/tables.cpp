// Opening the main database connection and loading the operators.

#include "core/app.h"

void App::TablesOpen() {
    // Until the data load lands: demonstration mode.
    fConnect = false;
    userid = QStringLiteral("LV");
    usernr = 1;
    data = datadef;
    convertDataTab(1);
    fOpenDone = true;
    App10Start();
}

void App::TablesCreate() {}
bool App::TablesDrop() { return false; }
void App::TablesClose() {
    if (zorviDB.isOpen()) zorviDB.close();
    fConnect = false;
}
void App::App31Import() { fCancel = true; }
void App::App32Export() {}
