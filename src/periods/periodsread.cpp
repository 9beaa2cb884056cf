/*
 * Reads a month's Specials list from the period record and shows a stored list in a label.
 * storedSpecials runs one read without a lock, and its result tells whether the server answered
 * and whether the month has a record. showList takes a list already decoded, such as
 * StoredSpecials::list, and turns it into its comma-separated shown form.
 */
#include "periods/periodsread.h"

#include <QLabel>

#include "core/app.h"
#include "periods/specialsrules.h"

namespace periodsread {

StoredSpecials storedSpecials(const QString& month) {
    App* a = app();
    StoredSpecials stored;
    const TxResult read = runSnapshot(a->zorviDB, [&](Transaction& tx) {
        // The result is reset at the start of the body, so that if the body runs more than once,
        // nothing from an earlier try is left over.
        stored = StoredSpecials{};
        a->rsp =
            a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + a->q(month));
        if (a->zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period specials."));
        // No row means no period record: found stays false and the list empty, and the read still
        // counts as answered.
        if (a->rsp.eof()) return TxStep::Commit;
        stored.found = true;
        stored.list = a->setSQLin(a->rsp.field(QStringLiteral("ZorviSpecials")));
        return TxStep::Commit;
    });
    // reportRead returns true for a read that did not get an answer, so read is its negation. The
    // result is then cleared, so that found and list never come from a failed read.
    stored.read = !a->reportRead(read);
    if (!stored.read) stored = StoredSpecials{};
    return stored;
}

void showList(QLabel* label, const QString& list) {
    if (list.isEmpty()) {
        label->setText(QStringLiteral("-"));
        return;
    }
    // The shown form passes through App::convertEncodeUTF8 before it is set.
    label->setText(app()->convertEncodeUTF8(specials::shownForm(list)));
    label->setEnabled(true);
}

}  // namespace periodsread
