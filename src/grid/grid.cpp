// The month pop-up with the period records, and loading a month into the bidding grid.

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "core/app.h"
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

// A separator row; code that reads the row texts sees "-".
void addSeparator(QComboBox* popup) {
    popup->insertSeparator(popup->count());
    popup->setItemText(popup->count() - 1, QStringLiteral("-"));
}

}  // namespace

void App::App21Popup() {
    const QDate today = seams().now().date();
    const QString todayMonth = biddingrules::monthCode(today);
    fFIll = true;
    QComboBox* popup = windowMain()->PopupMtYear;
    popup->clear();

    if (!fConnect) {
        const int row = addMonthRow(popup,
                                    QStringLiteral(" ") + convertEncodeUTF8(mttab[today.month()]) +
                                        QStringLiteral(" ") + QString::number(today.year()),
                                    todayMonth + QStringLiteral("N"), colmint);
        popup->setCurrentIndex(row);
        fFIll = false;
        return;
    }

    // Listing, look-up and insert under the rows lock: another copy starting at the same moment waits, then
    // lists the months that this one created.
    // Another copy that keeps the lock past the wait only keeps this one from creating months now: the pop-up
    // lists the months there are, and a later start creates the missing ones.
    NamedLock rows(zorviDB);
    const bool mayCreate = rows.acquire(rowsLockName(), rowsLockSeconds);
    if (!mayCreate && !isLockConflict(zorviDB.errorCode())) dbFatal(QStringLiteral("Error getting Zorvi Period data."));
    rsp = zorviDB.select(
        QStringLiteral("SELECT * FROM ZorviPeriodTable ORDER BY ZorviPublished DESC, ZorviYearMonth ASC"));
    if (zorviDB.errorCode() != 0) dbFatal(QStringLiteral("Error getting Zorvi Period data."));
    QList<biddingrules::PeriodRecord> records;
    for (; !rsp.eof(); rsp.next())
        records << biddingrules::PeriodRecord{rsp.field(QStringLiteral("ZorviYearMonth")),
                                              rsp.field(QStringLiteral("ZorviPublished")),
                                              rsp.field(QStringLiteral("ZorviSpecials"))};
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
    for (const QString& month : biddingrules::fiveMonths(today)) {
        if (!mayCreate) break;
        rsp = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(month));
        if (zorviDB.errorCode() != 0) dbFatal(QStringLiteral("Error verifying a Zorvi Period record."));
        if (!rsp.eof()) continue;
        if (!zorviDB.execute(QStringLiteral("INSERT INTO ZorviPeriodTable SET ZorviYearMonth = ") + q(month) +
                             QStringLiteral(", ZorviPublished = 'N', ZorviSpecials = ''")) ||
            zorviDB.errorCode() != 0) {
            // Another copy keeps the table locked (it publishes or changes a month): a later start creates it.
            if (isLockConflict(zorviDB.errorCode())) break;
            dbFatal(QStringLiteral("Error inserting a new Zorvi Period table record."), QStringLiteral(": "));
        }
        zorviDB.execute(QStringLiteral("COMMIT"));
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
    rows.release();
    // A table without any record: select today's month, now created.
    if (listing.selected < 0 && createdToday >= 0) popup->setCurrentIndex(createdToday);
    fFIll = false;
}

qint64 App::getDaysofMonth(const QString& yearMonth) const { return biddingrules::daysOfMonth(yearMonth); }

