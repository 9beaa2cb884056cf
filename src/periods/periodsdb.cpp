#include "periods/periodsdb.h"

#include <QList>
#include <utility>

#include "core/app.h"
#include "periods/specialsrules.h"

namespace periodsdb {

namespace {

const QString kPeriodUpdate = QStringLiteral("Error updating Zorvi Period table.");

// Rolls the change back, then reports the failure that led to it (fatal: the program ends).
void failed(Transaction& tx, const QString& what) {
    tx.rollback();
    app()->dbFatal(what);
}

struct PeriodRecord {
    bool found = false;
    bool published = false;
    QString specials;  // decoded
};

// The month's period record, read with a lock inside the open transaction.
PeriodRecord lockedRecord(Transaction& tx, const QString& month, const QString& readError) {
    App* a = app();
    a->rsp = a->zorviDB.select(QStringLiteral("SELECT ZorviPublished, ZorviSpecials FROM ZorviPeriodTable WHERE "
                                              "ZorviYearMonth = ") +
                               a->q(month) + QStringLiteral(" FOR UPDATE"));
    PeriodRecord r;
    if (a->zorviDB.errorCode() != 0) {
        failed(tx, readError);
        return r;
    }
    if (a->rsp.eof()) return r;
    r.found = true;
    r.published = a->rsp.field(QStringLiteral("ZorviPublished")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    r.specials = a->setSQLin(a->rsp.field(QStringLiteral("ZorviSpecials")));
    return r;
}

template <typename NewList>
SpecialsChange changeSpecials(const QString& month, const QString& what, NewList newList) {
    App* a = app();
    Transaction tx(a->zorviDB);
    SpecialsChange change;
    if (!tx.begin()) {
        failed(tx, what);
        return change;
    }
    const PeriodRecord r = lockedRecord(tx, month, QStringLiteral("Error getting Zorvi Period specials."));
    if (!r.found) {
        change.result = SpecialsChange::NoRecord;
        return change;
    }
    if (r.published) {
        change.result = SpecialsChange::Published;
        return change;
    }
    const QStringList groups = specials::storedGroups(r.specials);
    change.result = SpecialsChange::Stored;
    change.list = newList(groups, change);
    if (change.result != SpecialsChange::Stored) return change;
    if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviSpecials = ") +
                            a->q(a->setSQLout(change.list)) + QStringLiteral(" WHERE ZorviYearMonth = ") +
                            a->q(month))) {
        failed(tx, what);
        change.result = SpecialsChange::NoRecord;
        return change;
    }
    if (!tx.commit()) {
        a->dbFatal(what);
        change.result = SpecialsChange::NoRecord;
    }
    return change;
}

}  // namespace

SpecialsChange addSpecial(const QString& month, int day, QChar letter) {
    return changeSpecials(month, QStringLiteral("Error adding specials updating in Zorvi Period table."),
                          [&](const QStringList& groups, SpecialsChange& change) {
                              switch (specials::limitFor(groups.size())) {
                                  case specials::Limit::Full:
                                      change.result = SpecialsChange::Full;
                                      return QString();
                                  case specials::Limit::Tenth:
                                      change.tenth = true;
                                      break;
                                  case specials::Limit::Free:
                                      break;
                              }
                              return specials::added(groups, day, letter);
                          });
}

SpecialsChange removeSpecial(const QString& month, int day) {
    return changeSpecials(month, QStringLiteral("Error removing specials updating in Zorvi Period table."),
                          [&](const QStringList& groups, SpecialsChange&) { return specials::removed(groups, day); });
}

namespace {
// Sets the month's published flag and commits the transaction; a failure rolls back and is fatal.
FlagChange publishAndCommit(Transaction& tx, const QString& month, const QString& flag) {
    App* a = app();
    if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = ") + a->q(flag) +
                            QStringLiteral(" WHERE ZorviYearMonth = ") + a->q(month))) {
        failed(tx, kPeriodUpdate);
        return FlagChange::NotInThatState;
    }
    if (!tx.commit()) {
        a->dbFatal(kPeriodUpdate);
        return FlagChange::NotInThatState;
    }
    return FlagChange::Done;
}
}  // namespace

FlagChange fixMonth(const QString& month) {
    App* a = app();
    Transaction tx(a->zorviDB);
    if (!tx.begin()) {
        failed(tx, kPeriodUpdate);
        return FlagChange::NotInThatState;
    }
    const PeriodRecord r = lockedRecord(tx, month, QStringLiteral("Error getting Zorvi Period data."));
    if (!r.found || r.published) return FlagChange::NotInThatState;
    return publishAndCommit(tx, month, QStringLiteral("Y"));
}

FlagChange unfixMonth(const QString& month) {
    App* a = app();
    Transaction tx(a->zorviDB);
    if (!tx.begin()) {
        failed(tx, kPeriodUpdate);
        return FlagChange::NotInThatState;
    }
    const PeriodRecord r = lockedRecord(tx, month, QStringLiteral("Error getting Zorvi Period data."));
    if (!r.found || !r.published) return FlagChange::NotInThatState;

    // The month's rows are locked too, so that no row saved meanwhile is overwritten by its older text.
    a->rss = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") +
                               a->q(month) + QStringLiteral(" ORDER BY ZorviID FOR UPDATE"));
    if (a->zorviDB.errorCode() != 0) {
        failed(tx, QStringLiteral("Error getting Zorvi Schedule data."));
        return FlagChange::NotInThatState;
    }
    QList<std::pair<QString, QString>> rows;  // the ID as stored, the bidding string without its plan marks
    for (; !a->rss.eof(); a->rss.next())
        rows.append({a->rss.field(QStringLiteral("ZorviID")),
                     specials::withoutPlanMarks(a->setSQLin(a->rss.field(QStringLiteral("ZorviBidding"))))});
    for (const auto& [id, bidding] : rows) {
        // Written as plain text: a "/" stored as its escape comes back as the plain character, which
        // decodes the same.
        if (!a->zorviDB.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") + a->q(bidding) +
                                QStringLiteral(" WHERE ZorviYearMonth = ") + a->q(month) +
                                QStringLiteral(" AND ZorviID = ") + a->q(id))) {
            failed(tx, QStringLiteral("Error updating Zorvi Schedule table."));
            return FlagChange::NotInThatState;
        }
    }
    return publishAndCommit(tx, month, QStringLiteral("N"));
}

}  // namespace periodsdb
