/*
 * Reads and writes a tab-separated text exchange file for four tables (operators, periods,
 * schedules and switchings), and builds the SQL and messages around the import. Export goes
 * through write: it joins headerLines, one line per row from operatorLine, periodLine,
 * scheduleLine and switchLine, and the end line, escaping each field so that it cannot break the
 * line. Import runs in order: decode or splitLines guesses the encoding and cuts the bytes into
 * lines, check confirms the identification line and an end line, and readRecords turns each record
 * line into a LineOutcome that holds either an Insert or a rejection. readRecord picks a reader by
 * the first character, then passes its result through fitColumns and checkSettings; later passes
 * use refuseOperatorsPastLimit, uniqueColumns, duplicateRejection and insertStatement.
 */
#include "core/exchange.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "core/charsets.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"

namespace exchange {

namespace {

// check accepts a file only when its first line, cut to 20 characters, equals this text ignoring
// case; headerLines writes it first.
const QString kIdentification = QStringLiteral("* Zorvix Data");
const QString kEndLine = QStringLiteral("/*");
const QChar kTab = QLatin1Char('\t');
const QString kLf = QStringLiteral("\n");
// shownValue keeps at most this many code points of a quoted value and adds an ellipsis.
constexpr qsizetype kShownCharacters = 100;

// Length in characters (code points), not in UTF-16 units.
qsizetype chars(const QString& s) { return s.toUcs4().size(); }

// Only ASCII '0' to '9' count. An empty text is false, so isYearMonth and readSwitch refuse an
// empty field.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A value of a text column as it goes into a record line. A tab would split the line and a line break would
// end it: line breaks become the markers "<lf>" and "<cr>", which the import turns back into line breaks;
// a tab becomes a blank.
QString textField(const QString& value) {
    QString s = value;
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The tab goes first, so no blank can come from a line break. Example: "a\tb\r\nc" becomes "a
    // b<cr><lf>c".
    s.replace(QLatin1Char('\r'), QStringLiteral("<cr>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<lf>"));
    return s;
}

// A code (ID, month, flag, day) as it goes into a record line: tabs and line breaks become blanks.
QString codeField(const QString& value) {
    QString s = value;
    // Example: "0\t5" becomes "0 5". The length checks on import then see the blank as a
    // character.
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')}) s.replace(c, QLatin1Char(' '));
    return s;
}

// The end of every refusal: it names the record's line.
QString ignoredInLine(int lineNumber) { return QStringLiteral("Record in line %1 ignored.").arg(lineNumber); }

// The refusal of a record: the reason, the line it is ignored in, then what the reason quotes (tail).
LineOutcome refuse(int lineNumber, const QString& reason, const QString& tail = QString()) {
    // The refusal carries no Insert, so fitColumns and checkSettings pass it through unchanged.
    LineOutcome o;
    o.lineNumber = lineNumber;
    // The tail is appended straight after the line sentence, so a tail that quotes a value brings
    // its own leading line break (see readSchedule).
    o.rejection = reason + kLf + ignoredInLine(lineNumber) + tail;
    return o;
}

// The first n whole characters of a text and the rest (a character beyond the Basic Multilingual Plane is never
// cut in half).
QString firstCharacters(const QString& s, qsizetype n) {
    const QList<uint> c = s.toUcs4();
    // QList<uint> and char32_t have the same width. An n beyond the length yields the whole text.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData()), std::min(n, c.size()));
}
QString lastCharacters(const QString& s, qsizetype n) {
    const QList<uint> c = s.toUcs4();
    // Example: "𠮷H" holds 2 code points but 3 UTF-16 units; lastCharacters(…, 2) returns both code
    // points whole.
    const qsizetype k = std::min(n, c.size());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData() + (c.size() - k)), k);
}

// The reason the import gives for a name or an address it refuses (checkImportedName, checkImportedEmail).
QString operatorCheckReason(OperatorCheck check) {
    // NoAtSign and NoDot share one sentence. Ok falls through to the empty string.
    switch (check) {
        case OperatorCheck::Ok:
            break;
        case OperatorCheck::NameTooShort:
            return QStringLiteral("Operator Name has neither exactly one blank nor 6 characters that show.");
        case OperatorCheck::NameHasTab:
            return QStringLiteral("Operator Name holds a tab.");
        case OperatorCheck::NoAtSign:
        case OperatorCheck::NoDot:
            return QStringLiteral("Email does not contain an '@' or '.'.");
        case OperatorCheck::SeveralAddresses:
            return QStringLiteral("Email contains a comma or a semicolon: it must be one address.");
        case OperatorCheck::EmailHasTab:
            return QStringLiteral("Email holds a tab.");
    }
    return QString();
}