void App::App22Listbox() {
    fFIll = true;
    const QDate today = seams().now().date();
    WindowMain* w = windowMain();
    BiddingGrid* g = w->ListBidding;

    QString tag = w->PopupMtYear->currentData(Qt::UserRole).toString();
    ymt = tag.left(6);
    if (fConnect) {
        // The month as it is stored now: another copy may have published or reopened it, or changed its special
        // shows, since the pop-up was filled. A published record wins over an open one of the same month.
        rsp = zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(ymt) +
                             QStringLiteral(" ORDER BY ZorviPublished DESC"));
        if (zorviDB.errorCode() != 0) dbFatal(QStringLiteral("Error getting Zorvi Period data."));
        if (!rsp.eof()) {
            tag =
                ymt + rsp.field(QStringLiteral("ZorviPublished")).left(1) + rsp.field(QStringLiteral("ZorviSpecials"));
            w->setPeriodRecord(w->PopupMtYear->currentIndex(), tag);
        }
    }
    data = tag.mid(7);
    shownSpecials = data;
    fBidding = tag.mid(6, 1).compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;

    // A plan shown in the grid goes with its rows: nothing painted from here on may wear its colours.
    g->removeAllRows();
    w->ownRowEdited = false;  // whatever was typed and not stored is gone with the rows
    fSolution = false;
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
        rso = zorviDB.select(QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"));
        if (zorviDB.errorCode() != 0) dbFatal(QStringLiteral("Error reading a Zorvi Operator record."));
        // The blank rows of operators without a record of the month are created under the rows lock, so that
        // a copy loading the same month at the same moment finds them instead of adding its own.
        // Another copy that keeps the lock past the wait only keeps this one from creating the missing rows now:
        // they show blank all the same, and a save inserts its own.
        NamedLock rows(zorviDB);
        const bool mayCreate = rows.acquire(rowsLockName(), rowsLockSeconds);
        if (!mayCreate && !isLockConflict(zorviDB.errorCode()))
            dbFatal(QStringLiteral("Error getting Zorvi Schedule data."));
        qint64 number = 0;
        for (; !rso.eof(); rso.next()) {
            ++number;
            const QString id = rso.field(QStringLiteral("ZorviID"));
            const bool own = id.compare(userid, Qt::CaseInsensitive) == 0;
            if (own) usernr = number;
            const QString settings = setSQLin(rso.field(QStringLiteral("ZorviData")));
            // The standing wishes as stored now: another copy may have changed, added or deleted operators
            // since the start.
            storeOperatorSettings(number, id, settings);
            if (settings.startsWith(QLatin1String("S3"), Qt::CaseInsensitive)) continue;
            const QString name = convertEncodeUTF8(setSQLin(rso.field(QStringLiteral("ZorviName"))));
            if (g->rowCount() > 1) g->addRow(QString());
            const int row = g->addRow(name);
            g->setCellTag(row, 0, id);
            if (own) userrow = row;
            rss = zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + q(ymt) +
                                 QStringLiteral(" AND ZorviID = ") + q(id) + QStringLiteral(" ORDER BY ZorviID"));
            if (zorviDB.errorCode() != 0) dbFatal(QStringLiteral("Error getting Zorvi Schedule data."));
            QString bidding;
            if (rss.eof() && mayCreate) {
                const qint64 n = getDaysofMonth(ymt);
                if ((!zorviDB.execute(QStringLiteral("INSERT INTO ZorviScheduleTable SET ZorviID = ") + q(id) +
                                      QStringLiteral(", ZorviYearMonth = ") + q(ymt) +
                                      QStringLiteral(", ZorviBidding = ") + q(spaces.left(n))) ||
                     zorviDB.errorCode() != 0) &&
                    !isLockConflict(zorviDB.errorCode()))  // a row another copy keeps locked is made later
                    dbFatal(QStringLiteral("Error inserting record into Zorvi Schedule table."), QStringLiteral(": "));
            } else {
                data = setSQLin(rss.field(QStringLiteral("ZorviBidding")));
                bidding = data;
            }
            // A string shorter than the month reads as if padded with blanks; a longer one shows its
            // first days only.
            for (int d = 1; d <= days; ++d) {
                g->setCell(row, d, d <= bidding.size() ? QString(bidding.at(d - 1)) : QStringLiteral(" "));
                g->centreCell(row, d);
            }
        }
        rows.release();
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
}
