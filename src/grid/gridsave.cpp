// Saving the own row of the shown month.

#include <QComboBox>
#include <QPushButton>

#include "core/app.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "grid/gridrows.h"
#include "grid/windowmain.h"

namespace {
QString monthName(const QString& yearMonth) {
    const int m = yearMonth.mid(4, 2).toInt();
    return (m >= 1 && m <= 12 ? app()->mttab[m] : yearMonth.mid(4, 2)) + QStringLiteral(" ") + yearMonth.left(4);
}
}  // namespace

bool App::App30Save() {
    if (!fConnect) {
        errorMsg(QStringLiteral("As there is no connection to the database, your entries will not be stored..."));
        return false;
    }
    WindowMain* w = windowMain();
    BiddingGrid* g = w->ListBidding;
    if (userrow <= 0) return false;

    QStringList cells;
    for (int d = 1; d <= daynbrs; ++d) cells << g->cell(static_cast<int>(userrow), d);
    const biddingrules::RowCheck check = biddingrules::checkRow(cells, static_cast<int>(daynbrs));
    if (!check.ok) {
        errorMsg(QStringLiteral("Deine Eingabe '") + check.badText + QStringLiteral("' am ") +
                 QString::number(check.badDay) +
                 QString::fromUtf8(". ist nicht gültig (siehe Möglichkeiten unten)...! "));
        return false;
    }
    data = check.row;
    ymt = w->PopupMtYear->currentData(Qt::UserRole).toString().left(6);

    // Check and write in one transaction, with the month's period record locked: a publishing copy holds that
    // lock until it has committed, so a save that waited for it sees the month published and stores nothing.
    // The rows lock keeps a grid build of another copy from adding the same row meanwhile. Every message comes
    // after the rollback, when this copy holds no lock that another one waits for.
    NamedLock rows(zorviDB);
    bool published = false;
    const TxResult saved = runTransaction(zorviDB, [&](Transaction& tx) {
        published = false;
        tx.setCommitFailure(QStringLiteral("Error updating Zorvi Schedule table."));
        if (!rows.isHeld() && !rows.acquire(rowsLockName(), rowsLockSeconds))
            return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
        rsp = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(ymt) +
                             QStringLiteral(" FOR UPDATE"));
        if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
        for (; !rsp.eof(); rsp.next())
            if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                published = true;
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
        // The load that follows reads the month's record again and shows it published.
        errorMsg(QStringLiteral("Der ") + monthName(ymt) + QStringLiteral(" wurde inzwischen publiziert.") + lf +
                 QStringLiteral("Deine Eingaben wurden deshalb nicht abgespeichert..."));
        App22Listbox();
        return false;
    }
    // Only a stored row is reported as saved; when other copies kept the rows locked, the grid keeps the wishes.
    if (!saved.committed()) {
        reportTx(saved);
        return false;
    }

    errorMsg(QStringLiteral("Dein ") + monthName(ymt) + QStringLiteral(" wurde abgespeichert.") + lf +
             QString::fromUtf8("Mögen dann alle GPs gut laufen..."));
    w->ownRowEdited = false;
    // Stored now: a plan computed on this grid from here on starts from this row.
    shownBiddings.insert(g->cellTag(static_cast<int>(userrow), 0).toString(), data);
    w->PushSave->setDefault(false);
    w->PushQuit->setDefault(true);
    return true;
}

bool App::ownRowUnsaved() const {
    const WindowMain* w = existingWindowMain();
    return w && w->ownRowEdited && fConnect && fBidding && userrow > 0;
}

bool App::settleOwnRow() {
    if (!ownRowUnsaved()) return true;
    WindowMain* w = existingWindowMain();
    if (w->askingAboutOwnRow) return false;
    w->askingAboutOwnRow = true;
    const SaveAnswer answer =
        seams().saveQuestion(convertEncodeUTF8(QString::fromUtf8("Deine Eingaben für den ") + monthName(ymt) +
                                               QStringLiteral(" sind noch nicht abgespeichert.") + lf +
                                               QStringLiteral("Willst du sie sichern oder verwerfen?")));
    w->askingAboutOwnRow = false;
    switch (answer) {
        case SaveAnswer::Save:
            return App30Save();
        case SaveAnswer::Discard:
            // Given up: what goes on (the quit, the other month's load) asks no more.
            w->ownRowEdited = false;
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}
