#pragma once
// The data exchange file: the four planning tables as tab-separated text behind a comment header.
// Reading and writing only; nothing here touches a database or a window.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace exchange {

// ---- The four planning tables ----

enum class Table { Operator, Period, Schedule, Switching };

// The table names, in the order of Table.
const QStringList& tableNames();
// The most bytes a column of the four tables holds: the TEXT(n) columns are TINYTEXT (255 bytes), the plain
// TEXT columns 65535 bytes. A column name means the same size in every table that has it.
int columnCapacity(const QString& column);

// The CREATE TABLE statements in the order in which they run, and the sentence that reports a failure of each.
const QStringList& createStatements();
const QStringList& createFailureSentences();
const QStringList& dropStatements();

// ---- Rows as the program holds them (decoded) ----

struct OperatorRow {
    QString id, name, email, data;
};
struct PeriodRow {
    QString yearMonth, published, specials;
};
struct ScheduleRow {
    QString yearMonth, id, bidding;
};
struct SwitchRow {
    QString yearMonth, id1, id2, day1, day2;
};

// ---- An operator's name and e-mail address ----

// The registry's check of a typed name and of a typed address, before it stores one. A name shows at least 6
// characters (control characters and invisible format characters such as the zero-width space count for nothing,
// nor do the blanks at either end of what is left, so a name of such characters and blanks only is too short); an
// address holds an at-sign and a dot, and neither a comma nor a semicolon, which mail programs take for the end of
// one recipient and the start of another. Neither holds a tab: the exchange file separates its fields by tabs and
// could not give one back.
enum class OperatorCheck { Ok, NameTooShort, NoAtSign, NoDot, SeveralAddresses, NameHasTab, EmailHasTab };
OperatorCheck checkOperatorName(const QString& name);
OperatorCheck checkOperatorEmail(const QString& email);

// The import's checks of a name and an address: it takes back every operator the registry stores, and every one
// that older files and databases hold, which the registry refuses only when they are typed. A name holds exactly
// one blank (as every older name does, "Li Wu" too), or passes checkOperatorName (NameTooShort otherwise); an
// address is empty (the operator gets no mail) or holds an at-sign and a dot anywhere, several addresses too
// (NoAtSign, NoDot). Neither holds a tab (NameHasTab, EmailHasTab), checked first.
OperatorCheck checkImportedName(const QString& name);
OperatorCheck checkImportedEmail(const QString& email);

// ---- Writing ----

// Header lines 1 to 12, each without its line feed.
QStringList headerLines(const QDateTime& exported, const QString& notice);
QString operatorLine(const OperatorRow& r);
QString periodLine(const PeriodRow& r);
QString scheduleLine(const ScheduleRow& r);
QString switchLine(const SwitchRow& r);
// A stored (encoded) text as the file holds it: what the program reads back (sqltext::decode), except that the
// texts the decoding only reads differently ("+-" as "±", the mis-read degree sign as "°") stay as they are
// stored. The import's encoding then stores exactly the stored text again: "+-" read as "±" would come back as
// the longer "%177".
QString fileText(const QString& stored);

struct Contents {
    std::vector<OperatorRow> operators;
    std::vector<PeriodRow> periods;
    std::vector<ScheduleRow> schedules;  // ordered by month, then ID
    std::vector<SwitchRow> switches;
};
// The whole file, every line ended by a line feed.
QString write(const QDateTime& exported, const QString& notice, const Contents& c);
// "Successfully exported 3 Zorvix records..." (the singular for 0 and 1).
QString exportedMessage(qint64 count);
// An export file that could not be written (a read-only folder, a full disk), with the system's reason as a sentence
// of its own: the file of that name, if there was one, is as it was.
QString exportNotWrittenMessage(const QString& path, const QString& reason);

// ---- Reading ----

// Whether a text is a month of the calendar as the program names one: six digits, a year from 0001 and a month
// from 01 to 12. The one rule of the program: the grid and the preferences file ask it too.
bool isYearMonth(const QString& text);

// The lines of a file's bytes: UTF-8, or Latin-1 for a file without a single valid multi-byte UTF-8
// sequence; a leading byte order mark dropped, a carriage return before each line feed dropped (a file
// without any line feed ends its lines with carriage returns). A final line end ends the last line.
// mixedLine is the line (from 1) of the first byte that is not UTF-8 in a file that also holds valid
// multi-byte UTF-8 sequences (such a file mixes two encodings and is refused); 0 otherwise.
struct Text {
    QStringList lines;
    int mixedLine = 0;
};
Text decode(const QByteArray& bytes);
QStringList splitLines(const QByteArray& bytes);
QString mixedEncodingMessage(int line);

