#pragma once
// Rules of the preferences window and the operator registry: pure functions over values.

#include <QPoint>
#include <QString>
#include <QStringList>

namespace prefsrules {

// ---- Filling and resetting ----

// The shown form of a specials list: "-" when empty, a list of up to three characters unchanged, else its
// three-character groups (the last may be shorter) joined by ",".
QString shownSpecials(const QString& specials);

// The language boxes a language digit ticks: 1 English, 2 Italian, 4 French.
struct Languages {
    bool english = false;
    bool italian = false;
    bool french = false;
};
Languages languageBoxes(qint64 digit);
// The language digit of ticked boxes ("Deutsch" adds nothing).
int languageDigit(bool english, bool italian, bool french);

// The greeting of the page "Bidding": the first "£" of its text replaced by the operator's first name, the
// name's first word; a text without "£" or a name of blanks only leaves the text as it is.
QString greeting(const QString& text, const QString& fullName);

// The rows of the day pop-up after "Tag" and its separator: "1." to "<days>.", a separator "-" after "15.".
QStringList dayRows(int days);

// The row of the main window's month pop-up that a reset selects: row count - 4 when that is above 0, else
// row 0; a separator row ("-") gives the next month row after it (or the last month row before it).
int resetRow(const QStringList& rowTexts);

// The place of the preferences window when it opens: the remembered top and left edge when top is above 0,
// else centred on the screen (halves truncated toward zero); then top at least 45, left at least 0.
QPoint openingPlace(qint64 top, qint64 left, int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// ---- The operator list ----

// The status a settings string shows: its second character when it begins with "S" or "s" and that is a
// digit (a digit without a status name shows as the digit itself); "Aktiv" (entry 0) otherwise.
QString statusText(const QString& settings, const QStringList& statustab);
// The status digit of a shown status: the index of its name in statustab (without regard to case), or
// the digit a nameless status shows; -1 for anything else.
int statusDigit(const QString& text, const QStringList& statustab);
// A settings string with its "S" digit replaced (a string without one gets "S" and the digit in front).
QString withStatus(const QString& settings, int status);
// A status name as a menu item text: its first "&" doubled.
QString menuText(const QString& status);

// A new operator's ID: the name's first character and the character after its first blank (the first
// character twice when there is no blank); case kept.
QString derivedId(const QString& name);

// The checks of "Sichern", in order.
enum class OperatorCheck { Ok, NameTooShort, NoAtSign, NoDot };
OperatorCheck checkOperator(const QString& name, const QString& email);
// The message of a failed check; empty for Ok.
QString checkMessage(OperatorCheck check);

}  // namespace prefsrules
