#include "periods/periodsdb.h"

#include <QList>
#include <functional>
#include <utility>

#include "core/app.h"
#include "periods/specialsrules.h"

namespace periodsdb {

namespace {

const QString kPeriodUpdate = QStringLiteral("Error updating Zorvi Period table.");

struct PeriodRecord {
    bool found = false;
    bool published = false;
    QString specials;  // decoded
};

// The month's period record, read with a lock inside the open transaction; false when the read failed.
bool readLocked(const QString& month, PeriodRecord& r) {
    App* a = app();
    r = {};
    a->rsp = a->zorviDB.select(QStringLiteral("SELECT ZorviPublished, ZorviSpecials FROM ZorviPeriodTable WHERE "
                                              "ZorviYearMonth = ") +
                               a->q(month) + QStringLiteral(" FOR UPDATE"));
    if (a->zorviDB.errorCode() != 0) return false;
    if (a->rsp.eof()) return true;
    r.found = true;
    r.published = a->rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    r.specials = a->setSQLin(a->rsp.field(QStringLiteral("ZorviSpecials")));
    return true;
}

// Changes the month's list under the record's lock. newList(groups, change, afterLostCommit) gives the new list
// from the stored groups, or sets change.result to refuse; a try after a lost COMMIT that finds the list as its
// change leaves it is done without writing.
template <typename NewList>
SpecialsChange changeSpecials(const QString& month, const QString& name, const QString& what, NewList newList) {
    App* a = app();
    SpecialsChange change;
    TxRetry retry;
    retry.change = name;
    const TxResult result = runTransaction(
        a->zorviDB,
        [&](Transaction& tx) {
            change = SpecialsChange{};
            tx.setCommitFailure(what);
            PeriodRecord r;
            if (!readLocked(month, r)) return tx.fail(QStringLiteral("Error getting Zorvi Period specials."));
            if (!r.found) return TxStep::Rollback;
            if (r.published) {
                change.result = SpecialsChange::Published;
                return TxStep::Rollback;
            }
            const QStringList groups = specials::storedGroups(r.specials);
            change.result = SpecialsChange::Stored;
            change.list = newList(groups, change, tx.afterLostCommit());
            if (change.result != SpecialsChange::Stored) return TxStep::Rollback;
            if (tx.afterLostCommit() && change.list == r.specials)
                return TxStep::Rollback;  // stored by the lost COMMIT
            if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviSpecials = ") +
                                    a->q(a->setSQLout(change.list)) + QStringLiteral(" WHERE ZorviYearMonth = ") +
                                    a->q(month)))
                return tx.fail(what);
            return TxStep::Commit;
        },
        retry);
    // A COMMIT whose answer was lost and not learnt afterwards is reported as perhaps stored (App::reportTx).
    if (a->reportTx(result))
        change = SpecialsChange{
            result.end == TxEnd::Disconnected ? SpecialsChange::Unreached : SpecialsChange::Busy, {}, false};
    return change;
}

}  // namespace

SpecialsChange addSpecial(const QString& month, int day, QChar letter) {
    // Only the groups of days the month has count toward the ten; adding drops the others.
    const int days = specials::daysOfMonth(month);
    return changeSpecials(
        month, QStringLiteral("specials add %1 %2%3").arg(month, specials::dayText(day), QString(letter)),
        QStringLiteral("Error adding specials updating in Zorvi Period table."),
        [&](const QStringList& groups, SpecialsChange& change, bool afterLostCommit) {
            const QString stored = groups.join(QString());
            if (afterLostCommit && specials::added(groups, day, letter, days) == stored) {
                // The day with its letter is listed, the list as adding leaves it: the lost COMMIT stored it. It
                // was the tenth when the list holds nine other days.
                const qsizetype others =
                    specials::shows(specials::storedGroups(specials::removed(groups, day)), days).size();
                change.tenth = specials::limitFor(others) == specials::Limit::Tenth;
                return stored;
            }
            switch (specials::limitFor(specials::shows(groups, days).size())) {
                case specials::Limit::Full:
                    change.result = SpecialsChange::Full;
                    return QString();
                case specials::Limit::Tenth:
                    change.tenth = true;
                    break;
                case specials::Limit::Free:
                    break;
            }
            return specials::added(groups, day, letter, days);
        });
}