enum class FileCheck { Ok, WrongFormat, Corrupted };
// Line 1 must be the identification line, and an end line "/*" must follow somewhere.
FileCheck check(const QStringList& lines);
QString wrongFormatMessage();
QString corruptedMessage();
QString unreadableMessage();
// The message for a file none of whose record lines can be stored.
QString nothingToImportMessage();
// A refused value as a message quotes it: at most its first 100 characters, then "…".
QString shownValue(const QString& value);

// One row to insert: the table and the column values in their stored (encoded) form, in statement order.
struct Insert {
    Table table = Table::Operator;
    std::vector<std::pair<QString, QString>> columns;
};

// The outcome of one record line: either an insert or the whole message that refuses it.
struct LineOutcome {
    int lineNumber = 0;
    std::optional<Insert> insert;
    QString rejection;
    // The ID (second field) of an operator line, whether it is accepted or refused: the schedule and swap lines of
    // an operator whose record is refused are refused with it (refuseRowsOfRefusedOperators). Empty for other lines.
    QString operatorId;
};

// The record lines of a checked file, from line 2 up to the end line; comment and empty lines are skipped.
// Whether their characters fit the database's character set only the server can tell (refuseUnstorable).
std::vector<LineOutcome> readRecords(const QStringList& lines);
// Tests one record line by the rules of its kind, and whether its values fit their columns. An operator's
// settings string must also pass the decoder of the start-up load (settingsstring::decode) as the load will read
// it back: a string the load refuses would end every copy at its start.
LineOutcome readRecord(const QString& line, int lineNumber = 0);

// The message that refuses the record of a line whose value holds a character the column's character set has no
// place for.
QString unstorableRejection(const QString& column, const QString& character, const QString& characterSet,
                            int lineNumber);

// The most operators the start-up load reads (its per-operator arrays hold 20).
constexpr int kMaxOperators = 20;
// Refuses every accepted operator record past the kMaxOperators-th, naming its line and the limit, so that every
// operator stored is one the load reads.
void refuseOperatorsPastLimit(std::vector<LineOutcome>& records);
// The message for a file whose records are too many for the server to check in statements that fit its
// max_allowed_packet (in bytes).
QString tooLargeMessage(qint64 maxAllowedPacket);

// The columns whose values the database must not take for those of an earlier record of the same kind: an
// operator's ID, a period's month, a schedule row's month and ID (one row per month and operator is what every
// reader expects). Empty for a swap request.
QStringList uniqueColumns(Table table);
// The value of a column of a row to insert; empty when the row has no such column.
QString columnValue(const Insert& insert, const QString& column);
// The message that refuses the record of a line whose unique values the database takes for those of the record
// of an earlier line.
QString duplicateRejection(const Insert& refused, int lineNumber, const Insert& earlier, int earlierLine);

// The message that refuses a schedule or swap line (the line lineNumber) whose ID id belongs to the operator whose
// record in the line operatorLine is refused.
QString refusedOperatorRejection(const Insert& refused, const QString& id, int lineNumber, int operatorLine);

// The INSERT statement of a row; every value goes through quote, which adds the quotes itself. The row goes
// into the table of its kind, or into the table named by intoTable.
QString insertStatement(const Insert& insert, const std::function<QString(const QString&)>& quote,
                        const QString& intoTable = QString());
// "DB error importing record into Zorvi Operator table." and so on.
QString insertFailureSentence(Table table);
// "Successfully imported 3 Zorvix records..." (the singular only for 1).
QString importedMessage(qint64 count);

// The steps of storing an import, as a watcher sees them (see exchange::replaceTables).
enum class StoreStep : int {
    Created,    // the new tables exist, empty
    RowStored,  // one more row is inserted (not yet committed)
    Commit,     // the rows are about to be committed
    Rename,     // the new tables are about to take the place of the old ones
};

// ---- The demonstration data set ----

// Fills the demo template for the given day: "@M-1@", "@M0@" and "@M+1@" (any signed offset) become the
// month that far from today's month, six digits, year first. The bidding string of an "S" line is then cut
// to the number of days of its month.
QString fillTemplate(const QString& templateText, const QDate& today);

}  // namespace exchange
