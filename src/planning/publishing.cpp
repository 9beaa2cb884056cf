// Publishing a month: the plan marks into the stored bidding strings, the month closed for bidding.

#include <QPushButton>
#include <algorithm>

#include "core/app.h"
#include "planning/planner.h"
#include "planning/windowoptimizer.h"

namespace {

// Puts a mark on day d of a bidding string; a string shorter than the month is first filled up with
// blanks, so that the mark stands on its own day.
void setMark(QString& bidding, int d, const QString& mark) {
    if (bidding.size() < d) bidding = bidding.leftJustified(d, QLatin1Char(' '));
    bidding.replace(d - 1, 1, mark);
}

}  // namespace

void App::App41Store() {
    const QString month = ymt;
    const int days = static_cast<int>(std::clamp<qint64>(daynbrs, 0, planner::maxDays));
    const int operators = static_cast<int>(std::clamp<qint64>(userct, 0, planner::maxOperators));
    WindowOptimizer* window = existingWindowOptimizer();
    auto refuse = [&](const QString& text) {
        if (window) window->PushSave->setEnabled(false);
        errorMsg(text);
    };
    if (!fConnect) {
        refuse(QStringLiteral("Publishing needs the connection to the Zorvi database."));
        return;
    }
    if (planYmt.isEmpty()) {
        refuse(QStringLiteral("There is no plan to publish. Run the planner first."));
        return;
    }
    if (planYmt != month) {
        refuse(QStringLiteral("The plan was computed for the month %1, but the main window shows %2. "
                              "Run the planner again for this month.")
                   .arg(planYmt, month));
        return;
    }

    // Everything below happens in one transaction: a failure rolls all of it back before it is reported.
    Transaction transaction(zorviDB);
    auto fail = [&](const QString& what) {
        transaction.rollback();
        dbFatal(what);
    };
    if (!transaction.begin()) {
        fail(QStringLiteral("Error updating Zorvi Schedule table."));
        return;
    }

    // The month may have been published meanwhile, here or by another copy of the program.
    rsp = zorviDB.select(QStringLiteral("SELECT ZorviPublished FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                         q(month) + QStringLiteral(" FOR UPDATE"));
    if (zorviDB.errorCode() != 0) {
        fail(QStringLiteral("Error getting Zorvi Period data."));
        return;
    }
    for (; !rsp.eof(); rsp.next()) {
        if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
            transaction.rollback();
            planYmt.clear();
            refuse(QStringLiteral("The month %1 is published already.").arg(month));
            return;
        }
    }

    rss = zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + q(month) +
                         QStringLiteral(" ORDER BY ZorviID"));
    if (zorviDB.errorCode() != 0) {
        fail(QStringLiteral("Error getting Zorvi Schedule data."));
        return;
    }
    std::array<QString, planner::maxOperators + 1> bidStrings;
    std::array<bool, planner::maxOperators + 1> found{};
    for (; !rss.eof(); rss.next()) {
        const QString id = rss.field(QStringLiteral("ZorviID"));
        for (int k = 1; k <= operators; ++k) {
            // Of several rows of one operator the first one read is the base of his marks.
            if (found[k] || id.compare(tab[k][0], Qt::CaseInsensitive) != 0) continue;
            bidStrings[k] = setSQLin(rss.field(QStringLiteral("ZorviBidding")));
            found[k] = true;
        }
    }

    auto holder = [operators](const QString& job) {
        const int k = job.toInt();
        return k >= 1 && k <= operators ? k : 0;
    };
    for (int d = 1; d <= days; ++d)
        if (int k = holder(se[d]); k && found[k]) setMark(bidStrings[k], d, QStringLiteral("A"));
    for (int d = 1; d <= days; ++d)
        if (int k = holder(st[d]); k && found[k]) setMark(bidStrings[k], d, QStringLiteral("1"));
    for (int d = 1; d <= days; ++d)
        if (int k = holder(st[d]); k && found[k] && holder(se[d]) == k) setMark(bidStrings[k], d, QStringLiteral("G"));

    for (int k = 1; k <= operators; ++k) {
        if (!found[k]) continue;
        if (!zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") +
                             q(setSQLout(bidStrings[k])) + QStringLiteral(" WHERE ZorviID = ") + q(tab[k][0]) +
                             QStringLiteral(" AND ZorviYearMonth = ") + q(month))) {
            fail(QStringLiteral("Error updating Zorvi Schedule table."));
            return;
        }
    }
    if (!zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = ") + q(QStringLiteral("Y")) +
                         QStringLiteral(" WHERE ZorviYearMonth = ") + q(month))) {
        fail(QStringLiteral("Error updating Zorvi Period table."));
        return;
    }
    if (!transaction.commit()) {
        dbFatal(QStringLiteral("Error updating Zorvi Period table."));
        return;
    }

    // The plan is stored: it cannot be published again; a new run enables "Save" again.
    planYmt.clear();
    if (window) window->PushSave->setEnabled(false);
    App21Popup();
    App22Listbox();
}
