/*
 * Holds the text rules behind a month's Specials list and its bidding strings, with no shared
 * state. storedGroups cuts a list into 3-character groups, and shows() and isShow filter them by
 * isMalformed and by the month's length. limitFor judges the filtered count against maxGroups, and
 * added and removed build the new stored text. Other helpers build the day pop-up rows, the number
 * of days in a month, the published flag from a row tag, and a reopened bidding string.
 */
#include "periods/specialsrules.h"

#include <QDate>
#include <algorithm>

namespace specials {

namespace {
// The marked new group has four characters, so it sorts after a listed group with the same day and
// letter (a prefix sorts first), and the pairing loop in added() can pick it out.
const QChar kMark = QLatin1Char('*');  // tells the new group from a listed group of its day

// A day count outside 1 to 31 becomes 31, so no real day is dropped when the month length is
// unknown.
int monthDays(int days) { return days < 1 || days > 31 ? 31 : days; }

// A well-formed group of a day the month has.
bool isShow(const QString& group, int days) { return !isMalformed(group) && group.left(2).toInt() <= days; }
}  // namespace

QStringList shownGroups(const QString& shown) {
    QStringList groups;
    // For "05E,12 ", i=0 gives "05E" and i=4 gives "12 ".
    for (qsizetype i = 0; i < shown.size(); i += 4) groups << shown.mid(i, 3);
    return groups;
}

QStringList storedGroups(const QString& list) {
    QStringList groups;
    for (qsizetype i = 0; i < list.size(); i += 3) groups << list.mid(i, 3);
    return groups;
}

// For example, "05E12 " becomes "05E,12 ".
QString shownForm(const QString& list) {
    if (list.size() <= 3) return list;
    return storedGroups(list).join(QLatin1Char(','));
}

QString labelText(const QString& list) { return list.isEmpty() ? QStringLiteral("-") : shownForm(list); }

int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    int n = 0;
    // Only ASCII digits count, because QChar::isDigit also accepts digits of other scripts. For
    // example, " 12." gives 12.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        n = n * 10 + text[i].digitValue();
        // Stopping once the value passes 100000 keeps n*10 well inside int.
        if (n > 100000) break;  // a day never has more digits; keeps the number in range
    }
    return n;
}

QString dayText(int day) { return (QStringLiteral("0") + QString::number(day)).right(2); }

int dayOfRow(const QString& rowText) { return leadingNumber(rowText); }

bool dayListed(const QString& shown, int day) { return shown.contains(dayText(day)); }

bool isMalformed(const QString& group) {
    if (group.size() < 3) return true;
    // The first two characters are checked against ASCII '0' to '9' before toInt, so signs, blanks
    // or other digits cannot form a day.
    auto ascii = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    if (!ascii(group[0]) || !ascii(group[1])) return true;
    const int day = group.left(2).toInt();
    if (day < 1 || day > 31) return true;
    // Uppercasing the letter lets "e", "f" and "i" pass as well.
    const QChar letter = group[2].toUpper();
    return !(letter == QLatin1Char(' ') || letter == QLatin1Char('E') || letter == QLatin1Char('F') ||
             letter == QLatin1Char('I'));
}

QStringList shows(const QStringList& groups, int days) {
    days = monthDays(days);
    QStringList kept;
    for (const QString& g : groups)
        if (isShow(g, days)) kept << g;
    return kept;
}

Limit limitFor(qsizetype groups) {
    if (groups >= maxGroups) return Limit::Full;
    if (groups == maxGroups - 1) return Limit::Tenth;
    return Limit::Free;
}

QString added(const QStringList& groups, int day, QChar letter, int days) {
    days = monthDays(days);
    QStringList all;
    all << dayText(day) + letter + kMark;
    // With groups {"05E","12 "}, day 12 and letter 'I', the list is {"12I*","05E","12 "}. Sorted,
    // it is "05E","12 ","12I*". The pair for day 12 yields "12I", so the result is "05E12I".
    all << groups;
    // Character codes, a text before any longer text that begins with it: by day, then by letter, and a
    // listed group before the new group of the same day and letter.
    std::sort(all.begin(), all.end(), [](const QString& x, const QString& y) { return x.compare(y) < 0; });
    // isShow accepts the marked group, because it checks only the first three characters. Groups
    // of days the month lacks, and malformed ones, are dropped here.
    all.erase(std::remove_if(all.begin(), all.end(), [days](const QString& g) { return !isShow(g, days); }), all.end());

    QString list;
    for (qsizetype i = 0; i < all.size();) {
        if (i + 1 < all.size() && all[i].left(2) == all[i + 1].left(2)) {
            // Two groups of one day: the new one wins, else the second.
            list += (all[i].endsWith(kMark) ? all[i] : all[i + 1]).left(3);
            i += 2;
        } else {
            list += all[i].left(3);
            ++i;
        }
    }
    return list;
}

QString removed(const QStringList& groups, int day) {
    QString list;
    for (const QString& g : groups)
        if (leadingNumber(g.left(2)) != day) list += g;
    return list;
}

QStringList dayRows(int days) {
    // Row 0 is "Tag", row 1 a separator, and day d sits at row d+1 up to 15, then d+2 after the
    // second separator.
    QStringList rows{QStringLiteral("Tag"), QStringLiteral("-")};
    for (int d = 1; d <= days; ++d) {
        rows << QString::number(d) + QLatin1Char('.');
        if (d == 15) rows << QStringLiteral("-");
    }
    return rows;
}

int daysOfMonth(const QString& yearMonth) {
    if (yearMonth.size() < 6) return 0;
    bool okYear = false, okMonth = false;
    const int year = yearMonth.left(4).toInt(&okYear);
    const int month = yearMonth.mid(4, 2).toInt(&okMonth);
    if (!okYear || !okMonth || month < 1 || month > 12) return 0;
    return QDate(year, month, 1).daysInMonth();
}

// A tag of fewer than seven characters gives an empty mid, so isPublished and isOpen are both
// false.
bool isPublished(const QString& tag) { return tag.mid(6, 1).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }
bool isOpen(const QString& tag) { return tag.mid(6, 1).compare(QLatin1String("N"), Qt::CaseInsensitive) == 0; }

QString withoutPlanMarks(const QString& bidding) {
    QString out = bidding;
    // Characters are replaced in place, so the string keeps its length and day d stays at position
    // d-1.
    for (QChar& c : out) {
        const QChar u = c.toUpper();
        if (u == QLatin1Char('1') || u == QLatin1Char('A') || u == QLatin1Char('G')) c = QLatin1Char(' ');
    }
    return out;
}

}  // namespace specials