SpecialsChange removeSpecial(const QString& month, int day) {
    // A day no longer listed gives the list as it is: whether the lost COMMIT or another copy removed it, it is
    // removed.
    return changeSpecials(
        month, QStringLiteral("specials remove %1 %2").arg(month, specials::dayText(day)),
        QStringLiteral("Error removing specials updating in Zorvi Period table."),
        [&](const QStringList& groups, SpecialsChange&, bool) { return specials::removed(groups, day); });
}

namespace {
// Sets the month's published flag inside the open transaction.
TxStep setPublished(Transaction& tx, const QString& month, const QString& flag) {
    App* a = app();
    tx.setCommitFailure(kPeriodUpdate);
    if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = ") + a->q(flag) +
                            QStringLiteral(" WHERE ZorviYearMonth = ") + a->q(month)))
        return tx.fail(kPeriodUpdate);
    return TxStep::Commit;
}

// Runs a change of the published flag under its name. The body reads the record under lock (refusing sets the
// outcome) and returns TxStep::Rollback for a record that is gone or not in the state the change starts from. A
// try after a lost COMMIT that finds the month in the state the change brings about counts it as done.
FlagChange flagChange(const QString& month, const QString& name, bool published,
                      const std::function<TxStep(Transaction&)>& change) {
    FlagChange outcome = FlagChange::Done;
    TxRetry retry;
    retry.change = name + QLatin1Char(' ') + month;
    const TxResult result = runTransaction(
        app()->zorviDB,
        [&](Transaction& tx) {
            outcome = FlagChange::Done;
            PeriodRecord r;
            if (!readLocked(month, r)) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
            if (!r.found) {
                outcome = FlagChange::NoRecord;
                return TxStep::Rollback;
            }
            if (r.published == published) {
                // Already as the change leaves it: its own lost COMMIT, else another copy.
                if (!tx.afterLostCommit()) outcome = FlagChange::NotInThatState;
                return TxStep::Rollback;
            }
            return change(tx);
        },
        retry);
    // A COMMIT whose answer was lost and not learnt afterwards is reported as perhaps stored (App::reportTx).
    if (app()->reportTx(result)) return FlagChange::Busy;
    return outcome;
}
}  // namespace

FlagChange fixMonth(const QString& month) {
    return flagChange(month, QStringLiteral("period fix"), true,
                      [&](Transaction& tx) { return setPublished(tx, month, QStringLiteral("Y")); });
}

FlagChange unfixMonth(const QString& month) {
    App* a = app();
    return flagChange(month, QStringLiteral("period unfix"), false, [&](Transaction& tx) {
        // The month's rows are locked too, so that no row saved meanwhile is overwritten by its older text.
        a->rss = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") +
                                   a->q(month) + QStringLiteral(" ORDER BY ZorviID FOR UPDATE"));
        if (a->zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
        struct Row {
            QString id, stored, bidding;  // the ID and the text as stored, the bidding string without plan marks
        };
        QList<Row> rows;
        for (; !a->rss.eof(); a->rss.next()) {
            const QString stored = a->rss.field(QStringLiteral("ZorviBidding"));
            rows.append({a->rss.field(QStringLiteral("ZorviID")), stored,
                         specials::withoutPlanMarks(a->setSQLin(stored))});
        }
        for (const Row& row : rows) {
            // Each row from its own text: the table has no key, and an operator can have two rows of a month (an
            // imported file can bring them), so a row is found by its stored text, one row at a time. Written as
            // plain text: a "/" stored as its escape comes back as the plain character, which decodes the same.
            if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") +
                                    a->q(row.bidding) + QStringLiteral(" WHERE ZorviYearMonth = ") + a->q(month) +
                                    QStringLiteral(" AND ZorviID = ") + a->q(row.id) +
                                    QStringLiteral(" AND BINARY ZorviBidding = ") + a->q(row.stored) +
                                    QStringLiteral(" LIMIT 1")))
                return tx.fail(QStringLiteral("Error updating Zorvi Schedule table."));
        }
        return setPublished(tx, month, QStringLiteral("N"));
    });
}

}  // namespace periodsdb