// The order of the columns given here becomes the order of the SET list in insertStatement.
LineOutcome accept(int lineNumber, Table table, std::vector<std::pair<QString, QString>> columns) {
    LineOutcome o;
    o.lineNumber = lineNumber;
    o.insert = Insert{table, std::move(columns)};
    return o;
}

// f[0] is the kind letter; readRecord has already ensured at least 5 fields. The checks run in
// order (ID, name, email, data), so only the first failing check is reported. Name and email are
// stored through sqltext::encode; ID and data are stored as read.
LineOutcome readOperator(const QStringList& f, int n) {
    if (chars(f[1]) != 2) return refuse(n, QStringLiteral("Operator ID length not 2."));
    // Every name and address the registry stores comes back, and every one older files hold.
    if (const OperatorCheck name = checkImportedName(f[2]); name != OperatorCheck::Ok)
        return refuse(n, operatorCheckReason(name));
    if (const OperatorCheck email = checkImportedEmail(f[3]); email != OperatorCheck::Ok)
        return refuse(n, operatorCheckReason(email));
    // An upper- or lower-case 'S' both pass.
    if (!f[4].startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        return refuse(n, QStringLiteral("Data does not commence with 'S'."));
    return accept(n, Table::Operator,
                  {{QStringLiteral("ZorviID"), f[1]},
                   {QStringLiteral("ZorviName"), sqltext::encode(f[2])},
                   {QStringLiteral("ZorviEmail"), sqltext::encode(f[3])},
                   {QStringLiteral("ZorviData"), f[4]}});
}

LineOutcome readPeriod(const QStringList& f, int n) {
    // The flag is upper-cased before it is checked, so "y" is accepted and stored as "Y".
    const QString published = f[2].toUpper();
    if (chars(f[1]) != 6) return refuse(n, QStringLiteral("Period year/month length not 6."));
    // A month the pop-up could never load.
    if (!isYearMonth(f[1])) return refuse(n, QStringLiteral("Period year/month '%1' is not a month.").arg(f[1]));
    // The length is checked before the value, so "" and "YN" both get the length message.
    if (chars(published) != 1) return refuse(n, QStringLiteral("Published flag length not 1."));
    if (published != QLatin1String("Y") && published != QLatin1String("N"))
        return refuse(n, QStringLiteral("Published flag is not Y or N."));
    return accept(n, Table::Period,
                  {{QStringLiteral("ZorviYearMonth"), f[1]},
                   {QStringLiteral("ZorviPublished"), published},
                   {QStringLiteral("ZorviSpecials"), sqltext::encode(f[3])}});
}

// The bidding field is upper-cased and every '.' becomes 'X' before any check. The trailing '<' is
// not counted as a day: 30 characters followed by '<' give 30 days; 27 or 32 are refused.
LineOutcome readSchedule(const QStringList& f, int n) {
    QString field = f[3].toUpper();
    if (chars(f[1]) != 6) return refuse(n, QStringLiteral("Schedule year/month length is not 6."));
    // Rows of a month the pop-up could never load, as its period is refused.
    if (!isYearMonth(f[1])) return refuse(n, QStringLiteral("Schedule year/month '%1' is not a month.").arg(f[1]));
    if (chars(f[2]) != 2) return refuse(n, QStringLiteral("Schedule ID length is not 2."));
    field.replace(QLatin1Char('.'), QLatin1Char('X'));
    // A missing '<' shows a line that was cut short, so this is checked before the day count.
    if (!field.endsWith(QLatin1Char('<'))) return refuse(n, QStringLiteral("No trailing '<' at end of bidding line."));
    const QString bidding = field.chopped(1);
    // Starts with a line break so that refuse puts the quoted bidding on a line of its own. Only
    // the first 100 code points are shown.
    const QString shown = kLf + QLatin1Char('\'') + shownValue(bidding) + QLatin1Char('\'');
    if (chars(bidding) < 28) return refuse(n, QStringLiteral("Schedule Bidding days less than 28."), shown);
    if (chars(bidding) > 31) return refuse(n, QStringLiteral("Schedule Bidding days more than 31."), shown);
    // An "A" (evening) stays an "A": the exchange file gives back what was exported.
    return accept(n, Table::Schedule,
                  {{QStringLiteral("ZorviYearMonth"), f[1]},
                   {QStringLiteral("ZorviID"), f[2]},
                   {QStringLiteral("ZorviBidding"), sqltext::encode(bidding)}});
}

// f[1] is the month, f[2] the two partner IDs run together, f[3] the days. allDigits runs before
// isYearMonth so that a non-numeric date gets its own message.
LineOutcome readSwitch(const QStringList& f, int n) {
    if (chars(f[1]) != 6) return refuse(n, QStringLiteral("Switching date length ist not 6."));
    if (!allDigits(f[1])) return refuse(n, QStringLiteral("Switching date isn't numeric."));
    if (!isYearMonth(f[1])) return refuse(n, QStringLiteral("Switching date '%1' is not a month.").arg(f[1]));
    if (chars(f[2]) != 4) return refuse(n, QStringLiteral("Switching partner length not 4."));
    // Only the first two characters of the days must be digits. An empty days field fails because
    // allDigits is false on empty.
    if (!allDigits(f[3].left(2))) return refuse(n, QStringLiteral("Switching dates aren't numeric."));
    // The IDs and days are split by whole characters, as their lengths are counted: an ID with a character beyond
    // the Basic Multilingual Plane ("𠮷H") comes back whole. A days field of two characters is a give-away: no day
    // is wanted in exchange.
    const QString day2 = chars(f[3]) > 2 ? lastCharacters(f[3], 2) : QString();
    // Example: IDs "AbCd" and days "0512" give ID1 "Ab", ID2 "Cd", Day1 "05" and Day2 "12".
    return accept(n, Table::Switching,
                  {{QStringLiteral("ZorviYearMonth"), f[1]},
                   {QStringLiteral("ZorviID1"), firstCharacters(f[2], 2)},
                   {QStringLiteral("ZorviID2"), lastCharacters(f[2], 2)},
                   {QStringLiteral("ZorviDay1"), firstCharacters(f[3], 2)},
                   {QStringLiteral("ZorviDay2"), day2}});
}

// The length of a value as the database stores it: its UTF-8 bytes.
qsizetype storedBytes(const QString& value) { return value.toUtf8().size(); }

// Refuses an accepted row whose value is longer than its column holds (a server would refuse or cut it).
LineOutcome fitColumns(LineOutcome o) {
    // The size is measured on the value as it will be written, after sqltext::encode for the
    // encoded columns. Example: 40000 characters of "ä" make 80000 bytes, over the 65535 of a wide
    // column, and are refused. Only the first column that is too long is reported.
    if (!o.insert) return o;
    for (const auto& [column, value] : o.insert->columns) {
        const int capacity = columnCapacity(column);
        const qsizetype bytes = storedBytes(value);
        if (bytes > capacity)
            return refuse(o.lineNumber, QStringLiteral("%1 too long for the database: %2 bytes, at most %3.")
                                            .arg(column)
                                            .arg(bytes)
                                            .arg(capacity));
    }
    return o;
}

// Refuses an operator whose settings string the start-up load would refuse, with the load's own message (a long
// string quoted by its start only). The load reads the stored string back through the SQL text decoding.
LineOutcome checkSettings(LineOutcome o) {
    // Only accepted operator rows are checked. The settings are decoded into a scratch object that
    // is thrown away; only the optional failure message matters.
    if (!o.insert || o.insert->table != Table::Operator) return o;
    const QString loaded = sqltext::decode(columnValue(*o.insert, QStringLiteral("ZorviData")));
    OperatorSettings scratch;
    const auto failure = settingsstring::decode(loaded, columnValue(*o.insert, QStringLiteral("ZorviID")), scratch);
    if (!failure) return o;
    QString message = *failure;
    const QString shown = shownValue(loaded);
    // A quoted settings string is swapped for its shortened form only where the message quotes it
    // whole between single quotes.
    if (shown != loaded)
        message.replace(QLatin1Char('\'') + loaded + QLatin1Char('\''), QLatin1Char('\'') + shown + QLatin1Char('\''));
    return refuse(o.lineNumber, message);
}

// The length of a valid UTF-8 sequence starting at i (1 for an ASCII byte), 0 when none starts there.
int utf8Sequence(const QByteArray& b, qsizetype i) {
    // The checks follow the UTF-8 ranges for the first and second byte. Example: C3 A4 gives 2; C0
    // 80 gives 0 because C0 could only start an overlong form.
    const auto at = [&b](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off at the end of the data gives 0, so no byte beyond the end is read.
    if (i + n > b.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (int k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

QStringList linesOf(QString text) {
    // A leading byte order mark is dropped so that the identification line compares equal. An
    // empty text gives no lines, and check then reports WrongFormat.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (text.isEmpty()) return {};
    // A file written with carriage returns alone (old Mac text files) has them as its line ends.
    const QChar end =
        !text.contains(QLatin1Char('\n')) && text.contains(QLatin1Char('\r')) ? QLatin1Char('\r') : QLatin1Char('\n');
    QStringList lines = text.split(end);
    // A final line end does not produce an empty last line: "a\nb\n" gives "a" and "b".
    if (text.endsWith(end)) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

}  // namespace

namespace {

// Whether a character shows on screen: not a blank, a control or format character (zero-width space, direction
// marks), a line or paragraph separator or half of a surrogate pair.
bool isVisible(char32_t c) {
    // Blanks are not visible, but checkOperatorName keeps them so that trimmed() can work on the
    // name as it shows.
    if (QChar::isSpace(c)) return false;
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
    }
}

}  // namespace

// Interior blanks count toward the 6; end blanks and invisible characters do not. Example: "  Al
// Bo  " trims to "Al Bo", which is 5 characters and too short. The length is checked before the
// tab, so a short name that holds a tab is reported as NameTooShort.
OperatorCheck checkOperatorName(const QString& name) {
    // The name as it shows: the characters that show nothing dropped, then the blanks at both ends; what remains
    // begins and ends with a visible character.
    QList<char32_t> shown;
    for (const uint c : name.toUcs4())
        if (isVisible(c) || QChar::isSpace(c)) shown << static_cast<char32_t>(c);
    if (QString::fromUcs4(shown.constData(), shown.size()).trimmed().toUcs4().size() < 6)
        return OperatorCheck::NameTooShort;
    if (name.contains(kTab)) return OperatorCheck::NameHasTab;
    return OperatorCheck::Ok;
}

// The order of the checks decides which reason is reported. An empty address fails as NoAtSign.
OperatorCheck checkOperatorEmail(const QString& email) {
    if (!email.contains(QLatin1Char('@'))) return OperatorCheck::NoAtSign;
    if (!email.contains(QLatin1Char('.'))) return OperatorCheck::NoDot;
    if (email.contains(QLatin1Char(',')) || email.contains(QLatin1Char(';'))) return OperatorCheck::SeveralAddresses;
    if (email.contains(kTab)) return OperatorCheck::EmailHasTab;
    return OperatorCheck::Ok;
}

// The tab is checked first, then exactly one ASCII blank accepts the name whatever its length ("A
// B" passes). Any other name must pass the full check.
OperatorCheck checkImportedName(const QString& name) {
    if (name.contains(kTab)) return OperatorCheck::NameHasTab;
    if (name.count(QLatin1Char(' ')) == 1) return OperatorCheck::Ok;
    return checkOperatorName(name);
}

// Unlike checkOperatorEmail, an empty address is accepted here, and a comma or semicolon is not
// looked for.
OperatorCheck checkImportedEmail(const QString& email) {
    if (email.contains(kTab)) return OperatorCheck::EmailHasTab;
    if (email.isEmpty()) return OperatorCheck::Ok;
    if (!email.contains(QLatin1Char('@'))) return OperatorCheck::NoAtSign;
    if (!email.contains(QLatin1Char('.'))) return OperatorCheck::NoDot;
    return OperatorCheck::Ok;
}

// The steps are applied in the order decodeSteps gives them; only those whose source starts with
// '%' or '<' take part.
QString fileText(const QString& stored) {
    // The encoder's escapes ("%46") and line-break markers are decoded; the steps that only read a text
    // differently are left out.
    QString out = stored;
    for (const auto& [from, to] : sqltext::decodeSteps())
        if (from.startsWith(QLatin1Char('%')) || from.startsWith(QLatin1Char('<')))
            out.replace(from, to, Qt::CaseSensitive);
    return out;
}

// Example: "202402" is a month; "202413" fails because QDate rejects month 13.
bool isYearMonth(const QString& text) {
    if (text.size() != 6 || !allDigits(text)) return false;
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), 1).isValid();
}

// insertStatement indexes this list with the numeric value of Table, so its order must follow that
// enum.
const QStringList& tableNames() {
    static const QStringList s = {QStringLiteral("ZorviOperatorTable"), QStringLiteral("ZorviPeriodTable"),
                                  QStringLiteral("ZorviScheduleTable"), QStringLiteral("ZorviSwitchingTable")};
    return s;
}

// Any column not listed, including an unknown name, gets the small capacity. fitColumns compares
// these numbers with UTF-8 bytes.
int columnCapacity(const QString& column) {
    constexpr int tiny = 255, text = 65535;
    static const QStringList wide = {QStringLiteral("ZorviName"), QStringLiteral("ZorviEmail"),
                                     QStringLiteral("ZorviData"), QStringLiteral("ZorviSpecials"),
                                     QStringLiteral("ZorviBidding")};
    return wide.contains(column) ? text : tiny;
}

// Lists the tables in the same order as tableNames, createFailureSentences and dropStatements.
const QStringList& createStatements() {
    static const QStringList s = {
        QStringLiteral("CREATE TABLE ZorviOperatorTable (ZorviID TEXT(2), ZorviName TEXT, ZorviEmail TEXT, "
                       "ZorviData TEXT)"),
        QStringLiteral("CREATE TABLE ZorviPeriodTable (ZorviYearMonth TEXT(6), ZorviPublished TEXT(1), "
                       "ZorviSpecials TEXT)"),
        QStringLiteral("CREATE TABLE ZorviScheduleTable (ZorviYearMonth TEXT(6), ZorviID TEXT(2), ZorviBidding TEXT)"),
        QStringLiteral("CREATE TABLE ZorviSwitchingTable (ZorviID1 TEXT(2), ZorviID2 TEXT(2), ZorviYearMonth TEXT(6), "
                       "ZorviDay1 Text(2), ZorviDay2 TEXT(2))"),
    };
    return s;
}

const QStringList& createFailureSentences() {
    static const QStringList s = {
        QStringLiteral("Error creating Zorvi Operator table."),
        QStringLiteral("Error creating Zorvi Period table."),
        QStringLiteral("Error creating Zorvi Schedule table."),
        QStringLiteral("Error creating Zorvi Switching table."),
    };
    return s;
}

const QStringList& dropStatements() {
    static const QStringList s = {
        QStringLiteral("DROP TABLE ZorviOperatorTable"),
        QStringLiteral("DROP TABLE ZorviPeriodTable"),
        QStringLiteral("DROP TABLE ZorviScheduleTable"),
        QStringLiteral("DROP TABLE ZorviSwitchingTable"),
    };
    return s;
}

// The day, month and hour are written without leading zeros and the minute with two digits: day 5,
// month 3 at 9:07 gives "5.3.<year> 9:07".
QStringList headerLines(const QDateTime& exported, const QString& notice) {
    const QDate d = exported.date();
    const QTime t = exported.time();
    const QString when = QStringLiteral("%1.%2.%3 %4:%5")
                             .arg(d.day())
                             .arg(d.month())
                             .arg(d.year())
                             .arg(t.hour())
                             .arg(t.minute(), 2, 10, QLatin1Char('0'));
    return {
        kIdentification,
        QStringLiteral("* -----------"),
        QString(),
        QStringLiteral("* Exported: ") + when,
        QStringLiteral("* ") + notice,
        QString(),
        QStringLiteral("* Syntax:"),
        QStringLiteral("* Operator  O = Table(1) (tab) ID(2) (tab) Name(nn) (tab) Email (tab) Data(nn)"),
        QStringLiteral("* Period    P = Table(1) (tab) YearMonth(6) (tab) Published(1) (tab) Specials(nn)"),
        QStringLiteral("* Schedule  S = Table(1) (tab) YearMonth(6) (tab) ID(2) (tab) Bidding(nn)"),
        QStringLiteral("* Switching W = Table(1) (tab) YearMonth(6) (tab) IDs(4) (tab) Days(4)"),
        QStringLiteral("* /*"),
    };
}

// The field order matches f[1] to f[4] in readOperator.
QString operatorLine(const OperatorRow& r) {
    return QStringList{QStringLiteral("O"), codeField(r.id), textField(r.name), textField(r.email), textField(r.data)}
        .join(kTab);
}

QString periodLine(const PeriodRow& r) {
    return QStringList{QStringLiteral("P"), codeField(r.yearMonth), codeField(r.published), textField(r.specials)}.join(
        kTab);
}

// The '<' goes after the escaping, so readSchedule finds it last and chops it.
QString scheduleLine(const ScheduleRow& r) {
    return QStringList{QStringLiteral("S"), codeField(r.yearMonth), codeField(r.id),
                       textField(r.bidding) + QLatin1Char('<')}
        .join(kTab);
}

// IDs and days are run together here; readSwitch splits them back by two characters each.
QString switchLine(const SwitchRow& r) {
    return QStringList{QStringLiteral("W"), codeField(r.yearMonth), codeField(r.id1 + r.id2),
                       codeField(r.day1 + r.day2)}
        .join(kTab);
}

// Groups are separated by blank lines, which readRecords skips. Schedules get an extra blank line
// whenever the month changes from the row before, so one month's rows form a block only when they
// arrive one after another. The text ends with the end line and a line feed.
QString write(const QDateTime& exported, const QString& notice, const Contents& c) {
    QStringList lines = headerLines(exported, notice);
    lines << QString();
    for (const auto& r : c.operators) lines << operatorLine(r);
    lines << QString();
    for (const auto& r : c.periods) lines << periodLine(r);
    lines << QString();
    QString previous;
    for (const auto& r : c.schedules) {
        if (!previous.isEmpty() && previous != r.yearMonth) lines << QString();
        lines << scheduleLine(r);
        previous = r.yearMonth;
    }
    lines << QString();
    for (const auto& r : c.switches) lines << switchLine(r);
    lines << kEndLine;
    return lines.join(kLf) + kLf;
}

// Only a count above 1 takes the plural, so 0 reads "record".
QString exportedMessage(qint64 count) {
    return QStringLiteral("Successfully exported ") + QString::number(count) + QStringLiteral(" Zorvix record") +
           (count > 1 ? QStringLiteral("s") : QString()) + QStringLiteral("...");
}

// The reason is trimmed and ends with a full stop unless it already ends with '.', '!' or '?':
// "Permission denied" becomes "Permission denied.".
QString exportNotWrittenMessage(const QString& path, const QString& reason) {
    // The system's reason ends in a full stop like the sentences around it; one it brings along is not doubled.
    const QString sentence = reason.trimmed();
    const bool ended = sentence.endsWith(QLatin1Char('.')) || sentence.endsWith(QLatin1Char('!')) ||
                       sentence.endsWith(QLatin1Char('?'));
    return QStringLiteral("Der Export konnte nicht in die Datei\n%1\ngeschrieben werden: %2%3\nEine Datei dieses "
                          "Namens bleibt, wie sie war.")
        .arg(QDir::toNativeSeparators(path), sentence, ended ? QString() : QStringLiteral("."));
}

// Every byte is scanned. The first invalid one sets firstBad; any valid sequence of more than one
// byte sets multiByte.
Text decode(const QByteArray& bytes) {
    // Which encoding: UTF-8 unless a byte is not part of a valid sequence; then Latin-1, unless the file
    // also holds a valid multi-byte sequence, in which case it mixes both.
    qsizetype firstBad = -1;
    bool multiByte = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = utf8Sequence(bytes, i);
        if (n == 0) {
            if (firstBad < 0) firstBad = i;
            ++i;
            continue;
        }
        if (n > 1) multiByte = true;
        i += n;
    }
    Text t;
    if (firstBad < 0) {
        t.lines = linesOf(QString::fromUtf8(bytes));
    } else {
        // A file with any invalid byte is read as Latin-1 in full, even when it also mixes in
        // UTF-8.
        t.lines = linesOf(QString::fromLatin1(bytes));
        if (multiByte) {
            // Line numbers count line feeds, or carriage returns in a file without line feeds.
            const QByteArray head = bytes.left(firstBad);
            const char end = !bytes.contains('\n') && bytes.contains('\r') ? '\r' : '\n';
            t.mixedLine = static_cast<int>(head.count(end)) + 1;
        }
    }
    return t;
}

QStringList splitLines(const QByteArray& bytes) { return decode(bytes).lines; }

QString mixedEncodingMessage(int line) {
    return QStringLiteral("That file mixes UTF-8 with another encoding (first in line %1)...").arg(line) + kLf +
           QStringLiteral("Import aborted.");
}

// WrongFormat means the list is empty or has the wrong first line; Corrupted means no end line
// follows it. The search for the end line starts after the identification line.
FileCheck check(const QStringList& lines) {
    if (lines.isEmpty() || lines.first().left(20).compare(kIdentification, Qt::CaseInsensitive) != 0)
        return FileCheck::WrongFormat;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i] == kEndLine) return FileCheck::Ok;
    return FileCheck::Corrupted;
}

