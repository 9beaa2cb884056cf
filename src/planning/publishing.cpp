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

    // A publish loads the grid again, also when it is refused: input of the own row not stored is asked about
    // first. Stored now, it counts as a change since the plan was computed.
    if (!mayRebuildGrid()) return;

    // Everything below happens in one transaction, with the period record locked: a save of another copy
    // waits for it, and every message comes after the rollback.
    enum class Refusal { None, Published, Changed };
    Refusal refusal = Refusal::None;
    QStringList changed;  // the operators whose wishes changed since the run, and "Spezial-Einsätze"
    const TxResult stored = runTransaction(zorviDB, [&](Transaction& tx) {
        refusal = Refusal::None;
        changed.clear();
        tx.setCommitFailure(QStringLiteral("Error updating Zorvi Period table."));
        // The month may have been published meanwhile, here or by another copy of the program.
        rsp = zorviDB.select(
            QStringLiteral("SELECT ZorviPublished, ZorviSpecials FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
            q(month) + QStringLiteral(" FOR UPDATE"));
        if (zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        bool specialsChanged = false;
        for (; !rsp.eof(); rsp.next()) {
            if (rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
                refusal = Refusal::Published;
                return TxStep::Rollback;
            }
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
                // Of several rows of one operator the first one read is the base of his marks.
                if (found[k] || id.compare(tab[k][0], Qt::CaseInsensitive) != 0) continue;
                bidStrings[k] = setSQLin(rss.field(QStringLiteral("ZorviBidding")));
                found[k] = true;
            }
        }

        // The plan stands only on the wishes it was computed from: those stored when the grid was built.
        for (int k = 1; k <= operators; ++k) {
            const QString planned = k - 1 < planWishes.size() ? planWishes.at(k - 1) : QString();
            if (planner::wishDays(bidStrings[k], days) != planner::wishDays(planned, days))
                changed << (k - 1 < planNames.size() && !planNames.at(k - 1).isEmpty() ? planNames.at(k - 1)
                                                                                        : tab[k][0]);
        }
        if (specialsChanged) changed << QString::fromUtf8("Spezial-Einsätze");
        if (!changed.isEmpty()) {
            refusal = Refusal::Changed;
            return TxStep::Rollback;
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
            if (int k = holder(st[d]); k && found[k] && holder(se[d]) == k)
                setMark(bidStrings[k], d, QStringLiteral("G"));

        for (int k = 1; k <= operators; ++k) {
            if (!found[k]) continue;
            if (!zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") +
                                 q(setSQLout(bidStrings[k])) + QStringLiteral(" WHERE ZorviID = ") + q(tab[k][0]) +
                                 QStringLiteral(" AND ZorviYearMonth = ") + q(month)))
                return tx.fail(QStringLiteral("Error updating Zorvi Schedule table."));
        }
        if (!zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = ") + q(QStringLiteral("Y")) +
                             QStringLiteral(" WHERE ZorviYearMonth = ") + q(month)))
            return tx.fail(QStringLiteral("Error updating Zorvi Period table."));
        return TxStep::Commit;
    });

    switch (refusal) {
        case Refusal::Published:
            // The grid shows the month as it is now: published.
            planYmt.clear();
            refuse(QStringLiteral("The month %1 is published already.").arg(month));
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
