#include "periods/periodsread.h"

#include <QLabel>

#include "core/app.h"
#include "periods/specialsrules.h"

namespace periodsread {

StoredSpecials storedSpecials(const QString& month) {
    App* a = app();
    StoredSpecials stored;
    a->rsp = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + a->q(month));
    if (a->zorviDB.errorCode() != 0) {
        a->dbFatal(QStringLiteral("Error getting Zorvi Period specials."));
        return stored;
    }
    if (a->rsp.eof()) return stored;
    stored.found = true;
    stored.list = a->setSQLin(a->rsp.field(QStringLiteral("ZorviSpecials")));
    return stored;
}

void showList(QLabel* label, const QString& list) {
    if (list.isEmpty()) {
        label->setText(QStringLiteral("-"));
        return;
    }
    label->setText(app()->convertEncodeUTF8(specials::shownForm(list)));
    label->setEnabled(true);
}

}  // namespace periodsread
