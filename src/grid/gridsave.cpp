// Saving the own row of the shown month.

#include <QComboBox>
#include <QPushButton>

#include "core/app.h"
#include "grid/biddingrules.h"
#include "grid/gridrows.h"
#include "grid/windowmain.h"

namespace {
QString monthName(const QString& yearMonth) {
    const int m = yearMonth.mid(4, 2).toInt();
    return (m >= 1 && m <= 12 ? app()->mttab[m] : yearMonth.mid(4, 2)) + QStringLiteral(" ") + yearMonth.left(4);
}
}  // namespace

void App::App30Save() {
    if (!fConnect) {
        errorMsg(QStringLiteral("As there is no connection to the database, your entries will not be stored..."));
        return;
    }
    WindowMain* w = windowMain();
    BiddingGrid* g = w->ListBidding;
    if (userrow <= 0) return;

    QStringList cells;
    for (int d = 1; d <= daynbrs; ++d) cells << g->cell(static_cast<int>(userrow), d);
    const biddingrules::RowCheck check = biddingrules::checkRow(cells, static_cast<int>(daynbrs));
    if (!check.ok) {
        errorMsg(QStringLiteral("Deine Eingabe '") + check.badText + QStringLiteral("' am ") +
                 QString::number(check.badDay) +
                 QString::fromUtf8(". ist nicht gültig (siehe Möglichkeiten unten)...! "));
        return;
    }
    data = check.row;
    ymt = w->PopupMtYear->currentData(Qt::UserRole).toString().left(6);

    // Check and write in one transaction, with the month's period record locked: a publishing copy holds that
    // lock until it has committed, so a save that waited for it sees the month published and stores nothing.
    // The rows lock keeps a grid build of another copy from adding the same row meanwhile. Every message comes
    // after the rollback, when this copy holds no lock that another one waits for.
    NamedLock rows(zorviDB);
    bool published = false;
    QString specials;
    const TxResult saved = runTransaction(zorviDB, [&](Transaction& tx) {
        published = false;
        specials.clear();
        tx.setCommitFailure(QStringLiteral("Error updating Zorvi Schedule table."));
        if (!rows.isHeld() && !rows.acquire(rowsLockName(), rowsLockSeconds))
            return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
        rsp = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(ymt) +
                             QStringLiteral(" FOR UPDATE"));
        if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
        for (; !rsp.eof(); rsp.next())
            if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
                published = true;
                specials = rsp.field(QStringLiteral("ZorviSpecials"));
            }
        if (published) return TxStep::Rollback;

        const QString where =
            QStringLiteral(" WHERE ZorviID = ") + q(userid) + QStringLiteral(" AND ZorviYearMonth = ") + q(ymt);
        if (!zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") + q(setSQLout(data)) +
                             where))
            return tx.fail(QStringLiteral("Error updating Zorvi Schedule table."));
        if (zorviDB.affectedRows() == 0) {
            // Nothing changed: either the row holds this text already, or it has left the table since the grid
            // was built; then it is inserted again.
            rss = zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable") + where);
            if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            if (rss.eof() && !zorviDB.execute(QStringLiteral("INSERT INTO ZorviScheduleTable SET ZorviID = ") +
                                              q(userid) + QStringLiteral(", ZorviYearMonth = ") + q(ymt) +
                                              QStringLiteral(", ZorviBidding = ") + q(setSQLout(data))))
                return tx.fail(QStringLiteral("Error inserting record into Zorvi Schedule table."),
                               QStringLiteral(": "));
        }
        return TxStep::Commit;
    });
    rows.release();
    if (published) {
        const int row = w->PopupMtYear->currentIndex();
        w->PopupMtYear->setItemData(row, ymt + QStringLiteral("Y") + specials, Qt::UserRole);
        w->setRowDot(row, coldarkred);
        errorMsg(QStringLiteral("Der ") + monthName(ymt) + QStringLiteral(" wurde inzwischen publiziert.") + lf +
                 QStringLiteral("Deine Eingaben wurden deshalb nicht abgespeichert..."));
        App22Listbox();
        return;
    }
    // Only a stored row is reported as saved; when other copies kept the rows locked, the grid keeps the wishes.
    if (!saved.committed()) {
        reportTx(saved);
        return;
    }

    errorMsg(QStringLiteral("Dein ") + monthName(ymt) + QStringLiteral(" wurde abgespeichert.") + lf +
             QString::fromUtf8("Mögen dann alle GPs gut laufen..."));
    w->PushSave->setDefault(false);
    w->PushQuit->setDefault(true);
}
