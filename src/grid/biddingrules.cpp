/*
 * Window-free helpers for the bidding grid: month codes and lengths, the day-tag row built from
 * the specials and the weekends, the month pop-up's listing, the editor's key handling, the check
 * of a row before it is stored, and test fills. They share no state. Each takes plain values and
 * returns a new string, list or struct. dayTags builds on daysOfMonth and specialItems, and
 * keyEffect, leavingText and isInputCode accept the same seven codes.
 */
#include "grid/biddingrules.h"

#include "core/exchange.h"
#include "core/settingsstring.h"

namespace biddingrules {

namespace {
// Upper case, except where a letter's capital has more letters than the letter itself ("ß" gives "SS"):
// a day always holds the one character typed.
QString upper(const QString& text) {
    const QString u = text.toUpper();
    return u.size() == text.size() ? u : text;
}
}  // namespace

QString monthCode(const QDate& date) {
    // Both parts are zero-padded, so year 987 and month 3 give "098703" and the code stays six
    // characters.
    return QStringLiteral("%1%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

int daysOfMonth(const QString& yearMonth) {
    // A non-numeric or out-of-range part makes the date invalid: "202413" and "2024ab" both give
    // 0.
    const QDate d(yearMonth.left(4).toInt(), yearMonth.mid(4, 2).toInt(), 1);
    return d.isValid() ? d.daysInMonth() : 0;
}

bool isListed(const QString& settings) { return settingsstring::isListed(settings); }

bool isYearMonth(const QString& text) { return exchange::isYearMonth(text); }

QStringList fiveMonths(const QDate& today) {
    QStringList months;
    const QDate first(today.year(), today.month(), 1);
    // Counting from day 1 keeps the five codes consecutive: 31 January 2024 gives "202401" through
    // "202405".
    for (int i = 0; i < 5; ++i) months << monthCode(first.addMonths(i));
    return months;
}

QStringList specialItems(const QString& specials) {
    QStringList items;
    for (qsizetype i = 0; i < specials.size(); i += 3) items << specials.mid(i, 3);
    return items;
}

QStringList dayTags(const QString& yearMonth, const QString& specials) {
    const int days = daysOfMonth(yearMonth);
    // The list has days + 1 entries, so index d is day d; an invalid month gives a one-entry list.
    QStringList tags(days + 1);
    const QStringList items = specialItems(specials);
    qsizetype pointer = 0;
    const int year = yearMonth.left(4).toInt();
    const int month = yearMonth.mid(4, 2).toInt();
    for (int d = 1; d <= days; ++d) {
        // Only the item at the pointer is compared. With "05a12b", day 5 and then day 12 become
        // "s"; with "12b05a", day 12 matches and "05a" then waits forever.
        if (pointer < items.size() && items[pointer].left(2).toInt() == d) {
            tags[d] = QStringLiteral("s");
            ++pointer;
        }
        const int weekday = QDate(year, month, d).dayOfWeek();
        // A weekend day that is also special becomes "!", for example a Saturday listed in the
        // specials.
        if (weekday == Qt::Saturday || weekday == Qt::Sunday)
            tags[d] = tags[d].isEmpty() ? QStringLiteral("w") : QStringLiteral("!");
    }
    return tags;
}

PopupListing listPeriods(const QList<PeriodRecord>& records, const QString& todayMonth, const QString& remembered) {
    PopupListing out;
    bool dark = true;
    QString previous;
    int select = -1;
    for (const PeriodRecord& r : records) {
        // The flags are compared without case. Once the flag changes, every later row is open,
        // even if the flag changes back.
        if (!previous.isEmpty() && r.flag.compare(previous, Qt::CaseInsensitive) != 0) {
            if (!out.separatorAdded) {
                PopupRow sep;
                sep.separator = true;
                out.rows << sep;
                out.separatorAdded = true;
            }
            dark = false;
        }
        PopupRow row;
        row.month = r.month;
        row.tag = r.month + r.flag + r.specials;
        row.darkDot = dark;
        out.rows << row;
        const int index = static_cast<int>(out.rows.size()) - 1;
        if (r.month.compare(todayMonth, Qt::CaseInsensitive) == 0) select = index;
        // Each match overwrites select, so the last matching row in list order wins.
        if (r.month.compare(remembered, Qt::CaseInsensitive) == 0) select = index;
        previous = r.flag;
    }
    // Row 0 is never a separator, because a separator is only added after a row.
    if (select < 0 && !out.rows.isEmpty()) select = 0;
    out.selected = select;
    return out;
}

KeyEffect keyEffect(const QString& key, bool filling) {
    KeyEffect e;
    if (filling) return e;
    const QString k = upper(key);
    // An empty key becomes a null character and ends as Refused with empty text.
    const QChar c = k.isEmpty() ? QChar() : k.at(0);
    if (c == QChar(9) || c == QChar(13) || c == QChar(29)) {
        e.kind = KeyKind::Next;
        e.handled = false;
        return e;
    }
    if (c == QChar(8) || c == QChar(28)) {
        e.kind = KeyKind::Previous;
        e.handled = false;
        return e;
    }
    // A single character only: upper-cased text that becomes longer than one character is refused.
    if (k.size() == 1 && QStringLiteral(" AF/XWT").contains(c)) {
        e.kind = KeyKind::Code;
        e.text = k;
        return e;
    }
    if (k == QLatin1String(".")) {
        e.kind = KeyKind::Code;
        e.text = QStringLiteral("X");
        return e;
    }
    e.kind = KeyKind::Refused;
    e.text = k;
    return e;
}

// Both wrap around the month: nextDay(31, 31) is 1 and previousDay(1, 30) is 30.
int nextDay(int day, int days) { return day >= days ? 1 : day + 1; }
int previousDay(int day, int days) { return day <= 1 ? days : day - 1; }

QString leavingText(const QString& text) {
    QString t = upper(text);
    t.replace(QLatin1Char('.'), QLatin1Char('X'));
    return t;
}

bool isInputCode(const QString& text) {
    return text.size() == 1 && QStringLiteral(" AF/XWT").contains(text.at(0).toUpper());
}

RowCheck checkRow(const QStringList& cells, int days) {
    RowCheck r;
    QString row;
    for (int d = 1; d <= days; ++d) {
        const QString c = d - 1 < cells.size() ? cells[d - 1] : QString();
        if (c.isEmpty()) {
            row += QLatin1Char(' ');
        } else if (isInputCode(c)) {
            row += c;
        } else {
            r.ok = false;
            r.badDay = d;
            r.badText = c;
            return r;
        }
    }
    // Each day adds exactly one character, so the row is already days long.
    r.row = row.leftJustified(days, QLatin1Char(' '), true);
    return r;
}

QStringList randomRow(QStringList cells, int days, const std::function<int(int, int)>& draw) {
    while (cells.size() < days) cells << QString();
    int bound = 10;
    int d = 1;
    while (d <= days) {
        const int r = draw(0, bound);
        if (r <= 5) {
            cells[d - 1] = QStringLiteral(" ");
            ++d;
        } else if (r == 6) {
            cells[d - 1] = QStringLiteral("/");
            ++d;
        } else if (r <= 9) {
            cells[d - 1] = QStringLiteral("X");
            ++d;
        } else {
            // For 30 days, a block drawn on day 22 fills days 22 to 28. One drawn on day 23 writes
            // nothing, but the fill still jumps to day 30, so days 23 to 29 keep their old text.
            if (d < days - 7)
                for (int i = d; i < d + 7; ++i) cells[i - 1] = QStringLiteral("F");
            bound = 9;
            d += 7;
        }
    }
    return cells;
}

QStringList blankRow(int days) { return QStringList(days, QStringLiteral(" ")); }

}  // namespace biddingrules
