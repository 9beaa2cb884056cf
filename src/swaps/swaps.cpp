// Duty swaps: the check for requests that wait for the current operator.

#include "core/app.h"

void App::App23Check() {
    if (!fConnect) return;
    rsw = zorviDB.select(QStringLiteral("SELECT * FROM ZorviSwitchingTable"));
    if (zorviDB.errorCode() != 0) {
        errorMsg(QStringLiteral("Error looking up Zorvi Switching data.") + lf + QString::number(zorviDB.errorCode()) +
                 QStringLiteral(" / ") + zorviDB.errorMessage() + QStringLiteral("!"));
        return;
    }
    fConf = false;
    for (; !rsw.eof(); rsw.next()) {
        const QString from = rsw.field(QStringLiteral("ZorviID1"));
        const QString to = rsw.field(QStringLiteral("ZorviID2"));
        if (from.compare(userid, Qt::CaseInsensitive) != 0 &&
            (to.compare(userid, Qt::CaseInsensitive) == 0 || to == QLatin1String("--"))) {
            fConf = true;
            App70Confirm();
            break;
        }
    }
}

// The swap window arrives with the duty-swap subsystem.
void App::App60Request() {}
void App::App70Confirm() {}

WindowSwitching* App::windowSwitching() { return nullptr; }
WindowSwitching* App::existingWindowSwitching() const { return nullptr; }
