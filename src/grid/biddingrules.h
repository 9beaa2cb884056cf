#pragma once
// Rules of the bidding grid that need no window: the day tags of a month, the month pop-up's listing,
// the editing keys, the check of a row before it is stored and the test fills of a row.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace biddingrules {

// ---- Months ----

// "202402" for February 2024.
QString monthCode(const QDate& date);
// The number of days of a month given as six digits, year first; 0 when it names no month.
int daysOfMonth(const QString& yearMonth);
// Whether a text is a month as six digits, year first ("202402"): the only months a load or a save may use.
bool isYearMonth(const QString& text);
// The given month and the four calendar months after it, in ascending order.
QStringList fiveMonths(const QDate& today);

// ---- Operators ----

// Whether the grid lists an operator with these settings (decoded): every status but 3, the planner's.
bool isListed(const QString& settings);

// ---- Day tags ----

// The specials list cut from the left into items of three characters (the last one may be shorter).
QStringList specialItems(const QString& specials);
// The tags of the day-tag row: index d (1..days of the month) holds "s", "w", "!" or an empty text;
// index 0 is unused. Specials are matched in list order through one pointer, so an item whose day is
// not greater than the one before it is never tagged, and neither is anything after it.
QStringList dayTags(const QString& yearMonth, const QString& specials);

// ---- Month pop-up ----

struct PeriodRecord {
    QString month;     // ZorviYearMonth
    QString flag;      // ZorviPublished
    QString specials;  // ZorviSpecials, as stored
};

struct PopupRow {
    bool separator = false;
    QString month;        // empty for a separator
    QString tag;          // month + flag + specials
    bool darkDot = true;  // dot in the published colour; otherwise in the open colour
};

struct PopupListing {
    QList<PopupRow> rows;
    int selected = -1;  // index into rows of the row to select; -1 when there is none
    bool separatorAdded = false;
};

// Lists the period records in query order: a separator (once) where the flag first changes, dark dots
// up to it and open dots after it; the last row whose month is today's or the remembered one is selected,
// else the first row.
PopupListing listPeriods(const QList<PeriodRecord>& records, const QString& todayMonth, const QString& remembered);

// ---- Editing keys ----

enum class KeyKind {
    Ignored,   // keys typed while code fills the grid: swallowed, nothing changes
    Next,      // move to the next day (wraps to day 1)
    Previous,  // move to the previous day (wraps to the last day)
    Code,      // an input code: the cell becomes `text` and the save button is armed
    Refused,   // no code: a beep, and the cell shows `text`
};

struct KeyEffect {
    KeyKind kind = KeyKind::Ignored;
    QString text;         // the cell's new text for Code and Refused
    bool handled = true;  // false for the move keys
};

// The key as one character: tab 9, return 13, right arrow 29, backspace 8, left arrow 28 move the editor.
KeyEffect keyEffect(const QString& key, bool filling);
int nextDay(int day, int days);
int previousDay(int day, int days);
// The text a cell keeps when the editor leaves it: upper case, "." as "X".
QString leavingText(const QString& text);

// ---- Checking a row before it is stored ----

// Blank, "/", "X", "W", "F", "A" or "T", in either case.
bool isInputCode(const QString& text);

struct RowCheck {
    bool ok = true;
    int badDay = 0;   // the first day that holds no code
    QString badText;  // what it holds
    QString row;      // the bidding string, exactly `days` characters, when ok
};

// cells[d - 1] is the text of day d; missing or empty cells count as blanks.
RowCheck checkRow(const QStringList& cells, int days);

// ---- Test fills ----

// Random codes for the days: draws r in [0, b] with b starting at 10; 0-5 blank, 6 "/", 7-9 "X", 10 a
// seven-day holiday block "F" when it starts before day days - 7 (the bound then drops to 9 and the fill
// goes on seven days later either way). Days not written keep the text they had in `cells`.
QStringList randomRow(QStringList cells, int days, const std::function<int(int, int)>& draw);
// Every day blank.
QStringList blankRow(int days);

}  // namespace biddingrules