QString wrongFormatMessage() {
    return QStringLiteral("That list has not the required Zorvix format...") + kLf + QStringLiteral("Import aborted.");
}

QString corruptedMessage() {
    return QStringLiteral("That file seems to be corrupted...") + kLf + QStringLiteral("Import aborted.");
}

QString unreadableMessage() {
    return QStringLiteral("That file cannot be read...") + kLf + QStringLiteral("Import aborted.");
}

QString nothingToImportMessage() {
    return QStringLiteral("That file holds no record that could be imported...") + kLf +
           QStringLiteral("Import aborted.");
}

// Counts code points: 100 or fewer come back unchanged; 101 give the first 100 followed by "…".
QString shownValue(const QString& value) {
    const QList<uint> chars = value.toUcs4();
    if (chars.size() <= kShownCharacters) return value;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), kShownCharacters) + QChar(0x2026);
}

LineOutcome readRecord(const QString& line, int lineNumber) {
    const QStringList f = line.split(kTab);
    // The kind is upper-cased, so a line starting with "o" is read as an operator. An empty line
    // gets a null character and is refused.
    const QChar kind = line.isEmpty() ? QChar() : line.at(0).toUpper();
    qsizetype needed = 0;
    LineOutcome (*reader)(const QStringList&, int) = nullptr;
    if (kind == QLatin1Char('O')) {
        needed = 5;
        reader = readOperator;
    } else if (kind == QLatin1Char('P')) {
        needed = 4;
        reader = readPeriod;
    } else if (kind == QLatin1Char('S')) {
        needed = 4;
        reader = readSchedule;
    } else if (kind == QLatin1Char('W')) {
        needed = 4;
        reader = readSwitch;
    } else {
        return refuse(lineNumber, QStringLiteral("Import record does not commence with P, S, or O."));
    }
    // needed counts the kind field too. The field count is checked before the reader runs, so each
    // reader can index its fields freely; extra fields are ignored.
    LineOutcome o = f.size() < needed ? refuse(lineNumber, QStringLiteral("Import record has too few fields."))
                                      : checkSettings(fitColumns(reader(f, lineNumber)));
    // The ID is kept even when the record is refused, as long as a second field exists.
    if (kind == QLatin1Char('O') && f.size() > 1) o.operatorId = f[1];
    return o;
}

