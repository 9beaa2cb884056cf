#pragma once
// The rules of the duty swaps that need neither a window nor the database: day and month texts of the swap
// window's pop-ups, the request key, who may answer a request, moving a duty between two bidding strings,
// and the texts and link of the swap mails.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace swaprules {

// The plan marks of a duty day: "1" daytime, "A" evening, "G" whole day (any case).
bool isPlanMark(QChar c);

// A day as stored in the switching table and carried as a row tag: two digits ("05").
QString dayTag(int day);
// A day as a pop-up row or a field shows it: the plain number and "." ("05" -> "5.").
QString dayText(const QString& tag);
// A month row: its name, a blank and the year ("Februar 2024"). A month outside 01-12 shows its six
// characters as they are.
QString monthText(const QString& yearMonth, const std::array<QString, 13>& monthNames);

// The days 1..daysInMonth of a bidding string (day 1 first): duty days carry a plan mark, every other one is an
// other day. Characters beyond the month's last day count for no day; a day beyond the string's end is blank, an
// other day.
struct DaySplit {
    QList<int> duty;
    QList<int> other;
};
DaySplit splitDays(const QString& bidding, int daysInMonth);

// Whether an operator's settings string (ZorviData, decoded) has a status that the grid lists: every status but 3
// ("Planer"). An operator with status 3 has no row in the grid, so no swap may give him a day or ask him for one.
bool listedStatus(const QString& settings);

// The part of a full name before its first blank; a name without a blank is its own first name.
QString firstName(const QString& fullName);

// The action code of a button: the group letter ("R" request, "C" confirmation) and the first character
// of the button's caption: "RT", "RV", "RA", "CB", "CÜ", "CA".
QString actionCode(QChar group, const QString& caption);
// Whether two codes are the same, regardless of case: the action codes, "--", the published flag. Operator IDs are
// compared as the database compares them (operatorids::same), never with this.
bool sameCode(const QString& a, const QString& b);

// The addressee of a give-away: anyone.
inline QString anyone() { return QStringLiteral("--"); }

// A request row without its month; the key joins the four parts (8 characters, 6 without wanted day).
struct RequestKey {
    QString requester;  // ZorviID1
    QString addressee;  // ZorviID2: an operator ID or "--"
    QString day1;       // the requester's duty day he offers
    QString day2;       // the day he wants in exchange; empty for most give-aways
};
QString joinKey(const RequestKey& key);
RequestKey splitKey(const QString& key);
// Whether a stored request waits for the user's answer: another operator made it, and it is addressed to
// the user by ID or to anyone. IDs name one operator as the database compares them: exactly when caseTold (a
// collation that tells case apart, such as utf8mb4_bin), without regard to case otherwise.
bool waitsFor(const QString& requester, const QString& addressee, const QString& userid, bool caseTold);
// Whether a give-away (addressed to anyone) offers a day that the operator with this bidding string holds
// himself: he cannot take it over, and cannot decline it either; it waits for the others.
bool takerOnDuty(const QString& addressee, const QString& day1, const QString& ownBidding);
// Whether a stored request is offered to the user for an answer: it waits for him (waitsFor), and a give-away
// only while he has a row in its month (ownBidding, his string of the request's month; none: no row) and holds
// no duty on its day himself (takerOnDuty). He could neither take nor decline such a give-away. IDs compare as for
// waitsFor.
bool offeredTo(const QString& requester, const QString& addressee, const QString& day1,
               const std::optional<QString>& ownBidding, const QString& userid, bool caseTold);

// Puts a character at day n (from 1) of a bidding string; a string shorter than the day is padded with
// blanks first, so that the character lands on its own day. Other days and a longer string stay as they are.
QString putAt(QString bidding, int day, QChar c);

// The two bidding strings after an answer. Taking over (swap false): the requester's day d1 goes to the
// answerer. Agreeing to a swap (swap true): d1 goes to the answerer and d2 to the requester. A receiver
// gets the giver's mark ("1", "A" or "G"); the giver's day becomes blank. Nothing results when a day lies
// outside 1..daysInMonth, the giver has no plan mark on a day he gives, or the receiver already has one
// on a day he gets.
struct Answered {
    QString requester;
    QString answerer;
};
std::optional<Answered> moveDuty(bool swap, const QString& requester, const QString& answerer, int d1, int d2,
                                 int daysInMonth);

// Whether a bidding string holds a duty on day n (from 1): a plan mark there. No row holds none.
bool holdsDuty(const std::optional<QString>& bidding, int day);
// Whether the two rows of a month show the duty moved as an answer moves it (moveDuty): both rows exist, the requester
// no longer holds d1 and the answerer does, and for a swap the requester holds d2 and the answerer no longer does. A
// retry after a COMMIT whose answer was lost takes only this as proof that its answer was stored.
bool dutyMoved(bool swap, const std::optional<QString>& requester, const std::optional<QString>& answerer, int d1,
               int d2);

// Whether a stored request can still be granted when an operator answers it.
enum class Grant {
    Yes,              // moveDuty moves the duty
    TakerOnDuty,      // a give-away of a day the answerer holds himself (takerOnDuty): it stays for the others
    TakerWithoutRow,  // a give-away in a month in which the answerer has no row: it stays for the others
    Never,            // it can never be granted: the month is not published, a day is not in the month, the
                      // requester no longer holds the duty, an operator named in it is gone (no record, or status
                      // 3) or has no row, or it is a swap that its one answerer, the addressee, cannot grant (he no
                      // longer holds the wanted day, or one of the two would get a day he holds already)
};
// The rows are the month's bidding strings (none: no schedule row); requesterKnown and addresseeKnown say
// whether the operator records exist with a listed status (listedStatus; addresseeKnown is not read for a give-away
// to anyone).
struct GrantCase {
    bool swap = false;
    bool published = false;
    bool requesterKnown = false;
    bool addresseeKnown = false;
    std::optional<QString> requester;
    std::optional<QString> answerer;
    int d1 = 0;
    int d2 = 0;
    int daysInMonth = 0;
};
Grant grant(const GrantCase& c);

// What a mail quotes, each piece as the swap window shows it.
struct MailPieces {
    QString ownName;       // the user's full name (the grid's own row)
    QString partnerName;   // the swap partner's full name ("RT")
    QString ownDay;        // the request's own day, "5."
    QString requestMonth;  // the request's month, "Februar 2024"
    QString colleague;     // the chosen colleague row: a full name or "irgend jemand" ("RV")
    QString requesterDay;  // the requester's offered day of the answered swap ("CB")
    QString chosenDay;     // the chosen request's day ("CB", "CÜ")
    QString answerMonth;   // the answered request's month ("CB", "CÜ")
};
struct Mail {
    QString subject;
    QString body;  // lines joined by a line feed
};
// The mail of an action code; "RA" and any code without a mail give an empty subject and body.
Mail mailText(const QString& code, const MailPieces& pieces);

// The mailto: link handed to the mail program: address, subject and body percent-encoded as UTF-8 (a
// line feed as %0D%0A), so that no character of them can add a recipient or a header field. The address
// goes in as mailaddress::mailtoRecipient gives it (without control and format characters), whatever was stored.
QByteArray mailtoLink(const QString& address, const QString& subject, const QString& body);

}  // namespace swaprules
