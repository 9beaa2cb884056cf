// Publishing a month: the plan marks into the stored bidding strings, the month closed for bidding.

#include <QPushButton>
#include <algorithm>

#include "core/app.h"
#include "core/operatorrecords.h"
#include "planning/planner.h"
#include "planning/windowoptimizer.h"

namespace {

// Puts a mark on day d of a bidding string; a string shorter than the month is first filled up with
// blanks, so that the mark stands on its own day.
void setMark(QString& bidding, int d, const QString& mark) {
    if (bidding.size() < d) bidding = bidding.leftJustified(d, QLatin1Char(' '));
    bidding.replace(d - 1, 1, mark);
}

// The day's character of a bidding string; a blank past its end.
QString dayOf(const QString& bidding, int d) {
    return d <= bidding.size() ? QString(bidding.at(d - 1)) : QStringLiteral(" ");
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
                   .arg(monthName(planYmt), monthName(month)));
        return;
    }

    // A publish loads the grid again, also when it is refused: input of the own row not stored is asked about
    // first. Stored now, it counts as a change since the plan was computed.
    if (!mayRebuildGrid()) return;

    // The grid number of the operator a job of the plan names; 0 for none.
    auto holder = [operators](const QString& job) {
        const int k = job.toInt();
        return k >= 1 && k <= operators ? k : 0;
    };
    // The mark of the plan for grid operator k on day d: the evening or special show "A", the day job "1", both
    // "G"; empty when the plan gives him nothing that day.
    auto markOf = [&](int k, int d) {
        const bool day = holder(st[d]) == k;
        const bool evening = holder(se[d]) == k;
        return day && evening ? QStringLiteral("G")
               : day          ? QStringLiteral("1")
               : evening      ? QStringLiteral("A")
                              : QString();
    };
    auto nameOf = [&](int k) {
        return k - 1 < planNames.size() && !planNames.at(k - 1).isEmpty() ? planNames.at(k - 1) : tab[k][0];
    };

    // Everything below happens in one transaction, with the period record locked: a save of another copy
    // waits for it, and every message comes after the rollback. What the plan refers to is read again under its
    // lock: the month's record, the stored wishes and the special shows it was computed on, and the record of
    // every operator it gives a day.
    enum class Refusal { None, Published, MonthGone, OperatorsGone, Changed };
    Refusal refusal = Refusal::None;
    QStringList changed;  // the operators whose wishes changed since the run, and "Spezial-Einsätze"
    QStringList gone;     // the operators given a day whose records are gone or no longer listed
    TxRetry retry;
    // The same text for every try of publishing this month: a try after a COMMIT whose answer was lost finds the
    // month published with this plan's marks, and that is its own result.
    retry.change = QStringLiteral("publish ") + month;
    const TxResult stored = runTransaction(
        zorviDB,
        [&](Transaction& tx) {
            refusal = Refusal::None;
            changed.clear();
            gone.clear();
            tx.setCommitFailure(QStringLiteral("Error updating Zorvi Period table."));
            // The month may have been published meanwhile, here or by another copy of the program, or its record
            // removed by another copy's import.
            rsp = zorviDB.select(
                QStringLiteral("SELECT ZorviPublished, ZorviSpecials FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                q(month) + QStringLiteral(" FOR UPDATE"));
            if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
            if (rsp.eof()) {
                refusal = Refusal::MonthGone;
                return TxStep::Rollback;
            }
            bool specialsChanged = false;
            bool published = false;
            for (; !rsp.eof(); rsp.next()) {
                if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
                    published = true;
                if (rsp.field(QStringLiteral("ZorviSpecials")) != planSpecials) specialsChanged = true;
            }

            // The rows are locked: no save lands between the comparison and the marks.
            rss = zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + q(month) +
                                 QStringLiteral(" ORDER BY ZorviID FOR UPDATE"));
            if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            std::array<QString, planner::maxOperators + 1> bidStrings;
            std::array<bool, planner::maxOperators + 1> found{};
            for (; !rss.eof(); rss.next()) {
                const QString id = rss.field(QStringLiteral("ZorviID"));
                for (int k = 1; k <= operators; ++k) {
                    // Of several rows of one operator the first one read is the base of his marks. The rows are his as
                    // the server compares IDs: "be" is not "BE" where the collation tells case apart.
                    if (found[k] || !sameOperatorId(id, tab[k][0])) continue;
                    bidStrings[k] = setSQLin(rss.field(QStringLiteral("ZorviBidding")));
                    found[k] = true;
                }
            }

            if (published) {
                // After a COMMIT whose answer was lost, the month published with this plan's marks on the wishes
                // it was computed on is what that COMMIT stored.
                bool ownPlan = tx.afterLostCommit();
                for (int k = 1; ownPlan && k <= operators; ++k) {
                    const QString planned = k - 1 < planWishes.size() ? planWishes.at(k - 1) : QString();
                    for (int d = 1; ownPlan && d <= days; ++d) {
                        const QString mark = markOf(k, d);
                        if (!found[k])
                            ownPlan = mark.isEmpty();
                        else if (!mark.isEmpty())
                            ownPlan = dayOf(bidStrings[k], d) == mark;
                        else
                            ownPlan = planner::wishDay(dayOf(bidStrings[k], d)) == planner::wishDay(dayOf(planned, d));
                    }
                }
                if (ownPlan) return TxStep::Commit;
                refusal = Refusal::Published;
                return TxStep::Rollback;
            }

            // Every operator the plan gives a day still has a record that the grid lists, and his row of the month.
            for (int k = 1; k <= operators; ++k) {
                bool given = false;
                for (int d = 1; d <= days && !given; ++d) given = !markOf(k, d).isEmpty();
                if (!given) continue;
                const std::optional<operatorrecords::OperatorRecord> record =
                    operatorrecords::lockOperator(zorviDB, tab[k][0]);
                if (!record) return tx.fail(QStringLiteral("Error reading a Zorvi Operator record."));
                if (*record != operatorrecords::OperatorRecord::Listed)
                    gone << nameOf(k);
                else if (!found[k])
                    changed << nameOf(k);  // his row left the table: his marks would be stored nowhere
            }
            if (!gone.isEmpty()) {
                refusal = Refusal::OperatorsGone;
                return TxStep::Rollback;
            }

            // The plan stands only on the wishes it was computed from: those stored when the grid was built.
            for (int k = 1; k <= operators; ++k) {
                const QString planned = k - 1 < planWishes.size() ? planWishes.at(k - 1) : QString();
                if (found[k] && planner::wishDays(bidStrings[k], days) != planner::wishDays(planned, days) &&
                    !changed.contains(nameOf(k)))
                    changed << nameOf(k);
            }
            if (specialsChanged) changed << QString::fromUtf8("Spezial-Einsätze");
            if (!changed.isEmpty()) {
                refusal = Refusal::Changed;
                return TxStep::Rollback;
            }

            for (int k = 1; k <= operators; ++k) {
                if (!found[k]) continue;
                for (int d = 1; d <= days; ++d)
                    if (const QString mark = markOf(k, d); !mark.isEmpty()) setMark(bidStrings[k], d, mark);
                if (!zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") +
                                     q(setSQLout(bidStrings[k])) + QStringLiteral(" WHERE ZorviID = ") + q(tab[k][0]) +
                                     QStringLiteral(" AND ZorviYearMonth = ") + q(month)))
                    return tx.fail(QStringLiteral("Error updating Zorvi Schedule table."));
            }
            if (!zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = ") +
                                 q(QStringLiteral("Y")) + QStringLiteral(" WHERE ZorviYearMonth = ") + q(month)))
                return tx.fail(QStringLiteral("Error updating Zorvi Period table."));
            return TxStep::Commit;
        },
        retry);

    // A try after a COMMIT whose answer was lost that its checks refuse cannot tell the first try's publish from
    // another copy's change since (a plan of its own, a reopening, a removed month): the planner hears that the
    // month may have been published and checks it in the main window, which is loaded again.
    if (refusal != Refusal::None && stored.afterLostCommit) {
        planYmt.clear();
        refuse(QStringLiteral("The connection to the Zorvi database was lost while the month %1 was being published, "
                              "and another copy of Zorvix has changed the month since.\nThe plan may have been "
                              "published: please check the month in the main window.")
                   .arg(monthName(month)));
        if (App21Popup()) App22Listbox();
        return;
    }
    switch (refusal) {
        case Refusal::Published:
            // The grid shows the month as it is now: published.
            planYmt.clear();
            refuse(QStringLiteral("The month %1 is published already.").arg(monthName(month)));
            if (App21Popup()) App22Listbox();
            return;
        case Refusal::MonthGone:
            // No copy lists the month any more (another copy's import replaced the months): the months there are
            // are listed anew, and the grid shows the one the pop-up then names.
            planYmt.clear();
            refuse(
                QStringLiteral("The month %1 does not exist any more: nothing was published.").arg(monthName(month)));
            if (App21Popup()) App22Listbox();
            return;
        case Refusal::OperatorsGone:
            // The grid is loaded again with the operators as they are stored: the planner can run on them.
            planYmt.clear();
            refuse(QStringLiteral("Since the plan was computed, these operators were deleted or are no longer listed "
                                  "in the grid: %1.\nNothing was published: run the planner again on the operators "
                                  "as they are stored now.")
                       .arg(gone.join(QStringLiteral(", "))));
            if (App21Popup()) App22Listbox();
            return;
        case Refusal::Changed:
            // The grid is loaded again with the stored wishes: the planner can run on them.
            planYmt.clear();
            refuse(QStringLiteral("Since the plan was computed, these changed: %1.\nNothing was published: run the "
                                  "planner again on the wishes as they are stored now.")
                       .arg(changed.join(QStringLiteral(", "))));
            if (App21Popup()) App22Listbox();
            return;
        case Refusal::None:
            break;
    }
    if (!stored.committed()) {
        // Nothing stored: the plan stays, and "Save" can be pressed again.
        reportTx(stored);
        return;
    }

    // The plan is stored: it cannot be published again; a new run enables "Save" again.
    planYmt.clear();
    if (window) window->PushSave->setEnabled(false);
    if (App21Popup()) App22Listbox();
}