// Switching rows have no key columns, so they are never reported as duplicates.
QStringList uniqueColumns(Table table) {
    switch (table) {
        case Table::Operator:
            return {QStringLiteral("ZorviID")};
        case Table::Period:
            return {QStringLiteral("ZorviYearMonth")};
        case Table::Schedule:
            return {QStringLiteral("ZorviYearMonth"), QStringLiteral("ZorviID")};
        case Table::Switching:
            break;
    }
    return {};
}

// An absent column yields an empty string.
QString columnValue(const Insert& insert, const QString& column) {
    for (const auto& [name, value] : insert.columns)
        if (name == column) return value;
    return {};
}

// Each quoted value is shortened by shownValue. A Switching row gets no reason sentence, only the
// line sentence.
QString duplicateRejection(const Insert& refused, int lineNumber, const Insert& earlier, int earlierLine) {
    const auto quoted = [](const Insert& row, const char* column) {
        return QLatin1Char('\'') + shownValue(columnValue(row, QString::fromLatin1(column))) + QLatin1Char('\'');
    };
    QString reason;
    switch (refused.table) {
        case Table::Operator:
            reason = QStringLiteral("Operator ID %1 is the same as %2 in line %3.")
                         .arg(quoted(refused, "ZorviID"), quoted(earlier, "ZorviID"))
                         .arg(earlierLine);
            break;
        case Table::Period:
            reason = QStringLiteral("Period %1 already read in line %2.")
                         .arg(quoted(refused, "ZorviYearMonth"))
                         .arg(earlierLine);
            break;
        case Table::Schedule:
            reason = QStringLiteral("Schedule of %1 for %2 already read in line %3.")
                         .arg(quoted(refused, "ZorviID"), quoted(refused, "ZorviYearMonth"))
                         .arg(earlierLine);
            break;
        case Table::Switching:
            break;
    }
    return reason + kLf + ignoredInLine(lineNumber);
}

