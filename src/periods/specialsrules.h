#pragma once
// The rules of a month's special shows and of its published state, without windows or database.
//
// A Specials list is a text of 3-character groups: the day as two digits (01 to 31) and the language
// letter of the show (blank, "E", "I" or "F"), ascending by day, one group per day, at most ten groups.
// Its shown form joins the groups with ",". The grid reads the groups one after the other while it goes
// through the days, so a group out of order or with a day it cannot meet stops the marking there.

#include <QString>
#include <QStringList>

namespace specials {

constexpr int maxGroups = 10;

// The groups of a shown list: the three characters starting at every fourth position, so that the comma
// after each group is skipped; the last group may be shorter. "-" yields the single group "-".
QStringList shownGroups(const QString& shown);
// The groups of a stored list: every three characters from the first; the last group may be shorter.
QStringList storedGroups(const QString& list);
// The shown form of a stored list: its groups joined by "," when it is longer than three characters,
// else the list unchanged (one group, or the empty text).
QString shownForm(const QString& list);
// The label of a month's list as loaded: "-" when it has no special show, else the shown form.
QString labelText(const QString& list);

// The leading whole number of a text (blanks before it skipped); 0 when it starts with none.
int leadingNumber(const QString& text);
// A day as the two digits of a group: 5 gives "05", 12 gives "12".
QString dayText(int day);
// The day of a day pop-up row such as "12."; 0 for a heading or separator row.
int dayOfRow(const QString& rowText);
// Whether the shown list holds a group of the day (the day's two digits anywhere in it).
bool dayListed(const QString& shown, int day);

// A group that is not a special show: its first two characters are not a day from 01 to 31, or its third
// character is none of blank, "E", "F", "I" (in either case). The placeholder "-" is one of them.
bool isMalformed(const QString& group);

// The groups that are special shows of a month of that many days: neither malformed nor of a day the month
// does not have (30 and 31 in February, 31 in a month of 30 days), in their order. Only these count toward
// the limit: the others can never be offered for removal, and adding drops them. A day count that is no
// month's (below 1 or above 31) is taken as 31.
QStringList shows(const QStringList& groups, int days = 31);

// What the limit allows when a day is added to a list of that many groups.
enum class Limit {
    Free,   // fewer than nine groups
    Tenth,  // nine: the new day is the tenth, which is said
    Full,   // ten or more: refused
};
Limit limitFor(qsizetype groups);

// The list after adding the day with its letter (a blank for none) to the groups of a month of that many
// days: sorted by day, only the shows kept (see shows()), and the new group in place of a neighbouring
// group of the same day.
QString added(const QStringList& groups, int day, QChar letter, int days = 31);
// The list after removing every group of the day; the other groups stay as they are, in their order.
QString removed(const QStringList& groups, int day);

// The rows of a month's day pop-up: "Tag", a separator "-", "1." to "15.", a separator, "16." to the
// last day.
QStringList dayRows(int days);
// The number of days of a month given as six digits, year first; 0 for a text that is no month.
int daysOfMonth(const QString& yearMonth);

// A month row's published flag is the seventh character of its tag.
bool isPublished(const QString& tag);
bool isOpen(const QString& tag);

// A bidding string of a month that is reopened: every plan mark "1", "A", "G" (in either case) becomes a
// blank; every other character stays where it stands.
QString withoutPlanMarks(const QString& bidding);

}  // namespace specials
