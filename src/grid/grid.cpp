// The month pop-up with the period records, and loading a month into the bidding grid.

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "core/app.h"
#include "core/operatorrecords.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "grid/gridrows.h"
#include "grid/windowmain.h"

namespace {

int addMonthRow(QComboBox* popup, const QString& text, const QString& tag, const QColor& dot) {
    popup->addItem(text, tag);
    const int row = popup->count() - 1;
    app()->windowMain()->setRowDot(row, dot);
    return row;
}

// The period records in the order the pop-up lists them; false on a failed read.
bool readPeriods(QList<biddingrules::PeriodRecord>& records) {
    App* a = app();
    records.clear();
    RecordSet rs = a->zorviDB.select(
        QStringLiteral("SELECT * FROM ZorviPeriodTable ORDER BY ZorviPublished DESC, ZorviYearMonth ASC"));
    if (a->zorviDB.errorCode() != 0) return false;
    for (; !rs.eof(); rs.next())
        records << biddingrules::PeriodRecord{rs.field(QStringLiteral("ZorviYearMonth")),
                                              rs.field(QStringLiteral("ZorviPublished")),
                                              rs.field(QStringLiteral("ZorviSpecials"))};
    return true;
}

// A separator row; code that reads the row texts sees "-".
void addSeparator(QComboBox* popup) {
    popup->insertSeparator(popup->count());
    popup->setItemText(popup->count() - 1, QStringLiteral("-"));
}

}  // namespace

bool App::App21Popup() {
    const QDate today = seams().now().date();
    const QString todayMonth = biddingrules::monthCode(today);
    fFIll = true;
    QComboBox* popup = windowMain()->PopupMtYear;

    if (!fConnect) {
        popup->clear();
        const int row = addMonthRow(popup,
                                    QStringLiteral(" ") + convertEncodeUTF8(mttab[today.month()]) +
                                        QStringLiteral(" ") + QString::number(today.year()),
                                    todayMonth + QStringLiteral("N"), colmint);
        popup->setCurrentIndex(row);
        fFIll = false;
        return true;
    }

    // Listing, look-up and insert under the rows lock, in one transaction: another copy starting at the same
    // moment waits, then lists the months that this one created. Another copy that keeps the lock past the wait
    // only keeps this one from creating months now: the pop-up lists the months there are, and a later start
    // creates the missing ones. A lost connection is made again and the whole listing runs again.
    QList<biddingrules::PeriodRecord> records;
    QStringList created;
    NamedLock rows(zorviDB);
    const TxResult listed = runTransaction(zorviDB, [&](Transaction& tx) {
        records.clear();
        created.clear();
        const bool mayCreate = rows.isHeld() || rows.acquire(rowsLockName(), rowsLockSeconds);
        if (!mayCreate && !isLockConflict(zorviDB.errorCode()))
            return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        if (!readPeriods(records)) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        RecordSet rs;
        for (const QString& month : biddingrules::fiveMonths(today)) {
            if (!mayCreate) break;
            rs = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(month));
            if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error verifying a Zorvi Period record."));
            if (!rs.eof()) continue;
            if (!zorviDB.execute(QStringLiteral("INSERT INTO ZorviPeriodTable SET ZorviYearMonth = ") + q(month) +
                                 QStringLiteral(", ZorviPublished = 'N', ZorviSpecials = ''")))
                return tx.fail(QStringLiteral("Error inserting a new Zorvi Period table record."),
                               QStringLiteral(": "));
            created << month;
        }
        return TxStep::Commit;
    });
    rows.release();
    if (listed.end == TxEnd::Busy) {
        // Another copy keeps the table locked (it publishes or changes a month): the months there are, read
        // without creating any; a later start creates them.
        created.clear();
        const TxResult read = runSnapshot(zorviDB, [&](Transaction& tx) {
            return readPeriods(records) ? TxStep::Commit : tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        });
        if (reportRead(read)) {
            fFIll = false;
            return false;
        }
    } else if (reportRead(listed)) {
        // The server is away: the pop-up keeps what it listed and the month it named, for the next load and save.
        fFIll = false;
        return false;
    }

    // The rows are replaced only now that the months are read.
    popup->clear();
    const biddingrules::PopupListing listing = biddingrules::listPeriods(records, todayMonth, pYearMt);
    for (const biddingrules::PopupRow& r : listing.rows) {
        if (r.separator) {
            addSeparator(popup);
            continue;
        }
        const int month = r.month.mid(4, 2).toInt();
        const QString text = month >= 1 && month <= 12 ? mttab[month] + QStringLiteral("  ") + r.month.left(4)
                                                       : r.month;  // a month without a name shows its six characters
        addMonthRow(popup, QStringLiteral(" ") + convertEncodeUTF8(text), r.tag, r.darkDot ? coldarkred : colmint);
    }
    if (listing.selected >= 0) popup->setCurrentIndex(listing.selected);
    bool separatorAdded = listing.separatorAdded;
    int createdToday = -1;
    for (const QString& month : created) {
        if (!separatorAdded) {
            addSeparator(popup);
            separatorAdded = true;
        }
        const int row = addMonthRow(popup,
                                    QStringLiteral(" ") + convertEncodeUTF8(mttab[month.mid(4, 2).toInt()]) +
                                        QStringLiteral(" ") + month.left(4),
                                    month + QStringLiteral("N"), colmint);
        if (month == todayMonth) createdToday = row;
    }
    // A table without any record: select today's month, now created.
    if (listing.selected < 0 && createdToday >= 0) popup->setCurrentIndex(createdToday);
    fFIll = false;
    return true;
}