// Any table other than Schedule is named "Switching" in the message.
QString refusedOperatorRejection(const Insert& refused, const QString& id, int lineNumber, int operatorLine) {
    return QStringLiteral("%1 ID '%2' belongs to the operator record refused in line %3.")
               .arg(refused.table == Table::Schedule ? QStringLiteral("Schedule") : QStringLiteral("Switching"),
                    shownValue(id))
               .arg(operatorLine) +
           kLf + ignoredInLine(lineNumber);
}

// Index 0 (the identification line) is skipped. Line numbers are one-based, so lines[i] is
// reported as line i + 1. Blank lines and lines starting with '*' are skipped.
std::vector<LineOutcome> readRecords(const QStringList& lines) {
    std::vector<LineOutcome> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == kEndLine) break;
        if (line.isEmpty() || line.startsWith(QLatin1Char('*'))) continue;
        out.push_back(readRecord(line, static_cast<int>(i + 1)));
    }
    return out;
}

QString unstorableRejection(const QString& column, const QString& character, const QString& characterSet,
                            int lineNumber) {
    return QStringLiteral("%1 holds %2, a character the database's character set %3 cannot store.")
               .arg(column, charsets::characterName(character), characterSet) +
           kLf + ignoredInLine(lineNumber);
}

// Only accepted operator rows count, in file order; refused ones take no place. Each accepted
// operator after the first kMaxOperators gets a rejection and loses its Insert.
void refuseOperatorsPastLimit(std::vector<LineOutcome>& records) {
    int operators = 0;
    for (LineOutcome& o : records) {
        if (!o.insert || o.insert->table != Table::Operator) continue;
        if (++operators <= kMaxOperators) continue;
        o.rejection = QStringLiteral("Zorvix loads at most %1 operators; this is operator %2 of the file.")
                          .arg(kMaxOperators)
                          .arg(operators) +
                      kLf + ignoredInLine(o.lineNumber);
        o.insert.reset();
    }
}

