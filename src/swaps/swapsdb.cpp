#include "swaps/swapsdb.h"

#include <QMap>
#include <functional>
#include <map>

#include "core/app.h"
#include "core/operatorrecords.h"

namespace swapsdb {

namespace {

const QString kYes = QStringLiteral("Y");

QString field(const RecordSet& rs, const char* column) { return rs.field(QString::fromLatin1(column)); }

// A select in the body of a transaction: false on a database error, which the body hands to Transaction::fail.
bool selectIn(RecordSet& rs, const QString& sql) {
    App* a = app();
    rs = a->zorviDB.select(sql);
    return a->zorviDB.errorCode() == 0;
}

Operator operatorOf(const RecordSet& rs) {
    App* a = app();
    return {field(rs, "ZorviID"), a->convertEncodeUTF8(a->setSQLin(field(rs, "ZorviName"))),
            a->setSQLin(field(rs, "ZorviEmail")), swaprules::listedStatus(a->setSQLin(field(rs, "ZorviData")))};
}

// The operator record of an ID, in the body of a transaction; false on a database error.
bool lookUpOperator(const QString& id, std::optional<Operator>& found) {
    App* a = app();
    found.reset();
    if (!selectIn(a->rso, QStringLiteral("SELECT * FROM ZorviOperatorTable WHERE ZorviID = ") + a->q(id)))
        return false;
    if (!a->rso.eof()) found = operatorOf(a->rso);
    return true;
}

// Whether the operator record of an ID exists with a status the grid lists, in the body of a transaction. The read
// locks the record: another copy's delete or change of status waits until this transaction has ended. False on a
// database error.
bool readListed(const QString& id, bool& listed) {
    const std::optional<operatorrecords::OperatorRecord> record = operatorrecords::lockOperator(app()->zorviDB, id);
    listed = record == operatorrecords::OperatorRecord::Listed;
    return record.has_value();
}

QString requestsLockName() { return QStringLiteral("zorvix.requests"); }

// The name of a change as TxRetry::change takes it: the same for the same change tried again.
QString changeName(const QStringList& parts) { return QStringLiteral("swaps ") + parts.join(QLatin1Char(' ')); }

// What the try of a change had stored when it sent its COMMIT, kept while that COMMIT's outcome is unknown: the rows
// that a lost COMMIT may have changed are changed by other copies too, and only this tells the next try of the same
// change its own result from theirs.
struct CommitSent {
    Answer answer = Answer::Done;         // an answer: Done, or Removed (deleted as one nobody can grant)
    std::optional<QString> requesterRow;  // a withdrawal: the requester's row of the month as it read it
};
// By the database and the change's name, as the transaction guard remembers a change whose outcome is unknown.
std::map<QString, CommitSent>& commitsSent() {
    static std::map<QString, CommitSent> sent;
    return sent;
}
QString commitKey(const Database& db, const QString& change) { return db.place() + QLatin1Char('\n') + change; }
// Kept only while the outcome of its COMMIT is unknown.
void settle(const QString& key, const TxResult& result) {
    if (!result.commitUnknown) commitsSent().erase(key);
}

// The row of an operator in the month (the first one), read with a shared lock in the body of a transaction; false on
// a database error.
bool lockRow(const QString& month, const QString& id, std::optional<QString>& row) {
    App* a = app();
    row.reset();
    if (!selectIn(a->rss, QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + a->q(month) +
                              QStringLiteral(" AND ZorviID = ") + a->q(id) + QStringLiteral(" LOCK IN SHARE MODE")))
        return false;
    if (!a->rss.eof()) row = a->setSQLin(field(a->rss, "ZorviBidding"));
    return true;
}

QList<StoredRequest> requestsIn(RecordSet& rs) {
    QList<StoredRequest> list;
    for (; !rs.eof(); rs.next())
        list << StoredRequest{field(rs, "ZorviID1"), field(rs, "ZorviID2"), field(rs, "ZorviYearMonth"),
                              field(rs, "ZorviDay1"), field(rs, "ZorviDay2")};
    return list;
}

// Reads on one consistent snapshot through the transaction guard. False when they did not end: a server that
// could not be reached again has been reported with the plain message, a database error with the fatal one.
bool readSnapshot(const std::function<TxStep(Transaction&)>& reads) {
    App* a = app();
    return !a->reportRead(runSnapshot(a->zorviDB, reads));
}

// The switching rows that the condition and order pick, with the user's bidding strings of their months (decoded;
// the first row of a month counts; a month without his row has no entry), read in the body of a transaction into
// rsw and rss.
struct RequestsAndOwnDays {
    QList<StoredRequest> requests;
    QMap<QString, QString> own;
    bool offered(const StoredRequest& r, const QString& userid) const {
        const auto row = own.constFind(r.month);
        return swaprules::offeredTo(r.requester, r.addressee, r.day1,
                                    row == own.cend() ? std::nullopt : std::optional<QString>(*row), userid,
                                    app()->idsTellCase);
    }
};
TxStep readRequests(Transaction& tx, const QString& conditionAndOrder, const QString& userid, const QString& failure,
                    RequestsAndOwnDays& out) {
    App* a = app();
    out = {};
    if (!selectIn(a->rsw, QStringLiteral("SELECT * FROM ZorviSwitchingTable ") + conditionAndOrder))
        return tx.fail(failure);
    out.requests = requestsIn(a->rsw);
    if (!selectIn(a->rss,
                  QStringLiteral("SELECT ZorviYearMonth, ZorviBidding FROM ZorviScheduleTable WHERE ZorviID = ") +
                      a->q(userid)))
        return tx.fail(QStringLiteral("Error looking up Zorvi Schedule data."));
    for (; !a->rss.eof(); a->rss.next()) {
        const QString month = field(a->rss, "ZorviYearMonth");
        if (!out.own.contains(month)) out.own.insert(month, a->setSQLin(field(a->rss, "ZorviBidding")));
    }
    return TxStep::Commit;
}

}  // namespace

std::optional<QStringList> publishedMonths() {
    App* a = app();
    QStringList months;
    if (!readSnapshot([&](Transaction& tx) {
            months.clear();
            if (!selectIn(a->rsp,
                          QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviPublished = ") + a->q(kYes)))
                return tx.fail(QStringLiteral("Error looking up Zorvi Period data."));
            for (; !a->rsp.eof(); a->rsp.next()) months << field(a->rsp, "ZorviYearMonth");
            return TxStep::Commit;
        }))
        return std::nullopt;
    return months;
}

std::optional<QString> ownBidding(const QString& month, const QString& userid) {
    App* a = app();
    QString bidding;
    if (!readSnapshot([&](Transaction& tx) {
            if (!selectIn(a->rss, QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") +
                                      a->q(month) + QStringLiteral(" and ZorviID = ") + a->q(userid)))
                return tx.fail(QStringLiteral("Error looking up Zorvi Schedule data."));
            bidding = a->rss.eof() ? QString() : a->setSQLin(field(a->rss, "ZorviBidding"));
            return TxStep::Commit;
        }))
        return std::nullopt;
    return bidding;
}

std::optional<QList<Operator>> colleagues(const QString& month, const QString& userid) {
    App* a = app();
    QList<Operator> list;
    if (!readSnapshot([&](Transaction& tx) {
            list.clear();
            if (!selectIn(a->rss, QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") +
                                      a->q(month) + QStringLiteral(" and ZorviID <> ") + a->q(userid)))
                return tx.fail(QStringLiteral("Error looking up Zorvi Schedule data."));
            QStringList ids;
            for (; !a->rss.eof(); a->rss.next()) ids << field(a->rss, "ZorviID");
            for (const QString& id : ids) {
                std::optional<Operator> op;
                if (!lookUpOperator(id, op)) return tx.fail(QStringLiteral("Error looking up Zorvi Operator 2 data."));
                if (op && op->listed) list << *op;
            }
            return TxStep::Commit;
        }))
        return std::nullopt;
    return list;
}

LookUp partnerOn(const QString& month, const QString& userid, int day) {
    App* a = app();
    LookUp partner;
    partner.read = readSnapshot([&](Transaction& tx) {
        partner.found.reset();
        if (!selectIn(a->rss, QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + a->q(month)))
            return tx.fail(QStringLiteral("Error looking up Zorvi Schedule data."));
        struct Row {
            QString id, bidding;
        };
        QList<Row> rows;
        for (; !a->rss.eof(); a->rss.next()) rows << Row{field(a->rss, "ZorviID"), field(a->rss, "ZorviBidding")};
        for (const Row& row : rows) {
            if (a->sameOperatorId(row.id, userid)) continue;
            const QString bidding = a->setSQLin(row.bidding);
            if (day < 1 || day > bidding.size() || !swaprules::isPlanMark(bidding.at(day - 1))) continue;
            if (!lookUpOperator(row.id, partner.found))
                return tx.fail(QStringLiteral("Error looking up Zorvi Operator data."));
            if (partner.found && partner.found->listed) {
                partner.found->id = row.id;  // the ID as the schedule row holds it
                break;
            }
            partner.found.reset();
        }
        return TxStep::Commit;
    });
    return partner;
}

LookUp operatorById(const QString& id) {
    LookUp op;
    op.read = readSnapshot([&](Transaction& tx) {
        return lookUpOperator(id, op.found) ? TxStep::Commit
                                            : tx.fail(QStringLiteral("Error looking up Zorvi Operator data."));
    });
    return op;
}

Sent sendRequest(const QString& code, const QString& month, const QString& userid, const QString& addressee,
                 const QString& day1, const QString& day2) {
    App* a = app();
    Database& db = a->zorviDB;
    const bool withdraw = swaprules::sameCode(code, QStringLiteral("RA"));
    const QString checking = QStringLiteral("Error checking Zorvi Switching data.");
    const QString inserting = QStringLiteral("Error inserting record into Zorvi Switching table.");
    const QString deleting = QStringLiteral("Error deleting Zorvi Switching request.");
    TxRetry retry;
    retry.change = changeName({code.toUpper(), month, userid, addressee, day1, day2});
    const QString sentKey = commitKey(db, retry.change);
    // The duplicate check finds no row when there is none: a locking read then locks only a gap, which does not
    // keep another copy from passing the same check. The named lock serialises check and insert between copies.
    NamedLock requests(db);
    Sent sent = Sent::Stored;
    const QString sameRequest = QStringLiteral("SELECT * FROM ZorviSwitchingTable WHERE ZorviYearMonth = ") +
                                a->q(month) + QStringLiteral(" AND ZorviID1 = ") + a->q(userid) +
                                QStringLiteral(" AND ZorviDay1 = ") + a->q(day1) + QStringLiteral(" AND ZorviDay2 = ") +
                                a->q(day2) + QStringLiteral(" FOR UPDATE");
    const TxResult result = runTransaction(
        db,
        [&](Transaction& tx) {
            sent = Sent::Stored;
            if (withdraw) {
                tx.setCommitFailure(deleting);
                if (!db.execute(QStringLiteral("DELETE FROM ZorviSwitchingTable WHERE ZorviID1 = ") + a->q(userid) +
                                QStringLiteral(" AND ZorviYearMonth = ") + a->q(month) +
                                QStringLiteral(" AND ZorviDay1 = ") + a->q(day1) +
                                QStringLiteral(" AND ZorviDay2 = ") + a->q(day2)))
                    return tx.fail(deleting);
                const bool deleted = db.affectedRows() > 0;
                if (!deleted && !tx.afterLostCommit()) {
                    sent = Sent::NoSuchRequest;
                    return TxStep::Rollback;
                }
                // The user's row of the month: an answer to the request moves his offered day away (and, for a swap,
                // the wanted day to him), a withdrawal leaves both as they are.
                std::optional<QString> own;
                if (!lockRow(month, userid, own)) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
                if (!deleted) {
                    // After a COMMIT lost on its way back the request is gone: withdrawn by the try before, or answered
                    // by another copy since. Only days that no answer moved prove the withdrawal.
                    const auto before = commitsSent().find(sentKey);
                    const bool unmoved = before != commitsSent().end() &&
                                         swaprules::holdsDuty(before->second.requesterRow, day1.toInt()) ==
                                             swaprules::holdsDuty(own, day1.toInt()) &&
                                         swaprules::holdsDuty(before->second.requesterRow, day2.toInt()) ==
                                             swaprules::holdsDuty(own, day2.toInt());
                    sent = unmoved ? Sent::Stored : Sent::Unproven;
                    return TxStep::Rollback;
                }
                commitsSent()[sentKey] = CommitSent{Answer::Done, own};
                return TxStep::Commit;
            }
            tx.setCommitFailure(inserting, QStringLiteral(": "));
            if (!requests.isHeld() && !requests.acquire(requestsLockName(), db.lockWaitSeconds()))
                return tx.fail(checking);
            if (tx.afterLostCommit()) {
                // After a COMMIT lost on its way back, the row the try before stored counts as stored, whatever
                // happened to the month or the operators since. Without it, the checks below may refuse what another
                // copy changed since (an answer that deleted the stored request): that refusal cannot tell whether the
                // try before was stored.
                a->rsw = db.select(QStringLiteral("SELECT * FROM ZorviSwitchingTable WHERE ZorviYearMonth = ") +
                                   a->q(month) + QStringLiteral(" AND ZorviID1 = ") + a->q(userid) +
                                   QStringLiteral(" AND ZorviID2 = ") + a->q(addressee) +
                                   QStringLiteral(" AND ZorviDay1 = ") + a->q(day1) +
                                   QStringLiteral(" AND ZorviDay2 = ") + a->q(day2) + QStringLiteral(" FOR UPDATE"));
                if (db.errorCode() != 0) return tx.fail(checking);
                if (!a->rsw.eof()) return TxStep::Rollback;
            }
            // What the request is for must still exist: the month's record, and the operator record (with a listed
            // status) of the user and of the partner he asks. The shared locks keep them until the request is stored.
            a->rsp = db.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                               a->q(month) + QStringLiteral(" LOCK IN SHARE MODE"));
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
            if (a->rsp.eof()) {
                sent = Sent::MonthGone;
                return TxStep::Rollback;
            }
            // Only a request that can be granted is stored: the month is published and the own day is a duty day.
            bool published = false;
            for (; !a->rsp.eof(); a->rsp.next())
                if (swaprules::sameCode(field(a->rsp, "ZorviPublished"), kYes)) published = true;
            bool listed = false;
            if (!readListed(userid, listed)) return tx.fail(QStringLiteral("Error looking up Zorvi Operator data."));
            if (!listed) {
                sent = Sent::OwnGone;
                return TxStep::Rollback;
            }
            if (addressee != swaprules::anyone()) {
                if (!readListed(addressee, listed))
                    return tx.fail(QStringLiteral("Error looking up Zorvi Operator data."));
                if (!listed) {
                    sent = Sent::PartnerGone;
                    return TxStep::Rollback;
                }
            }
            std::optional<QString> own;
            if (!lockRow(month, userid, own)) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            const int day = day1.toInt();
            const int daysInMonth = static_cast<int>(a->getDaysofMonth(month));
            if (!published || day < 1 || day > daysInMonth || !swaprules::holdsDuty(own, day)) {
                sent = Sent::NotValid;
                return TxStep::Rollback;
            }
            if (addressee != swaprules::anyone()) {
                // A swap asks the one who holds the wanted day: the partner's row, read under a lock that keeps
                // another copy's answer or publish from moving the day until the request is stored.
                const int wanted = day2.toInt();
                if (wanted < 1 || wanted > daysInMonth || wanted == day) {
                    sent = Sent::NotValid;
                    return TxStep::Rollback;
                }
                if (swaprules::holdsDuty(own, wanted)) {
                    sent = Sent::OwnOnWantedDay;
                    return TxStep::Rollback;
                }
                std::optional<QString> partner;
                if (!lockRow(month, addressee, partner))
                    return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
                if (!swaprules::holdsDuty(partner, wanted)) {
                    sent = Sent::PartnerOffDay;
                    return TxStep::Rollback;
                }
            }
            a->rsw = db.select(sameRequest);
            if (db.errorCode() != 0) return tx.fail(checking);
            if (!a->rsw.eof()) {
                sent = Sent::Duplicate;
                return TxStep::Rollback;
            }
            if (!db.execute(QStringLiteral("INSERT INTO ZorviSwitchingTable SET ZorviYearMonth = ") + a->q(month) +
                            QStringLiteral(", ZorviID1 = ") + a->q(userid) + QStringLiteral(", ZorviID2 = ") +
                            a->q(addressee) + QStringLiteral(", ZorviDay1 = ") + a->q(day1) +
                            QStringLiteral(", ZorviDay2 = ") + a->q(day2)))
                return tx.fail(inserting, QStringLiteral(": "));
            return TxStep::Commit;
        },
        retry);
    requests.release();
    settle(sentKey, result);
    if (a->reportTx(result)) return Sent::Busy;
    // A refusal in a try after a lost COMMIT may be the first try's own result, changed since by another copy.
    if (result.afterLostCommit && sent != Sent::Stored) return Sent::Unproven;
    return sent;
}

std::optional<QList<StoredRequest>> requestsFor(const QString& userid, const std::optional<QString>& month) {
    RequestsAndOwnDays read;
    const QString which =
        month ? QStringLiteral("WHERE ZorviYearMonth = ") + app()->q(*month) + QStringLiteral(" ORDER BY ZorviDay1")
              : QString();
    if (!readSnapshot([&](Transaction& tx) {
            return readRequests(tx, which, userid, QStringLiteral("Error looking up Zorvi Switching data."), read);
        }))
        return std::nullopt;
    QList<StoredRequest> list;
    for (const StoredRequest& r : read.requests)
        if (read.offered(r, userid)) list << r;
    return list;
}

std::optional<QStringList> monthsWithRequestsFor(const QString& userid) {
    RequestsAndOwnDays read;
    if (!readSnapshot([&](Transaction& tx) {
            return readRequests(tx, QStringLiteral("ORDER BY ZorviYearMonth"), userid,
                                QStringLiteral("Error looking up Zorvi Switching data."), read);
        }))
        return std::nullopt;
    QStringList months;
    for (const StoredRequest& r : read.requests) {
        // The user's own give-aways let their month appear too.
        const bool ownGiveAway = app()->sameOperatorId(r.requester, userid) && r.addressee == swaprules::anyone();
        if ((ownGiveAway || read.offered(r, userid)) && (months.isEmpty() || months.last() != r.month))
            months << r.month;
    }
    return months;
}

Answer answerRequest(bool swap, const QString& month, const swaprules::RequestKey& key, const QString& userid) {
    App* a = app();
    Database& db = a->zorviDB;
    if (!swaprules::waitsFor(key.requester, key.addressee, userid, a->idsTellCase)) return Answer::NoLongerValid;
    // A swap is agreed to by its addressee; a give-away (to "--") is taken over.
    if (swap == (key.addressee == swaprules::anyone())) return Answer::NoLongerValid;
    const QString updating = QStringLiteral("Error updating Zorvi Schedule table.");
    TxRetry retry;
    retry.change = changeName({swap ? QStringLiteral("CB") : QStringLiteral("CU"), month, key.requester, key.addressee,
                               key.day1, key.day2, userid});
    const QString sentKey = commitKey(db, retry.change);
    Answer answer = Answer::NoLongerValid;
    const TxResult result = runTransaction(db, [&](Transaction& tx) {
        answer = Answer::NoLongerValid;
        tx.setCommitFailure(updating);
        // The request first: of two copies answering it, only the one whose delete removes the row goes on.
        if (!db.execute(QStringLiteral("DELETE FROM ZorviSwitchingTable WHERE ZorviYearMonth = ") + a->q(month) +
                        QStringLiteral(" AND ZorviID1 = ") + a->q(key.requester) + QStringLiteral(" AND ZorviID2 = ") +
                        a->q(key.addressee) + QStringLiteral(" AND ZorviDay1 = ") + a->q(key.day1) +
                        QStringLiteral(" AND ZorviDay2 = ") + a->q(key.day2)))
            return tx.fail(QStringLiteral("Error deleting Zorvi Switching table."));
        if (db.affectedRows() == 0) {
            if (!tx.afterLostCommit()) return TxStep::Rollback;
            // After a COMMIT lost on its way back the request is gone: deleted by the try before, or answered or
            // withdrawn in another copy since. A deletion of a request nobody could grant is told as that deletion;
            // an answer counts as stored only when both rows show the days moved.
            const auto before = commitsSent().find(sentKey);
            if (before == commitsSent().end()) {
                answer = Answer::Unproven;
                return TxStep::Rollback;
            }
            if (before->second.answer == Answer::Removed) {
                answer = Answer::Removed;
                return TxStep::Rollback;
            }
            std::optional<QString> requester, answerer;
            if (!lockRow(month, key.requester, requester) || !lockRow(month, userid, answerer))
                return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
            answer = swaprules::dutyMoved(swap, requester, answerer, key.day1.toInt(), key.day2.toInt())
                         ? Answer::Done
                         : Answer::Unproven;
            return TxStep::Rollback;
        }

        a->rsp = db.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + a->q(month) +
                           QStringLiteral(" FOR UPDATE"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        swaprules::GrantCase c;
        c.swap = swap;
        for (; !a->rsp.eof(); a->rsp.next())
            if (swaprules::sameCode(field(a->rsp, "ZorviPublished"), kYes)) c.published = true;

        a->rss = db.select(QStringLiteral("SELECT * FROM ZorviScheduleTable WHERE ZorviYearMonth = ") + a->q(month) +
                           QStringLiteral(" AND (ZorviID = ") + a->q(key.requester) +
                           QStringLiteral(" OR ZorviID = ") + a->q(userid) + QStringLiteral(") FOR UPDATE"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Schedule data."));
        for (; !a->rss.eof(); a->rss.next()) {
            const QString id = field(a->rss, "ZorviID");
            const QString bidding = a->setSQLin(field(a->rss, "ZorviBidding"));
            if (!c.requester && a->sameOperatorId(id, key.requester)) c.requester = bidding;
            if (!c.answerer && a->sameOperatorId(id, userid)) c.answerer = bidding;
        }
        // The operators the answer moves a day for, the answerer first: each must still have a record with a status
        // the grid lists. The shared locks keep the records until the answer is stored.
        a->rso = db.select(QStringLiteral("SELECT ZorviID, ZorviData FROM ZorviOperatorTable WHERE ZorviID = ") +
                           a->q(key.requester) + QStringLiteral(" OR ZorviID = ") + a->q(key.addressee) +
                           QStringLiteral(" OR ZorviID = ") + a->q(userid) + QStringLiteral(" LOCK IN SHARE MODE"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error looking up Zorvi Operator data."));
        bool answererListed = false;
        for (; !a->rso.eof(); a->rso.next()) {
            const QString id = field(a->rso, "ZorviID");
            if (!swaprules::listedStatus(a->setSQLin(field(a->rso, "ZorviData")))) continue;
            if (a->sameOperatorId(id, key.requester)) c.requesterKnown = true;
            if (a->sameOperatorId(id, key.addressee)) c.addresseeKnown = true;
            if (a->sameOperatorId(id, userid)) answererListed = true;
        }
        if (!answererListed) {
            answer = Answer::AnswererGone;
            return TxStep::Rollback;  // nothing is stored for an operator whom no copy lists
        }
        c.d1 = key.day1.toInt();
        c.d2 = key.day2.toInt();
        c.daysInMonth = static_cast<int>(a->getDaysofMonth(month));
        switch (swaprules::grant(c)) {
            case swaprules::Grant::Never:
                // Nobody can ever take it: it goes, with the refusal.
                tx.setCommitFailure(QStringLiteral("Error deleting Zorvi Switching table."));
                answer = Answer::Removed;
                commitsSent()[sentKey] = CommitSent{Answer::Removed, std::nullopt};
                return TxStep::Commit;
            case swaprules::Grant::TakerOnDuty:
                answer = Answer::TakerOnDuty;
                return TxStep::Rollback;  // the give-away stays for the others
            case swaprules::Grant::TakerWithoutRow:
                answer = Answer::TakerWithoutRow;
                return TxStep::Rollback;  // the give-away stays for the others
            case swaprules::Grant::Yes:
                break;
        }
        const swaprules::Answered moved =
            *swaprules::moveDuty(swap, *c.requester, *c.answerer, c.d1, c.d2, c.daysInMonth);
        for (const auto& [id, bidding] : {std::pair{key.requester, moved.requester}, std::pair{userid, moved.answerer}}) {
            if (!db.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") +
                            a->q(a->setSQLout(bidding)) + QStringLiteral(" WHERE ZorviID = ") + a->q(id) +
                            QStringLiteral(" AND ZorviYearMonth = ") + a->q(month)))
                return tx.fail(updating);
        }
        answer = Answer::Done;
        commitsSent()[sentKey] = CommitSent{Answer::Done, std::nullopt};
        return TxStep::Commit;
    }, retry);
    settle(sentKey, result);
    // An answer whose outcome is unknown (a COMMIT sent and not answered) is Disconnected whatever ended its tries:
    // the window keeps it, so that the next press of the same answer learns what was stored.
    if (a->reportTx(result))
        return result.end == TxEnd::Disconnected || result.commitUnknown ? Answer::Disconnected : Answer::Busy;
    return answer;
}

std::optional<QList<StoredRequest>> requestsBy(const QString& userid) {
    App* a = app();
    QList<StoredRequest> list;
    if (!readSnapshot([&](Transaction& tx) {
            if (!selectIn(a->rsw, QStringLiteral("SELECT * FROM ZorviSwitchingTable WHERE ZorviID1 = ") + a->q(userid) +
                                      QStringLiteral(" ORDER BY ZorviYearMonth, ZorviDay1, ZorviDay2")))
                return tx.fail(QStringLiteral("Error looking up Zorvi Switching data."));
            list = requestsIn(a->rsw);
            return TxStep::Commit;
        }))
        return std::nullopt;
    return list;
}

Remaining remainingRequest(const QString& userid, const QString& excludedRequester, const QString& excludedDay1) {
    RequestsAndOwnDays read;
    if (!readSnapshot([&](Transaction& tx) {
            return readRequests(tx, QString(), userid, QStringLiteral("Error checking all Zorvi Switching table."),
                                read);
        }))
        return Remaining::NotRead;
    if (read.requests.isEmpty()) return Remaining::NoRows;
    for (const StoredRequest& r : read.requests) {
        if (read.offered(r, userid) && !app()->sameOperatorId(r.requester, excludedRequester) && r.day1 != excludedDay1)
            return Remaining::Found;
    }
    return Remaining::NoneForUser;
}

}  // namespace swapsdb
