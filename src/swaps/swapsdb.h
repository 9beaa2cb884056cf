#pragma once
// The duty swaps' statements on the main connection. Reads fill the App's record sets (rsp period, rss
// schedule, rso operator, rsw switching); each change is one transaction that is committed before its
// caller goes on. A database error is fatal (the message names what failed); a change that cannot be made
// as asked is rolled back and says why through its result.

#include <QList>
#include <QString>
#include <optional>

#include "swaps/swaprules.h"

namespace swapsdb {

struct Operator {
    QString id;
    QString name;   // decoded, as the grid shows it
    QString email;  // decoded
};

// The published months (six digits), in the server's order.
QStringList publishedMonths();
// The user's bidding string of the month, decoded; empty when he has no row.
QString ownBidding(const QString& month, const QString& userid);
// One entry per schedule row of another operator in the month who has an operator record, in the server's
// order (an operator with two rows is there twice).
QList<Operator> colleagues(const QString& month, const QString& userid);
// The swap partner: the first other operator, in the server's order, with a plan mark on the day and an
// operator record.
std::optional<Operator> partnerOn(const QString& month, const QString& userid, int day);
// The operator record of an ID.
std::optional<Operator> operatorById(const QString& id);

enum class Sent { Stored, Duplicate, NoSuchRequest, NotValid, Busy };
// Stores a swap ("RT", addressed to the partner) or a give-away ("RV", addressed to "--"), refusing one with
// the same requester, month, own day and wanted day, and one that could not be granted (the month is not
// published or the own day is no duty day of the user: NotValid); or withdraws ("RA") every such request of
// the user. Busy: nothing was stored, and the failure or the other copies' locks have been reported.
Sent sendRequest(const QString& code, const QString& month, const QString& userid, const QString& addressee,
                 const QString& day1, const QString& day2);

struct StoredRequest {
    QString requester, addressee, month, day1, day2;
};
// The user's own stored requests, by month and own day.
QList<StoredRequest> requestsBy(const QString& userid);
// The months that hold a request addressed to the user or to anyone, ascending, each once.
QStringList monthsWithRequestsFor(const QString& userid);
// The requests of a month, by ascending ZorviDay1.
QList<StoredRequest> requestsOf(const QString& month);

enum class Answer { Done, NoLongerValid, Removed, Busy };
// Agrees to a swap (swap true) or takes over a give-away, as one transaction: the request row is deleted
// and both bidding strings of the month are rewritten. NoLongerValid: nothing changed (the request is gone,
// or the answerer's own row stands in the way of a request that others may still grant). Removed: the
// request can never be granted (see swaprules::grant) and was deleted. Busy: nothing changed, and the
// failure or the other copies' locks have been reported.
Answer answerRequest(bool swap, const QString& month, const swaprules::RequestKey& key, const QString& userid);

enum class Remaining { NoRows, NoneForUser, Found };
// Whether a stored request still waits for the user, other than the one of the requester and day excluded
// (empty texts exclude nothing).
Remaining remainingRequest(const QString& userid, const QString& excludedRequester, const QString& excludedDay1);

}  // namespace swapsdb