QString tooLargeMessage(qint64 maxAllowedPacket) {
    return QStringLiteral("That file holds too many records for the database server to check (its max_allowed_packet "
                          "is %1 bytes)...")
               .arg(maxAllowedPacket) +
           kLf + QStringLiteral("Import aborted.");
}

// An empty intoTable uses the table named by the row's kind. quote is applied to every value.
// Example: "INSERT INTO ZorviOperatorTable SET ZorviID = a, ZorviName = b, ZorviEmail =
// c,ZorviData = d".
QString insertStatement(const Insert& insert, const std::function<QString(const QString&)>& quote,
                        const QString& intoTable) {
    const QString table = intoTable.isEmpty() ? tableNames()[static_cast<int>(insert.table)] : intoTable;
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SET ");
    for (size_t i = 0; i < insert.columns.size(); ++i) {
        if (i > 0) {
            // The operator's settings column follows its comma without a blank.
            const bool tight = insert.table == Table::Operator && insert.columns[i].first == QLatin1String("ZorviData");
            sql += tight ? QStringLiteral(",") : QStringLiteral(", ");
        }
        sql += insert.columns[i].first + QStringLiteral(" = ") + quote(insert.columns[i].second);
    }
    return sql;
}

QString insertFailureSentence(Table table) {
    switch (table) {
        case Table::Operator:
            return QStringLiteral("DB error importing record into Zorvi Operator table.");
        case Table::Period:
            return QStringLiteral("DB error importing record into Zorvi Period table.");
        case Table::Schedule:
            return QStringLiteral("DB error importing record into Zorvi Schedule table.");
        case Table::Switching:
            return QStringLiteral("DB error importing record into Zorvi Switching table.");
    }
    return {};
}

