#pragma once
// The duty swaps' statements on the main connection. Reads fill the App's record sets (rsp period, rss
// schedule, rso operator, rsw switching); each change is one transaction that is committed before its
// caller goes on. A database error is fatal (the message names what failed); a server that cannot be reached
// again is a plain message; a change that cannot be made as asked is rolled back and says why through its
// result.

#include <QList>
#include <QString>
#include <optional>

#include "swaps/swaprules.h"

namespace swapsdb {

struct Operator {
    QString id;
    QString name;   // decoded, as the grid shows it
    QString email;  // decoded
    bool listed = true;  // his status is one the grid lists (swaprules::listedStatus)
};

// The reads that fill the swap window run on one consistent snapshot each, through the transaction guard: a lost
// connection is made again and the reads run again. nullopt (or a look-up not read): the server could not be
// reached, and the plain message has been shown. A database error is fatal.
//
// The published months (six digits), in the server's order.
std::optional<QStringList> publishedMonths();
// The user's bidding string of the month, decoded; empty when he has no row.
std::optional<QString> ownBidding(const QString& month, const QString& userid);
// One entry per schedule row of another operator in the month who has an operator record with a listed status, in
// the server's order (an operator with two rows is there twice).
std::optional<QList<Operator>> colleagues(const QString& month, const QString& userid);
// A look-up of one operator: read false when the server could not be reached (reported); else found holds him,
// or nothing when there is none.
struct LookUp {
    bool read = false;
    std::optional<Operator> found;
};
// The swap partner: the first other operator, in the server's order, with a plan mark on the day and an
// operator record with a listed status.
LookUp partnerOn(const QString& month, const QString& userid, int day);
// The operator record of an ID.
LookUp operatorById(const QString& id);

enum class Sent {
    Stored,
    Duplicate,
    NoSuchRequest,
    NotValid,
    MonthGone,
    OwnGone,
    PartnerGone,
    PartnerOffDay,
    OwnOnWantedDay,
    Unproven,
    Busy
};
// Stores a swap ("RT", addressed to the partner) or a give-away ("RV", addressed to "--"), refusing one with
// the same requester, month, own day and wanted day, and one that could not be granted (the month is not
// published, or the own day is no duty day of the user or no day of the month, or a swap's wanted day is no other
// day of the month: NotValid); or withdraws ("RA") every such request of the user. Under the request's lock the
// month's period record, the user's operator record and, for a swap, the partner's are read again: MonthGone,
// OwnGone, PartnerGone when one no longer exists or an operator's status is no longer listed
// (swaprules::listedStatus); and a swap reads both rows of the month again: PartnerOffDay when the partner no longer
// holds the wanted day (another copy moved it), OwnOnWantedDay when the user holds it himself by now. Nothing is
// stored then. Busy: nothing was stored, and the failure, the other copies' locks or a server that could not be
// reached again have been reported (a COMMIT sent and not answered as possibly stored). Each request is a named
// change (TxRetry::change): a COMMIT lost on its way back counts as Stored when the next try of the same request, on
// this or a later press, proves it: the request stored as sent, or for a withdrawal the request gone while the user's
// row still holds (or lacks) its days as when he withdrew it, so that no answer moved them. Unproven: such a try could
// not prove it, and another copy changed the rows since (an answer, a publish); whatever the checks refused, the first
// try may have been stored. Nothing was stored by this try, and nothing has been reported.
Sent sendRequest(const QString& code, const QString& month, const QString& userid, const QString& addressee,
                 const QString& day1, const QString& day2);

struct StoredRequest {
    QString requester, addressee, month, day1, day2;
};
// The user's own stored requests, by month, own day and wanted day.
std::optional<QList<StoredRequest>> requestsBy(const QString& userid);

// The reads for answering run with the user's bidding strings on one snapshot, as the reads above do.
//
// The requests offered to the user for an answer (swaprules::offeredTo): of every month in the server's order,
// or of one month by ascending ZorviDay1.
std::optional<QList<StoredRequest>> requestsFor(const QString& userid,
                                                const std::optional<QString>& month = std::nullopt);
// The months that hold a request offered to the user, or a give-away of his own, ascending, each once.
std::optional<QStringList> monthsWithRequestsFor(const QString& userid);

enum class Remaining { NoRows, NoneForUser, Found, NotRead };
// Whether a request is still offered to the user, other than the one of the requester and day excluded (empty
// texts exclude nothing). NoRows: the table holds no request at all.
Remaining remainingRequest(const QString& userid, const QString& excludedRequester, const QString& excludedDay1);

enum class Answer {
    Done,
    NoLongerValid,
    TakerOnDuty,
    TakerWithoutRow,
    AnswererGone,
    Removed,
    Unproven,
    Busy,
    Disconnected
};
// Agrees to a swap (swap true) or takes over a give-away, as one transaction: the request row is deleted
// and both bidding strings of the month are rewritten. NoLongerValid: nothing changed, the request is gone.
// TakerOnDuty, TakerWithoutRow: nothing changed, the give-away offers a day the answerer holds himself, or lies
// in a month in which he has no row; it stays for the others. AnswererGone: nothing changed, the answerer's own
// operator record no longer exists or his status is no longer listed (swaprules::listedStatus). Removed: the request
// can never be granted (see swaprules::grant; a swap whose addressee cannot grant it is one, and so is a request
// whose requester is gone or no longer listed) and was deleted. Busy: nothing changed, and the failure or the other
// copies' locks have been reported. Disconnected: the server could not be reached again, or a COMMIT was sent and
// not answered and no later try could learn its outcome; it has been reported (the latter as possibly stored). Each
// answer is a named change (TxRetry::change): when a COMMIT was lost on its way back and the next try of the same
// answer, on this or a later press, finds the request gone, it is Done only when both rows show the days moved
// (swaprules::dutyMoved), Removed when the try before deleted it as one nobody can grant, and otherwise Unproven: the
// try before may have been stored, and another copy changed the rows since; nothing has been reported. A request
// still stored proves that the try before was not, and the answer is tried as on a first press.
Answer answerRequest(bool swap, const QString& month, const swaprules::RequestKey& key, const QString& userid);

}  // namespace swapsdb
