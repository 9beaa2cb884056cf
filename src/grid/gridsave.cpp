// Saving the own row of the shown month.

#include <QComboBox>
#include <QPushButton>

#include "core/app.h"
#include "core/operatorrecords.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "grid/gridrows.h"
#include "grid/windowmain.h"
#include "prefs/prefsrules.h"

bool App::App30Save() {
    if (!fConnect) {
        errorMsg(QStringLiteral("As there is no connection to the database, your entries will not be stored..."));
        return false;
    }
    WindowMain* w = windowMain();
    BiddingGrid* g = w->ListBidding;
    if (userrow <= 0) return false;

    // A plan shown is no input: a day that holds its mark is stored with the wish read beneath it, unchecked; the
    // other days are what was typed.
    const int row = static_cast<int>(userrow);
    QStringList cells;
    QMap<int, QString> beneathPlan;
    for (int d = 1; d <= daynbrs; ++d) {
        const std::optional<QString> wish = wishBeneathPlan(row, d);
        if (wish) beneathPlan.insert(d, *wish);
        cells << (wish ? QString() : g->cell(row, d));
    }
    const biddingrules::RowCheck check = biddingrules::checkRow(cells, static_cast<int>(daynbrs));
    if (!check.ok) {
        errorMsg(QStringLiteral("Deine Eingabe '") + check.badText + QStringLiteral("' am ") +
                 QString::number(check.badDay) +
                 QString::fromUtf8(". ist nicht gültig (siehe Möglichkeiten unten)...! "));
        return false;
    }
    // The month the pop-up names, else the one shown; never a text that names no month. A month shown that the
    // pop-up no longer lists (its record went, and the user kept his typing) keeps the typing: it is never stored
    // into the month that the pop-up names instead.
    const bool shownUnlisted = biddingrules::isYearMonth(ymt) && w->rowOfMonth(ymt) < 0;
    if (const QString chosen = w->PopupMtYear->currentData(Qt::UserRole).toString().left(6);
        !shownUnlisted && biddingrules::isYearMonth(chosen))
        ymt = chosen;
    else if (!biddingrules::isYearMonth(ymt)) {
        notify(noMonthText());
        return false;
    }
    data = check.row;
    for (auto it = beneathPlan.cbegin(); it != beneathPlan.cend(); ++it) data.replace(it.key() - 1, 1, it.value());

    // Check and write in one transaction, with the month's period record locked: a publishing copy holds that
    // lock until it has committed, so a save that waited for it sees the month published and stores nothing.
    // The month's record and the user's own operator record are read again under their locks: another copy's
    // import or registry may have removed them since the grid was built, and a row stored for them would never be
    // listed. The rows lock keeps a grid build of another copy from adding the same row meanwhile. Every message
    // comes after the rollback, when this copy holds no lock that another one waits for.
    enum class Refusal { None, Published, MonthGone, OwnGone, OwnUnlisted };
    Refusal refusal = Refusal::None;
    NamedLock rows(zorviDB);
    TxRetry retry;
    // The same text for every try of this row's save: a try after a COMMIT whose answer was lost finds the row
    // that it stored, writes it again unchanged and confirms it.
    retry.change = QStringLiteral("save ") + ymt + QLatin1Char(' ') + userid;
    const TxResult saved = runTransaction(
        zorviDB,
        [&](Transaction& tx) {
            refusal = Refusal::None;
            tx.setCommitFailure(QStringLiteral("Error updating Zorvi Schedule table."));
            if (!rows.isHeld() && !rows.acquire(rowsLockName(), rowsLockSeconds))
                return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
            rsp = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(ymt) +
                                 QStringLiteral(" FOR UPDATE"));
            if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
            if (rsp.eof()) refusal = Refusal::MonthGone;
            for (; !rsp.eof(); rsp.next())
                if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                    refusal = Refusal::Published;
            if (refusal != Refusal::None) return TxStep::Rollback;
            const std::optional<operatorrecords::OperatorRecord> own = operatorrecords::lockOperator(zorviDB, userid);
            if (!own) return tx.fail(QStringLiteral("Error reading a Zorvi Operator record."));
            if (*own != operatorrecords::OperatorRecord::Listed) {
                refusal = *own == operatorrecords::OperatorRecord::Gone ? Refusal::OwnGone : Refusal::OwnUnlisted;
                return TxStep::Rollback;
            }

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
        },
        retry);
    rows.release();
    // A try after a COMMIT whose answer was lost cannot tell its own first try from another copy's change since: the
    // refusal may follow a row that the first try stored.
    const bool mayBeStored = refusal != Refusal::None && saved.afterLostCommit;
    const QString notStored = QStringLiteral("Deine Eingaben wurden deshalb nicht abgespeichert...");
    switch (refusal) {
        case Refusal::None:
            break;
        case Refusal::Published:
            // The load that follows reads the month's record again and shows it published, as it is stored. The
            // message has told the user that his input is not stored (or may have been, before the month was
            // published): the load asks nothing more.
            errorMsg(mayBeStored ? mayBeStoredBeforeText()
                                 : QStringLiteral("Der ") + monthName(ymt) +
                                       QStringLiteral(" wurde inzwischen publiziert.") + lf + notStored);
            w->ownRowGivenUp = true;
            App22Listbox();
            return false;
        case Refusal::MonthGone: {
            // No copy lists the month any more (another copy's import replaced the months): the months there are
            // are listed anew. When the listing makes the month afresh (the current month and the next four), the
            // wishes stay typed in the grid for the next "Sichern"; otherwise the month the pop-up names is loaded,
            // after the question about the typed wishes.
            const QString month = ymt;
            const bool listed = App21Popup();
            const bool back = listed && w->rowOfMonth(month) >= 0;
            notify(mayBeStored ? mayBeStoredBeforeText()
                   : back      ? QStringLiteral("Der ") + monthName(month) +
                                QStringLiteral(" existierte nicht mehr im Einsatzplan und wurde neu angelegt.") + lf +
                                QString::fromUtf8("Deine Eingaben sind noch nicht abgespeichert: drücke nochmals "
                                                  "\"Sichern\"...")
                          : QStringLiteral("Der ") + monthName(month) +
                                QStringLiteral(" existiert nicht mehr im Einsatzplan.") + lf + notStored);
            if (back)
                w->nameMonth(month);
            else if (listed)
                App22Listbox();
            return false;
        }
        case Refusal::OwnGone:
        case Refusal::OwnUnlisted:
            // Nothing is stored for an operator the grid does not list: the row would be nobody's, or the one a later
            // operator with the same ID inherits. What was typed stays in the grid.
            if (mayBeStored) {
                notify(mayBeStoredBeforeText());
                return false;
            }
            notify(QStringLiteral("Du bist als Operator ") + prefsrules::operatorLabel(userid, g->cell(row, 0)) +
                   (refusal == Refusal::OwnGone ? QStringLiteral(" nicht mehr im Einsatzplan.")
                                                : QStringLiteral(" nicht mehr im Einsatzplan (Status '") +
                                                      statustab[3] + QStringLiteral("').")) +
                   lf + QString::fromUtf8("Deine Eingaben für den ") + monthName(ymt) +
                   QStringLiteral(" wurden deshalb nicht abgespeichert..."));
            return false;
    }
    // Only a stored row is reported as saved; when other copies kept the rows locked, the grid keeps the wishes.
    if (!saved.committed()) {
        reportTx(saved);
        return false;
    }

    // Stored before the message says so: a quit while it is open has nothing to ask about.
    w->ownRowEdited = false;
    w->ownRowGivenUp = false;
    // Stored now: a plan computed on this grid from here on starts from this row.
    shownBiddings.insert(g->cellTag(static_cast<int>(userrow), 0).toString(), data);
    w->PushSave->setDefault(false);
    w->PushQuit->setDefault(true);
    errorMsg(QStringLiteral("Dein ") + monthName(ymt) + QStringLiteral(" wurde abgespeichert.") + lf +
             QString::fromUtf8("Mögen dann alle GPs gut laufen..."));
    return true;
}

