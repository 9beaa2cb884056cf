/*
 * Implements the swap rules as free functions that share no state and work on bidding strings, in
 * which character d-1 stands for day d and a plan mark there is a duty. waitsFor, takerOnDuty and
 * offeredTo decide whether a stored request is put to a user. moveDuty computes both strings after
 * an answer. grant runs its own checks first and ends on moveDuty, and dutyMoved reads the same
 * outcome back from stored rows. mailText builds the mail texts, and mailtoLink percent-encodes
 * them into one link.
 */
#include "swaps/swaprules.h"

#include <QStringList>
#include <QUrl>

#include "core/mailaddress.h"
#include "core/operatorids.h"
#include "core/settingsstring.h"

namespace swaprules {

bool isPlanMark(QChar c) {
    // Upper-casing lets "a" and "g" count as plan marks as well; "1" is unchanged by it.
    const QChar u = c.toUpper();
    return u == QLatin1Char('1') || u == QLatin1Char('A') || u == QLatin1Char('G');
}

// Field width 2 filled with '0': 5 gives "05", 12 gives "12".
QString dayTag(int day) { return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')); }

// toInt drops the leading zero, so "05" gives "5."; a tag that is no number reads as 0 and gives
// "0.".
QString dayText(const QString& tag) { return QString::number(tag.toInt()) + QLatin1Char('.'); }

QString monthText(const QString& yearMonth, const std::array<QString, 13>& monthNames) {
    bool ok = false;
    // Only a six-character "YYYYMM" is parsed: "202402" gives month 2, so monthNames[2], a blank
    // and "2024"; entry 0 of the array is never read.
    const int month = yearMonth.size() == 6 ? yearMonth.right(2).toInt(&ok) : 0;
    if (!ok || month < 1 || month > 12) return yearMonth;
    return monthNames[month] + QLatin1Char(' ') + yearMonth.left(4);
}

DaySplit splitDays(const QString& bidding, int daysInMonth) {
    DaySplit split;
    for (int day = 1; day <= daysInMonth; ++day)
        (day <= bidding.size() && isPlanMark(bidding.at(day - 1)) ? split.duty : split.other) << day;
    return split;
}

bool listedStatus(const QString& settings) { return settingsstring::isListed(settings); }

QString firstName(const QString& fullName) {
    const qsizetype blank = fullName.indexOf(QLatin1Char(' '));
    return blank < 0 ? fullName : fullName.left(blank);
}

QString actionCode(QChar group, const QString& caption) {
    // Group 'R' with a caption starting "T" gives "RT"; an empty caption leaves the group letter
    // alone.
    return QString(group) + (caption.isEmpty() ? QString() : QString(caption.at(0)));
}

bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString joinKey(const RequestKey& key) { return key.requester + key.addressee + key.day1 + key.day2; }

// Fixed two-character cuts: a six-character key yields an empty day2, since mid past the end is
// empty.
RequestKey splitKey(const QString& key) { return {key.mid(0, 2), key.mid(2, 2), key.mid(4, 2), key.mid(6, 2)}; }

bool waitsFor(const QString& requester, const QString& addressee, const QString& userid, bool caseTold) {
    // A user's own request never waits for him, even one addressed to anyone.
    return !operatorids::same(requester, userid, caseTold) &&
           (operatorids::same(addressee, userid, caseTold) || addressee == anyone());
}

bool takerOnDuty(const QString& addressee, const QString& day1, const QString& ownBidding) {
    const int day = day1.toInt();
    // A day1 that is no number reads as 0 and fails the range check, so such a give-away counts as
    // not on duty.
    return addressee == anyone() && day >= 1 && day <= ownBidding.size() && isPlanMark(ownBidding.at(day - 1));
}

bool offeredTo(const QString& requester, const QString& addressee, const QString& day1,
               const std::optional<QString>& ownBidding, const QString& userid, bool caseTold) {
    if (!waitsFor(requester, addressee, userid, caseTold)) return false;
    // A request naming the user is offered whatever his row; only a give-away also needs a row
    // without duty on day1.
    if (addressee != anyone()) return true;
    return ownBidding && !takerOnDuty(addressee, day1, *ownBidding);
}

QString putAt(QString bidding, int day, QChar c) {
    if (day < 1) return bidding;
    // Padding keeps the character on its own day: "1" with day 3 and 'A' becomes "1 A".
    if (bidding.size() < day) bidding = bidding.leftJustified(day, QLatin1Char(' '));
    bidding[day - 1] = c;
    return bidding;
}

namespace {

QChar dayOf(const QString& bidding, int day) {
    // Days outside the string read as blank, so a short string's missing days hold no duty.
    return day >= 1 && day <= bidding.size() ? bidding.at(day - 1) : QLatin1Char(' ');
}

}  // namespace

std::optional<Answered> moveDuty(bool swap, const QString& requester, const QString& answerer, int d1, int d2,
                                 int daysInMonth) {
    auto inMonth = [daysInMonth](int d) { return d >= 1 && d <= daysInMonth; };
    // The month range goes first; a swap also needs a second day that differs from d1.
    if (!inMonth(d1) || (swap && (!inMonth(d2) || d2 == d1))) return std::nullopt;
    const QChar given = dayOf(requester, d1);
    if (!isPlanMark(given) || isPlanMark(dayOf(answerer, d1))) return std::nullopt;
    // Both results start from the give-away move; a swap then adds the reverse move of d2.
    Answered out{putAt(requester, d1, QLatin1Char(' ')), putAt(answerer, d1, given)};
    if (swap) {
        const QChar taken = dayOf(answerer, d2);
        // A failed d2 check drops the whole answer, d1 included. Requester "1 " and answerer " G",
        // swap of days 1 and 2, give " G" and "1 ".
        if (!isPlanMark(taken) || isPlanMark(dayOf(requester, d2))) return std::nullopt;
        out.answerer = putAt(out.answerer, d2, QLatin1Char(' '));
        out.requester = putAt(out.requester, d2, taken);
    }
    return out;
}

bool holdsDuty(const std::optional<QString>& bidding, int day) { return bidding && isPlanMark(dayOf(*bidding, day)); }

bool dutyMoved(bool swap, const std::optional<QString>& requester, const std::optional<QString>& answerer, int d1,
               int d2) {
    // A missing answerer row holds no duty, so it also fails here.
    if (!requester || holdsDuty(requester, d1) || !holdsDuty(answerer, d1)) return false;
    return !swap || (holdsDuty(requester, d2) && !holdsDuty(answerer, d2));
}

Grant grant(const GrantCase& c) {
    auto inMonth = [&c](int d) { return d >= 1 && d <= c.daysInMonth; };
    // These checks give Never before any row is read.
    if (!c.published || !inMonth(c.d1) || (c.swap && (!inMonth(c.d2) || c.d2 == c.d1))) return Grant::Never;
    if (!c.requesterKnown || !c.requester || !isPlanMark(dayOf(*c.requester, c.d1))) return Grant::Never;
    if (c.swap) {
        // A swap names its one answerer: what keeps him from granting it keeps it from ever being granted.
        if (!c.addresseeKnown || !c.answerer) return Grant::Never;
    } else {
        // A give-away is open to everyone but the requester: what keeps this answerer from it leaves it to others.
        if (!c.answerer) return Grant::TakerWithoutRow;
        // After this check a give-away passes moveDuty, so Never from its last line comes only
        // from a swap's d2 checks.
        if (isPlanMark(dayOf(*c.answerer, c.d1))) return Grant::TakerOnDuty;
    }
    return moveDuty(c.swap, *c.requester, *c.answerer, c.d1, c.d2, c.daysInMonth) ? Grant::Yes : Grant::Never;
}

Mail mailText(const QString& code, const MailPieces& p) {
    const QString lf = QStringLiteral("\n");
    const QString signature = QStringLiteral("Viele Grüsse, ") + firstName(p.ownName);
    // Codes match regardless of case; each body is its lines joined by a line feed.
    if (sameCode(code, QStringLiteral("RT")))
        return {QStringLiteral("Zorvi-Tag Abtausch Anfrage"),
                QStringList{QStringLiteral("Hallo ") + firstName(p.partnerName), QString(),
                            QStringLiteral("Kannst du mein Zorvi-Dienst vom ") + p.ownDay + QStringLiteral(" im ") +
                                p.requestMonth + QStringLiteral(" übernehmen?"),
                            QString(), QStringLiteral("Dann bestätige dies doch bitte im 'Zorvix'... Danke!"),
                            QString(), signature}
                    .join(lf)};
    if (sameCode(code, QStringLiteral("RV"))) {
        // The give-away row's caption selects the greeting and question to the group.
        const bool toAnyone = p.colleague == QStringLiteral("irgend jemand");
        return {QStringLiteral("Anfrage um Zorvi-Tag zu übernehmen"),
                QStringList{
                    toAnyone ? QStringLiteral("Liebe Operators") : QStringLiteral("Hallo ") + firstName(p.colleague),
                    QString(),
                    (toAnyone ? QStringLiteral("Kann jemand von euch meinen Zorvi-Dienst vom ")
                              : QStringLiteral("Könntest du meinen Zorvi-Dienst vom ")) +
                        p.ownDay + QStringLiteral(" im ") + p.requestMonth + QStringLiteral(" übernehmen?"),
                    QString(), QStringLiteral("Dann bitte im 'Zorvix' bestätigen... Danke!"), QString(), signature}
                    .join(lf)};
    }
    // Shared by both confirmation mails.
    const QString passedOn = QStringLiteral("Dies wird automatisch an die ZQ und an den Kurator übermittelt.");
    if (sameCode(code, QStringLiteral("CB")))
        return {QStringLiteral("Zorvi-Tag Tausch"),
                QStringList{QStringLiteral("Liebe/r KollegIn"), QString(),
                            QStringLiteral("Ich tausche gerne deinen Dienst vom ") + p.requesterDay +
                                QStringLiteral(" gegen über meinem vom ") + p.chosenDay + QStringLiteral(" im ") +
                                p.answerMonth + QStringLiteral("."),
                            passedOn, QString(), signature}
                    .join(lf)};
    if (sameCode(code, QStringLiteral("CÜ")))
        return {QStringLiteral("Zorvi-Tag Übernahme"),
                QStringList{QStringLiteral("Liebe/r KollegIn"), QString(),
                            QStringLiteral("Ich übernhme gerne deinen Dienst vom ") + p.chosenDay +
                                QStringLiteral(" im ") + p.answerMonth + QStringLiteral("."),
                            passedOn, QString(), signature}
                    .join(lf)};
    // Any other code, "RA" included, gives an empty subject and body.
    return {};
}

QByteArray mailtoLink(const QString& address, const QString& subject, const QString& body) {
    QString crlfBody = body;
    // CRLF is first turned into LF, so that a body with CRLF does not end up with CR CR LF when
    // every LF becomes CRLF.
    crlfBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QByteArrayLiteral("mailto:") + mailaddress::mailtoRecipient(address) + QByteArrayLiteral("?subject=") +
           QUrl::toPercentEncoding(subject) + QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(crlfBody);
}

}  // namespace swaprules
