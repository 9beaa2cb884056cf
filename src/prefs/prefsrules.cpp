/*
 * Helpers for the operator preferences window that touch no database: they build the texts the
 * list and the dialogs show, convert between the settings string's "S" digit and a status text,
 * and between the language digit and its three boxes. They also derive and check two-letter IDs
 * and word the refusals that prefsdb's outcomes and exchange's name and address checks lead to.
 * IDs and labels are counted in whole characters (UCS-4), so a surrogate pair counts as one
 * letter. Sizes are measured on the encoded UTF-8 form (sqltext::encode) against
 * exchange::columnCapacity.
 */
#include "prefs/prefsrules.h"

#include <QList>

#include "core/charsets.h"
#include "core/exchange.h"
#include "core/sqltext.h"

namespace prefsrules {

// Splits the specials into groups of three for display, e.g. "ABCDEFG" gives "ABC,DEF,G". Three or
// fewer are shown as they are, and none as "-".
QString shownSpecials(const QString& specials) {
    if (specials.isEmpty()) return QStringLiteral("-");
    if (specials.size() <= 3) return specials;
    QStringList groups;
    for (qsizetype i = 0; i < specials.size(); i += 3) groups << specials.mid(i, 3);
    return groups.join(QLatin1Char(','));
}

// Reads the digit as a sum of French 4, Italian 2 and English 1, taking the largest part first: 5
// sets French, leaves 1, and so sets English. Zero or a negative digit sets no box.
Languages languageBoxes(qint64 digit) {
    Languages l;
    qint64 v = digit;
    if (v > 3) {
        l.french = true;
        v -= 4;
    }
    if (v > 1) {
        l.italian = true;
        v -= 2;
    }
    if (v == 1) l.english = true;
    return l;
}

// The sum languageBoxes takes apart, e.g. English and French give 5.
int languageDigit(bool english, bool italian, bool french) {
    return (english ? 1 : 0) + (italian ? 2 : 0) + (french ? 4 : 0);
}

// Puts the first word of the trimmed full name in place of the first "£" in the text. A text
// without "£" comes back unchanged.
QString greeting(const QString& text, const QString& fullName) {
    const QString first = fullName.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const qsizetype pound = text.indexOf(QChar(0x00A3));  // £
    if (pound < 0) return text;
    if (!first.isEmpty()) return QString(text).replace(pound, 1, first);
    // No name to greet: the greeting goes, and the sentence begins with what follows it.
    qsizetype end = pound + 1;
    if (end < text.size() && text.at(end) == QLatin1Char(',')) ++end;
    while (end < text.size() && text.at(end).isSpace()) ++end;
    QString rest = text.mid(end);
    // Capitalises only when nothing but blanks stood before the "£", that is, when the greeting
    // opened the sentence.
    if (text.left(pound).trimmed().isEmpty() && !rest.isEmpty()) rest[0] = rest.at(0).toUpper();
    return text.left(pound) + rest;
}

// Labels "1." to "days.", with a "-" row after the 15th only in a month longer than 15 days. 31
// days give 32 rows, and zero gives none.
QStringList dayRows(int days) {
    QStringList rows;
    for (int d = 1; d <= days; ++d) {
        rows << QString::number(d) + QLatin1Char('.');
        if (d == 15 && days > 15) rows << QStringLiteral("-");
    }
    return rows;
}

// Picks the row four from the end (row 0 in a list of four or fewer). When that row is the "-"
// separator, it takes the next labelled row after it, else the nearest one before it. With
// dayRows(18), 19 rows, row 15 is "-" and row 16 ("16.") is returned. An empty list gives 0.
int resetRow(const QStringList& rowTexts) {
    const int count = static_cast<int>(rowTexts.size());
    int row = count - 4 > 0 ? count - 4 : 0;
    if (row >= count || rowTexts[row] != QLatin1String("-")) return row;
    for (int r = row + 1; r < count; ++r)
        if (rowTexts[r] != QLatin1String("-")) return r;
    for (int r = row - 1; r >= 0; --r)
        if (rowTexts[r] != QLatin1String("-")) return r;
    return row;
}

// A stored top of zero or less means no stored place, and the window is then centred. With a
// 1920×1080 screen and an 800×600 window, that gives x 560 and y 240. The top is then kept at
// least 45 and the left at least 0, also for a stored place.
QPoint openingPlace(qint64 top, qint64 left, int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    qint64 y = top;
    qint64 x = left;
    if (top <= 0) {
        y = static_cast<qint64>((screenHeight - windowHeight) / 2.0);
        x = static_cast<qint64>((screenWidth - windowWidth) / 2.0);
    }
    if (y < 45) y = 45;
    if (x < 0) x = 0;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

// The digit right after a leading "S" or "s", e.g. "S3…" gives 3. Any other settings string gives
// 0.
int shownStatusDigit(const QString& settings) {
    if (settings.size() >= 2 && settings.at(0).toUpper() == QLatin1Char('S') && settings.at(1).isDigit())
        return settings.at(1).digitValue();
    return 0;
}

QString statusText(const QString& settings, const QStringList& statustab) {
    const int digit = shownStatusDigit(settings);
    // A digit the table has no entry for is shown as the number itself.
    if (digit >= 0 && digit < statustab.size()) return statustab.at(digit);
    return QString::number(digit);
}

// Table entries are compared first and without regard to case, so a status text wins over a lone
// digit. -1 is the "names none" value SaveRow::status carries.
int statusDigit(const QString& text, const QStringList& statustab) {
    for (int i = 0; i < statustab.size(); ++i)
        if (text.compare(statustab.at(i), Qt::CaseInsensitive) == 0) return i;
    if (text.size() == 1 && text.at(0).isDigit()) return text.at(0).digitValue();
    return -1;
}

// Replaces the character after a leading "S"/"s" and keeps that letter's case, e.g. "s1abc" with 4
// gives "s4abc". Without that letter it prepends, so "abc" with 2 gives "S2abc".
QString withStatus(const QString& settings, int status) {
    const QString digit = QString::number(status);
    if (settings.size() >= 2 && settings.at(0).toUpper() == QLatin1Char('S'))
        return settings.left(1) + digit + settings.mid(2);
    return QStringLiteral("S") + digit + settings;
}

// Qt menus take "&" as a shortcut mark and show "&&" as one ampersand. Only the first "&" is
// doubled, e.g. "On & off" gives "On && off".
QString menuText(const QString& status) {
    const qsizetype amp = status.indexOf(QLatin1Char('&'));
    if (amp < 0) return status;
    return status.left(amp + 1) + QLatin1Char('&') + status.mid(amp + 1);
}

namespace {

// The whole characters of a text (a surrogate pair is one character).
QList<char32_t> characters(const QString& text) {
    // toUcs4 joins each surrogate pair into one code point, so a size or an index here counts
    // characters, not UTF-16 units.
    QList<char32_t> out;
    for (const uint c : text.toUcs4()) out << static_cast<char32_t>(c);
    return out;
}

QString fromCharacters(const QList<char32_t>& characters) {
    return QString::fromUcs4(characters.constData(), characters.size());
}

const QString kTypeAnotherId =
    QStringLiteral("Please type an ID of two letters into the column 'ID' of the new row...");
const QString kTypeAnotherIdOfTheNewRow =
    QStringLiteral("Please type another ID of two letters into the column 'ID' of the new row...");

}  // namespace

// The first character of the trimmed name and the first of its second word, e.g. "Anna Berg" gives
// "AB". A one-word name repeats its first character ("Anna" gives "AA"), and a blank name gives an
// empty ID.
QString derivedId(const QString& name) {
    const QList<char32_t> c = characters(name.trimmed());
    if (c.isEmpty()) return QString();
    qsizetype i = 0;
    while (i < c.size() && !QChar::isSpace(c[i])) ++i;
    while (i < c.size() && QChar::isSpace(c[i])) ++i;
    return fromCharacters({c.front(), i < c.size() ? c[i] : c.front()});
}

// A typed ID, trimmed, wins over one derived from the name.
QString newOperatorId(const QString& idCell, const QString& name) {
    const QString typed = idCell.trimmed();
    return typed.isEmpty() ? derivedId(name) : typed;
}

// Exactly two whole characters, each a letter by Unicode's categories, so "Ée" passes and "A1"
// does not.
bool isTwoLetterId(const QString& id) {
    const QList<char32_t> c = characters(id);
    return c.size() == 2 && QChar::isLetter(c[0]) && QChar::isLetter(c[1]);
}

// The first line says whether the ID was typed or taken from the name.
QString notTwoLettersMessage(const QString& id, bool typed) {
    const QString what =
        typed ? QStringLiteral("Sorry, the ID '") + id + QStringLiteral("' is not two letters...")
              : QStringLiteral("Sorry, the ID '") + id + QStringLiteral("' taken from the name is not two letters...");
    return what + QLatin1Char('\n') + kTypeAnotherId;
}

// The stored spelling is added only when it differs from the one given, e.g. when the two differ
// only in case.
QString idExistsMessage(const QString& id, const QString& stored) {
    QString text = QStringLiteral("Sorry, the ID '") + id + QStringLiteral("' exists already");
    if (stored != id) text += QStringLiteral(" (as '") + stored + QStringLiteral("')");
    return text + QStringLiteral("...") + QLatin1Char('\n') + kTypeAnotherIdOfTheNewRow;
}

QString idInRowsMessage(const QString& id, const QString& carried) {
    QString text = QStringLiteral("Sorry, the ID '") + id + QStringLiteral("'");
    if (carried != id) text += QStringLiteral(" (as '") + carried + QStringLiteral("')");
    return text +
           QStringLiteral(
               " is still carried by the wishes, duty days or swap requests of a former operator, which a "
               "new operator would take over...") +
           QLatin1Char('\n') + kTypeAnotherIdOfTheNewRow;
}

// Offers the spelling the rows carry, which insertOperator with formerComesBack stores.
QString formerOperatorQuestion(const QString& id, const QString& carried, const QString& name) {
    QString text = QStringLiteral("The ID '") + id + QStringLiteral("'");
    if (carried != id) text += QStringLiteral(" (as '") + carried + QStringLiteral("')");
    return text + QStringLiteral(" is still carried by the wishes, duty days or swap requests of a former operator.") +
           QLatin1Char('\n') + QStringLiteral("Is the new operator ") + operatorLabel(QString(), name) +
           QStringLiteral(" that former operator come back?") + QLatin1Char('\n') +
           QStringLiteral("Yes stores him with the ID '") + carried +
           QStringLiteral("', and he has his wishes, duty days and swap requests again. No lets you type another ID.");
}

// now is the name read back (Result::storedName). When it is empty, the sentence about whose
// record the ID names now is left out.
QString replacedMessage(const QString& id, const QString& who, const QString& now, bool deleting) {
    QString text = QStringLiteral("Sorry, the record of the operator ") + who +
                   QStringLiteral(" is not the one the list showed any more");
    if (!now.isEmpty())
        text += QStringLiteral(": '") + id + QStringLiteral("' is now ") + operatorLabel(QString(), now);
    return text + QStringLiteral("...") + QLatin1Char('\n') +
           (deleting ? QStringLiteral("Nothing was deleted") : QStringLiteral("Nothing was saved")) +
           QStringLiteral(": the list shows the operators as they are stored now.");
}

// The limit fills %1 and the stored count %2, in the order the sentence names them.
QString tooManyOperatorsMessage(int stored, int limit) {
    return QStringLiteral("Sorry, Zorvix loads at most %1 operators, and %2 are stored already...")
               .arg(limit)
               .arg(stored) +
           QLatin1Char('\n') + QStringLiteral("Please delete an operator who has left before adding a new one.");
}

OperatorCheck checkName(const QString& name) { return exchange::checkOperatorName(name); }

OperatorCheck checkEmail(const QString& email) { return exchange::checkOperatorEmail(email); }

// The name is checked first. The address is checked only when the name passes, so one refusal is
// returned at a time.
OperatorCheck checkOperator(const QString& name, const QString& email) {
    const OperatorCheck n = checkName(name);
    return n != OperatorCheck::Ok ? n : checkEmail(email);
}

// NameTooShort and NameHasTab are the refusals checkMessage words about the name; the others it
// words about the address.
bool isNameCheck(OperatorCheck check) {
    return check == OperatorCheck::NameTooShort || check == OperatorCheck::NameHasTab;
}

QString checkMessage(OperatorCheck check) {
    switch (check) {
        case OperatorCheck::Ok:
            return QString();
        case OperatorCheck::NameTooShort:
            return QStringLiteral("Sorry, this operators name is too short...");
        case OperatorCheck::NoAtSign:
            return QStringLiteral("Sorry, the email address contains no at-sign...");
        case OperatorCheck::NoDot:
            return QStringLiteral("Sorry, the email address contains no dot...");
        case OperatorCheck::SeveralAddresses:
            return QStringLiteral(
                "Sorry, the email address contains a comma or a semicolon: it must be one address...");
        case OperatorCheck::NameHasTab:
            return QStringLiteral("Sorry, this operators name contains a tab: please type a blank instead...");
        case OperatorCheck::EmailHasTab:
            return QStringLiteral("Sorry, the email address contains a tab: please remove it...");
    }
    return QString();
}

// One line per missing row, then one per replaced row, then one about the own record, where "not
// the one shown" is chosen over "does not exist". A closing line says what was stored, and the
// text is empty when there is nothing to report.
QString deletedMeanwhileMessage(const QStringList& others, const QString& own, bool wishesStored, bool changesStored,
                                const QStringList& replacedOthers, bool ownReplaced) {
    QStringList lines;
    for (const QString& who : others)
        lines << QStringLiteral("Sorry, the operator ") + who +
                     QStringLiteral(" does not exist any more: the changes of that row were not stored...");
    for (const QString& who : replacedOthers)
        lines << QStringLiteral("Sorry, the record of the operator ") + who +
                     QStringLiteral(
                         " is not the one the list showed any more: the changes of that row were not "
                         "stored...");
    if (!own.isEmpty() && ownReplaced)
        lines << QStringLiteral("Sorry, your own operator record ") + own +
                     QStringLiteral(" is not the one the list showed any more: your wishes were not stored...");
    else if (!own.isEmpty())
        lines << QStringLiteral("Sorry, your own operator record ") + own +
                     QStringLiteral(" does not exist any more: your wishes were not stored...");
    if (wishesStored && changesStored)
        lines << QStringLiteral("Your wishes and the other changes of the list were stored.");
    else if (wishesStored)
        lines << QStringLiteral("Your wishes were stored.");
    else if (changesStored)
        lines << QStringLiteral("The other changes of the list were stored.");
    return lines.join(QLatin1Char('\n'));
}

// The byte length the column has to hold: the encoded form, counted in UTF-8.
qsizetype storedSize(const QString& value) { return sqltext::encode(value).toUtf8().size(); }

// Values that are not given are skipped. The name is checked before the address, and the first one
// too long for its column is returned with its byte count and capacity.
std::optional<Oversize> oversized(const std::optional<QString>& name, const std::optional<QString>& email) {
    const struct {
        OperatorField field;
        const std::optional<QString>& value;
        const char* column;
    } values[] = {{OperatorField::Name, name, "ZorviName"}, {OperatorField::Email, email, "ZorviEmail"}};
    for (const auto& v : values) {
        if (!v.value) continue;
        const int capacity = exchange::columnCapacity(QString::fromLatin1(v.column));
        const qsizetype bytes = storedSize(*v.value);
        if (bytes > capacity) return Oversize{v.field, bytes, capacity};
    }
    return std::nullopt;
}

// The trimmed name, cut after 40 whole characters and ended with "…". The label is "'AB' (Anna
// Berg)" with both, just the quoted name without an ID, and just the quoted ID when the name is
// blank.
QString operatorLabel(const QString& id, const QString& name) {
    constexpr qsizetype kShown = 40;
    const QList<char32_t> c = characters(name.trimmed());
    const QString shown =
        c.size() > kShown ? fromCharacters(c.first(kShown)) + QString::fromUtf8("…") : fromCharacters(c);
    if (id.isEmpty()) return QLatin1Char('\'') + shown + QLatin1Char('\'');
    if (shown.isEmpty()) return QLatin1Char('\'') + id + QLatin1Char('\'');
    return QLatin1Char('\'') + id + QStringLiteral("' (") + shown + QLatin1Char(')');
}

namespace {
QString fieldName(OperatorField field) {
    switch (field) {
        case OperatorField::Name:
            return QStringLiteral("name");
        case OperatorField::Email:
            return QStringLiteral("email address");
        case OperatorField::Id:
            return QStringLiteral("ID");
    }
    return QString();
}
}  // namespace

QString oversizeMessage(const QString& who, const Oversize& o) {
    const QString field = fieldName(o.field);
    return QStringLiteral("Sorry, the %1 of the operator %2 is too long for the database...").arg(field, who) +
           QLatin1Char('\n') +
           QStringLiteral("Stored it takes %1 bytes, the column holds %2. Nothing was saved.")
               .arg(o.bytes)
               .arg(o.capacity);
}

// An empty character means prefsdb could not tell which one was refused, and a general wording is
// used instead of the character's name.
QString unstorableMessage(const QString& who, OperatorField field, const QString& character,
                          const QString& characterSet) {
    const QString which = character.isEmpty() ? QStringLiteral("has no place for one of its characters")
                                              : QStringLiteral("has no ") + charsets::characterName(character);
    return QStringLiteral("Sorry, the %1 of the operator %2 holds a character the database cannot store...")
               .arg(fieldName(field), who) +
           QLatin1Char('\n') +
           QStringLiteral("The column's character set %1 %2. Nothing was saved.").arg(characterSet, which);
}

}  // namespace prefsrules