QString importedMessage(qint64 count) {
    return QStringLiteral("Successfully imported ") + QString::number(count) + QStringLiteral(" Zorvix record") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral("...");
}

// Months are counted from the first day of today's month, so adding months never runs into a
// missing day.
QString fillTemplate(const QString& templateText, const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    // An optional sign and digits: "@M0@" is this month, and "@M-1@" in a January gives December
    // of the year before.
    static const QRegularExpression month(QStringLiteral("@M([+-]?\\d+)@"));
    QString text;
    qsizetype last = 0;
    for (auto it = month.globalMatch(templateText); it.hasNext();) {
        const auto m = it.next();
        text += templateText.mid(last, m.capturedStart() - last);
        // Each placeholder becomes yyyyMM, for example "202403".
        text += first.addMonths(m.captured(1).toInt()).toString(QStringLiteral("yyyyMM"));
        last = m.capturedEnd();
    }
    text += templateText.mid(last);
    text.replace(QStringLiteral("@EXPORTED@"),
                 QStringLiteral("%1.%2.%3 8:00").arg(today.day()).arg(today.month()).arg(today.year()));

    // Cut each bidding string to the days of its month.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Only lines that begin with an upper-case "S" and a tab are cut; lines are split on '\n'
        // alone.
        if (!line.startsWith(QLatin1String("S\t"))) continue;
        QStringList f = line.split(kTab);
        if (f.size() < 4 || !f[3].endsWith(QLatin1Char('<'))) continue;
        const QDate d = QDate::fromString(f[1] + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        if (!d.isValid()) continue;
        QString bidding = f[3].chopped(1);
        // Example: 31 bidding days in a 30-day month are cut to 30; shorter strings are left as
        // they are.
        if (bidding.size() > d.daysInMonth()) bidding.truncate(d.daysInMonth());
        f[3] = bidding + QLatin1Char('<');
        line = f.join(kTab);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace exchange
