#pragma once
// Rules of the preferences window and the operator registry: pure functions over values.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/exchange.h"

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
// name's first word. Without a name (none, or blanks only) the "£" goes with the comma and blanks after it, and a
// text it began then begins with a capital: "Gib hier deine ...". A text without "£" stays as it is.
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

// The status digit a settings string shows: its second character when it begins with "S" or "s" and that is a
// digit, else 0.
int shownStatusDigit(const QString& settings);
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

// ---- New operators' IDs ----

// A new operator's ID taken from his name: the first character of the name without its outer blanks, and the
// first character after its first run of blanks (the first character twice when there is none). Whole
// characters: one outside the Basic Multilingual Plane is never cut in half. Case kept; empty for a name of
// blanks only.
QString derivedId(const QString& name);
// The ID a new row asks for: the text of its ID cell without outer blanks, or the ID taken from the name when
// the cell holds nothing else.
QString newOperatorId(const QString& idCell, const QString& name);
// Whether an ID is two letters: exactly two whole characters, each a letter of any script.
bool isTwoLetterId(const QString& id);
// The message for an ID that is not two letters; typed: it came from the ID cell, else from the name.
QString notTwoLettersMessage(const QString& id, bool typed);
// The message for an ID the database already holds; stored is the ID as stored, which the server may take for
// the new one although it differs in case or accents.
QString idExistsMessage(const QString& id, const QString& stored);
// The message for an ID that schedule rows with a mark or swap rows still carry (as carried, which is taken for the
// new one): the rows of an operator who is gone, which a new one with the ID would inherit; said when the new operator
// is not that operator come back.
QString idInRowsMessage(const QString& id, const QString& carried);
// The question when rows with a mark, or swap rows, still carry the ID of a new operator (as carried): whether he is
// that former operator come back, who would be stored with the ID as carried and have his rows again.
QString formerOperatorQuestion(const QString& id, const QString& carried, const QString& name);
// The message for a registry change refused because the ID of the listed operator (who as operatorLabel gives it)
// names another record now, or his record has changed past recognition (the name it has now, empty when unknown);
// deleting: the change was a delete.
QString replacedMessage(const QString& id, const QString& who, const QString& now, bool deleting);
// The message for a new operator when the start-up load's limit of operators is stored already.
QString tooManyOperatorsMessage(int stored, int limit);

// ---- Checks of "Sichern" ----

// The checks of a name and an address that the import applies as well (exchange::checkOperatorName and
// exchange::checkOperatorEmail), in order: the name shows at least 6 characters and holds no tab; the e-mail
// address holds an at-sign and a dot, neither a comma nor a semicolon, and no tab.
using OperatorCheck = exchange::OperatorCheck;
OperatorCheck checkName(const QString& name);
OperatorCheck checkEmail(const QString& email);
OperatorCheck checkOperator(const QString& name, const QString& email);
// Whether a failed check is one of the name (else of the address).
bool isNameCheck(OperatorCheck check);
// The message of a failed check; empty for Ok.
QString checkMessage(OperatorCheck check);

// The message of "Abspeichern" when records of operators whose rows it had something to write into no longer
// exist: a line for each such operator (who as operatorLabel gives it) and for the current operator's own record
// (own, empty when it still exists), then what was stored: the current operator's wishes, the changes of other
// rows of the list. Operators whose IDs now name other records than the ones listed (replacedOthers), and the
// current operator's when ownReplaced (own names him then), have lines of their own.
QString deletedMeanwhileMessage(const QStringList& others, const QString& own, bool wishesStored, bool changesStored,
                                const QStringList& replacedOthers = {}, bool ownReplaced = false);

// ---- Stored sizes ----

enum class OperatorField { Name, Email, Id };
struct Oversize {
    OperatorField field = OperatorField::Name;
    qsizetype bytes = 0;  // the stored size of the value
    int capacity = 0;     // the most its column holds
};
// The size a name or an e-mail address takes in its column: the UTF-8 bytes of its encoded form.
qsizetype storedSize(const QString& value);
// The first of the given values (name, then e-mail address; a missing one is not written) that its column
// cannot hold.
std::optional<Oversize> oversized(const std::optional<QString>& name, const std::optional<QString>& email);
// How a message names an operator: his ID in quotes (none for a new one) and his name, cut to 40 characters (none
// when he has none).
QString operatorLabel(const QString& id, const QString& name);
// The message for a value too long for its column; who as operatorLabel gives it.
QString oversizeMessage(const QString& who, const Oversize& o);

// ---- Character sets ----

// The message for a value holding a character its column's character set cannot hold; who as operatorLabel
// gives it.
QString unstorableMessage(const QString& who, OperatorField field, const QString& character,
                          const QString& characterSet);

}  // namespace prefsrules