qint64 App::getDaysofMonth(const QString& yearMonth) const { return biddingrules::daysOfMonth(yearMonth); }

namespace {

// An operator of the month as one read of the database shows him.
struct OperatorRead {
    QString id;        // as stored
    QString name;      // decoded (setSQLin)
    QString settings;  // decoded
    bool hasRow = false;
    QString bidding;  // decoded; his first record of the month
    bool shown() const { return biddingrules::isListed(settings); }
};

// A month as one moment of the database: its period record, the operators in the order of their IDs and each
// shown operator's record of the month.
struct MonthRead {
    bool periodFound = false;
    bool idsTellCase = false;  // how the server compares the IDs (the ID column's collation) at that moment
    QString published, specials;
    QList<OperatorRead> operators;
    QStringList missing() const {
        QStringList ids;
        for (const OperatorRead& op : operators)
            if (op.shown() && !op.hasRow) ids << op.id;
        return ids;
    }
};

TxStep readMonth(Transaction& tx, const QString& month, MonthRead& out) {
    App* a = app();
    Database& db = a->zorviDB;
    out = MonthRead{};
    // A published record wins over an open one of the same month.
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                             db.quote(month) + QStringLiteral(" ORDER BY ZorviPublished DESC"));
    if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
    if (!rs.eof()) {
        out.periodFound = true;
        out.published = rs.field(QStringLiteral("ZorviPublished"));
        out.specials = rs.field(QStringLiteral("ZorviSpecials"));
    }
    if (a->loadWatch) a->loadWatch();
    // Another copy's import may have given the tables another collation since this copy last read it: the rows are
    // matched to their operators as the server compares the IDs now.
    const std::optional<bool> told = operatorrecords::idsTellCase(db);
    if (!told) return tx.fail(QStringLiteral("Error reading a Zorvi Operator record."));
    out.idsTellCase = *told;
    rs = db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"));
    if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error reading a Zorvi Operator record."));
    for (; !rs.eof(); rs.next()) {
        OperatorRead op;
        op.id = rs.field(QStringLiteral("ZorviID"));
        op.name = a->setSQLin(rs.field(QStringLiteral("ZorviName")));
        op.settings = a->setSQLin(rs.field(QStringLiteral("ZorviData")));
        if (op.shown()) {
            // The server compares the IDs, as every statement by ID does.
            RecordSet row =
                db.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + db.quote(month) +
                          QStringLiteral(" AND ZorviID = ") + db.quote(op.id) + QStringLiteral(" ORDER BY ZorviID"));
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            op.hasRow = !row.eof();
            if (op.hasRow) op.bidding = a->setSQLin(row.field(QStringLiteral("ZorviBidding")));
        }
        out.operators << op;
    }
    return TxStep::Commit;
}