bool App::ownRowUnsaved() const {
    const WindowMain* w = existingWindowMain();
    return w && w->ownRowEdited && fConnect && fBidding && userrow > 0;
}

namespace {
// The question about input of the own row not stored: "Sichern" stores it (false when the save is refused or
// fails), "Verwerfen" gives it up, "Abbrechen" stays. Nothing: the row holds no such input.
enum class Settled { Nothing, Stored, GivenUp, Stay };

Settled askAboutOwnRow() {
    App* a = app();
    if (!a->ownRowUnsaved()) return Settled::Nothing;
    WindowMain* w = a->existingWindowMain();
    if (w->askingAboutOwnRow) return Settled::Stay;
    w->ownRowGivenUp = false;  // asked again: only this answer counts
    w->askingAboutOwnRow = true;
    const SaveAnswer answer =
        seams().saveQuestion(a->convertEncodeUTF8(QString::fromUtf8("Deine Eingaben für den ") + a->monthName(a->ymt) +
                                                  QStringLiteral(" sind noch nicht abgespeichert.") + a->lf +
                                                  QStringLiteral("Willst du sie sichern oder verwerfen?")));
    w->askingAboutOwnRow = false;
    switch (answer) {
        case SaveAnswer::Save:
            return a->App30Save() ? Settled::Stored : Settled::Stay;
        case SaveAnswer::Discard:
            return Settled::GivenUp;
        case SaveAnswer::Cancel:
            break;
    }
    return Settled::Stay;
}
}  // namespace

bool App::settleOwnRow() {
    switch (askAboutOwnRow()) {
        case Settled::GivenUp:
            // Given up: what goes on (the quit, the other month's load) asks no more.
            existingWindowMain()->ownRowEdited = false;
            return true;
        case Settled::Stay:
            return false;
        case Settled::Nothing:
        case Settled::Stored:
            break;
    }
    return true;
}

bool App::mayRebuildGrid() {
    switch (askAboutOwnRow()) {
        case Settled::GivenUp:
            // The load that the action ends with drops the input without asking again. Until then it stays in the
            // grid as not stored: an action that ends without a load (refused, or the server busy) loses nothing.
            existingWindowMain()->ownRowGivenUp = true;
            return true;
        case Settled::Stay:
            return false;
        case Settled::Nothing:
        case Settled::Stored:
            break;
    }
    return true;
}
