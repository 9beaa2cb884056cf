// Month pop-up and bidding grid.

#include <QDate>

#include "core/app.h"
#include "grid/windowmain.h"

void App::App21Popup() { windowMain(); }
void App::App22Listbox() {}
void App::App30Save() {}
void App::App81Print() {}

qint64 App::getDaysofMonth(const QString& yearMonth) const {
    const QDate d(yearMonth.left(4).toInt(), yearMonth.mid(4, 2).toInt(), 1);
    return d.isValid() ? d.daysInMonth() : 0;
}