// The blank records of the month of the operators shown without one, under the rows lock, so that a copy
// loading the same month at the same moment finds them instead of adding its own. Only for a month whose record
// still exists and for operators the grid still lists: another copy's import or delete since the read leaves
// nothing behind that no copy would list.
TxResult createBlankRows(const QString& month, const QStringList& ids) {
    App* a = app();
    Database& db = a->zorviDB;
    NamedLock rows(db);
    const TxResult created = runTransaction(db, [&](Transaction& tx) {
        if (!rows.isHeld() && !rows.acquire(rowsLockName(), rowsLockSeconds))
            return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
        RecordSet period =
            db.select(QStringLiteral("SELECT ZorviYearMonth FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                      db.quote(month) + QStringLiteral(" LOCK IN SHARE MODE"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        if (period.eof()) return TxStep::Rollback;
        for (const QString& id : ids) {
            const std::optional<operatorrecords::OperatorRecord> record = operatorrecords::lockOperator(db, id);
            if (!record) return tx.fail(QStringLiteral("Error reading a Zorvi Operator record."));
            if (*record != operatorrecords::OperatorRecord::Listed) continue;
            const QString where = QStringLiteral(" WHERE ZorviYearMonth = ") + db.quote(month) +
                                  QStringLiteral(" AND ZorviID = ") + db.quote(id);
            RecordSet rs = db.select(QStringLiteral("SELECT ZorviID FROM ZorviScheduleTable") + where);
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            if (!rs.eof()) continue;  // another copy made it meanwhile
            if (!db.execute(QStringLiteral("INSERT INTO ZorviScheduleTable SET ZorviID = ") + db.quote(id) +
                            QStringLiteral(", ZorviYearMonth = ") + db.quote(month) +
                            QStringLiteral(", ZorviBidding = ") +
                            db.quote(a->spaces.left(static_cast<int>(a->getDaysofMonth(month))))))
                return tx.fail(QStringLiteral("Error inserting record into Zorvi Schedule table."),
                               QStringLiteral(": "));
        }
        return TxStep::Commit;
    });
    rows.release();
    return created;
}

}  // namespace

bool App::App22Listbox() {
    // Input of the own row not stored is asked about before the rows go. The actions that load the grid again ask
    // before they change anything (mayRebuildGrid), so nothing is left to ask here; this is for a caller that
    // did not. To stay keeps the month shown, with the input, and the pop-up names it again.
    if (WindowMain* shown = existingWindowMain(); shown && !shown->ownRowGivenUp && !mayRebuildGrid()) {
        shown->nameMonth(ymt);
        return false;
    }
    // A pop-up without a month (the months could not be read when the window was built) reads them first; when they
    // still cannot be read (said), nothing is loaded.
    if (fConnect && !windowMain()->listsMonth() && !App21Popup()) return false;
    fFIll = true;
    const QDate today = seams().now().date();
    WindowMain* w = windowMain();
    BiddingGrid* g = w->ListBidding;

    QString tag = w->PopupMtYear->currentData(Qt::UserRole).toString();
    if (!biddingrules::isYearMonth(tag.left(6))) {
        // The pop-up names no month (nothing listed, a heading, a record of a month that does not exist): the
        // month shown is loaded again; without one, nothing is loaded.
        if (!biddingrules::isYearMonth(ymt)) {
            notify(noMonthText());
            fFIll = false;
            return false;
        }
        const int row = w->rowOfMonth(ymt);
        tag = row >= 0 ? w->PopupMtYear->itemData(row, Qt::UserRole).toString()
                       : ymt + (fBidding ? QStringLiteral("N") : QStringLiteral("Y")) + shownSpecials;
        w->nameMonth(ymt);
    }
    const QString month = tag.left(6);
    MonthRead read;
    if (fConnect) {
        // The month as one moment of the database: the period record and the rows are read in one consistent
        // snapshot, so that a publish, a reopening or a change of the special shows that another copy commits
        // meanwhile is seen whole or not at all. Operators shown without a record of the month get a blank
        // one first (a later load or the save makes it when another copy keeps the rows locked).
        TxResult loaded = runSnapshot(zorviDB, [&](Transaction& tx) { return readMonth(tx, month, read); });
        if (loaded.committed() && read.periodFound && !read.missing().isEmpty()) {
            const TxResult created = createBlankRows(month, read.missing());
            if (created.committed())
                loaded = runSnapshot(zorviDB, [&](Transaction& tx) { return readMonth(tx, month, read); });
            else if (created.end != TxEnd::Busy)
                loaded = created;
        }
        if (reportRead(loaded)) {
            // Nothing was read: the grid goes on showing the month it showed, and the pop-up names it again.
            w->nameMonth(ymt);
            pYearMt = ymt;
            fFIll = false;
            return false;
        }
        if (read.periodFound) {
            tag = month + read.published.left(1) + read.specials;
            const bool named = w->PopupMtYear->currentData(Qt::UserRole).toString().left(6) == month;
            w->setPeriodRecord(named ? w->PopupMtYear->currentIndex() : w->rowOfMonth(month), tag);
        }
    }
    ymt = month;
    // The month loaded from the database is the one the next start shows; a choice that loads nothing is not
    // remembered, nor is the demonstration's month.
    if (fConnect) pYearMt = ymt;
    data = tag.mid(7);
    shownSpecials = data;
    shownBiddings.clear();
    fBidding = tag.mid(6, 1).compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;

    // A plan shown in the grid goes with its rows: nothing painted from here on may wear its colours.
    g->removeAllRows();
    w->ownRowEdited = false;  // whatever was typed and not stored is gone with the rows
    w->ownRowGivenUp = false;
    dropPlan();
    daynbrs = getDaysofMonth(ymt);
    const int days = static_cast<int>(daynbrs);
    g->addRow(QString());
    for (int c = 1; c <= 31; ++c) g->setColumnTag(c, QString());
    const QStringList tags = biddingrules::dayTags(ymt, data);
    const bool currentMonth = today.year() == ymt.left(4).toInt() && today.month() == ymt.mid(4, 2).toInt();
    for (int d = 1; d <= days; ++d) {
        g->setHeading(d, QString::number(d) + QStringLiteral("."));
        if (currentMonth && today.day() == d) g->setColumnTag(d, QStringLiteral("t"));
        if (!tags[d].isEmpty()) g->setCellTag(0, d, tags[d]);
    }

    if (!fConnect) {
        g->addRow(QStringLiteral("Lena Vossberg"));
        for (int d = 1; d <= days; ++d) {
            g->setCell(1, d, QStringLiteral(" "));
            g->centreCell(1, d);
        }
        userid = QStringLiteral("LV");
        usernr = 1;
        userrow = 1;
        fBidding = true;
    } else {
        usernr = 0;
        userrow = 0;
        // The own row is the one of the record the server takes for userid: on a database that tells "BE" and "be"
        // apart, those are two operators, and the other one's row is never taken for the own.
        idsTellCase = read.idsTellCase;
        qint64 number = 0;
        for (const OperatorRead& op : read.operators) {
            ++number;
            const bool own = sameOperatorId(op.id, userid);
            if (own) usernr = number;
            // The standing wishes as stored now: another copy may have changed, added or deleted operators
            // since the start.
            storeOperatorSettings(number, op.id, op.settings);
            if (!op.shown()) continue;
            if (g->rowCount() > 1) g->addRow(QString());
            const int row = g->addRow(convertEncodeUTF8(op.name));
            g->setCellTag(row, 0, op.id);
            if (own) userrow = row;
            // The rows as read: what a plan computed on this grid is compared with when it is published.
            if (op.hasRow) shownBiddings.insert(op.id, op.bidding);
            data = op.bidding;
            // A string shorter than the month reads as if padded with blanks; a longer one shows its
            // first days only.
            for (int d = 1; d <= days; ++d) {
                g->setCell(row, d, d <= op.bidding.size() ? QString(op.bidding.at(d - 1)) : QStringLiteral(" "));
                g->centreCell(row, d);
            }
            QThread::yieldCurrentThread();
        }
        clearOperatorSettings(number + 1);
    }
    if (fBidding) {
        if (userrow > 0)
            for (int d = days; d >= 1; --d) g->openEditor(static_cast<int>(userrow), d);
        WindowMain::setTextColour(w->LabelOptions, colwhite);
        WindowMain::setTextColour(w->LabelPlanned, colblack);
        w->PushPlanner->setEnabled(fPlanner);
        if (fConnect) {
            w->PushSave->setEnabled(false);
            w->PushSave->setDefault(false);
            w->PushSwitch->setEnabled(false);
        }
    } else {
        WindowMain::setTextColour(w->LabelOptions, colblack);
        WindowMain::setTextColour(w->LabelPlanned, colwhite);
        w->PushPlanner->setEnabled(false);
        w->PushSave->setEnabled(false);
        w->PushSave->setDefault(false);
        if (fConnect) w->PushSwitch->setEnabled(true);
    }
    w->PushQuit->setDefault(true);

    g->fitDays(days);
    w->repaint();
    planningGridLoaded();
    fFIll = false;
    enableMenuItems();
    return true;
}
