// The exchange file without a database: writing, splitting, checking, the record rules and the demo template.

#include "core/exchange.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/sqltext.h"

using namespace exchange;

namespace {

const QString lf = QStringLiteral("\n");

QString quoteForTest(const QString& v) { return QLatin1Char('[') + v + QLatin1Char(']'); }

QString storedValue(const LineOutcome& o, const QString& column) {
    if (!o.insert) return QStringLiteral("<refused>");
    for (const auto& [name, value] : o.insert->columns)
        if (name == column) return value;
    return QStringLiteral("<no column>");
}

TEST(ExchangeWrite, EmptyTablesGiveHeaderFourGroupLinesAndEnd) {
    const QString text = write(QDateTime(QDate(2023, 3, 5), QTime(9, 7)), QStringLiteral("© 2023 Notice"), {});
    const QStringList lines = text.split(lf);
    ASSERT_EQ(lines.size(), 12 + 4 + 1 + 1);  // the last line feed leaves an empty piece
    EXPECT_EQ(lines[0], "* Zorvix Data");
    EXPECT_EQ(lines[1], "* -----------");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "* Exported: 5.3.2023 9:07");
    EXPECT_EQ(lines[4], QStringLiteral("* © 2023 Notice"));
    EXPECT_EQ(lines[6], "* Syntax:");
    // Every record letter of the syntax lines stands in column 13.
    for (int i = 7; i <= 10; ++i) EXPECT_EQ(lines[i].at(12), QStringLiteral("OPSW").at(i - 7)) << i;
    EXPECT_EQ(lines[11], "* /*");
    for (int i = 12; i < 16; ++i) EXPECT_EQ(lines[i], "");
    EXPECT_EQ(lines[16], "/*");
    EXPECT_TRUE(text.endsWith(QStringLiteral("/*\n")));
}

TEST(ExchangeWrite, ExportedStampHasNoLeadingZerosButTwoMinuteDigits) {
    const struct {
        QDateTime when;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2023, 3, 5), QTime(9, 7)), "* Exported: 5.3.2023 9:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59)), "* Exported: 31.12.2024 23:59"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), "* Exported: 1.1.2025 0:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(headerLines(c.when, QString())[3], QString::fromUtf8(c.expected));
}

TEST(ExchangeWrite, RecordLinesAndGroups) {
    Contents c;
    c.operators = {{"AB", "Anna Beispiel", "", "S2A1W5I1E1L1"}, {"CD", "Carl D'Or (neu)", "c@x.org", "S0A2W1I1E1L0"}};
    c.periods = {{"202301", "Y", ""}, {"202302", "N", "05E12 "}};
    c.schedules = {{"202301", "AB", "1 /X"}, {"202301", "CD", "A  "}, {"202302", "AB", "W"}, {"202303", "CD", "F"}};
    c.switches = {{"202301", "AB", "--", "05", ""}, {"202301", "CD", "AB", "07", "12"}};
    const QStringList lines = write(QDateTime(QDate(2023, 1, 1), QTime(8, 0)), "n", c).split(lf);
    const QStringList body = lines.mid(12);
    const QStringList expected = {
        "",
        "O\tAB\tAnna Beispiel\t\tS2A1W5I1E1L1",  // no e-mail: two tabs in a row
        "O\tCD\tCarl D'Or (neu)\tc@x.org\tS0A2W1I1E1L0",
        "",
        "P\t202301\tY\t",  // no special shows: ends with a tab
        "P\t202302\tN\t05E12 ",
        "",
        "S\t202301\tAB\t1 /X<",
        "S\t202301\tCD\tA  <",  // trailing blanks stay before the end mark
        "",
        "S\t202302\tAB\tW<",
        "",
        "S\t202303\tCD\tF<",
        "",
        "W\t202301\tAB--\t05",  // a give-away: two-character days field
        "W\t202301\tCDAB\t0712",
        "/*",
        "",
    };
    EXPECT_EQ(body, expected);
}

TEST(ExchangeWrite, TabsAndLineBreaksInValuesCannotSplitALine) {
    const QString line = operatorLine({"AB", "Anna\tMaria Beispiel", "a@b.org", "S2A1W5I1E1L1"});
    EXPECT_EQ(line.count(QLatin1Char('\t')), 4);
    EXPECT_EQ(periodLine({"202301", "N", "05E\n12 \r"}), "P\t202301\tN\t05E<lf>12 <cr>");
    // The markers come back as line breaks through the import's encoding.
    EXPECT_EQ(sqltext::decode(sqltext::encode("05E<lf>12 <cr>")), "05E\n12 \r");
}

TEST(ExchangeWrite, CountMessages) {
    EXPECT_EQ(exportedMessage(0), "Successfully exported 0 Zorvix record...");
    EXPECT_EQ(exportedMessage(1), "Successfully exported 1 Zorvix record...");
    EXPECT_EQ(exportedMessage(2), "Successfully exported 2 Zorvix records...");
    EXPECT_EQ(importedMessage(0), "Successfully imported 0 Zorvix records...");
    EXPECT_EQ(importedMessage(1), "Successfully imported 1 Zorvix record...");
    EXPECT_EQ(importedMessage(12), "Successfully imported 12 Zorvix records...");
}

// The system's reason why an export file could not be written is a sentence of its own: it ends in one full stop.
TEST(ExchangeWrite, TheReasonOfAnExportNotWrittenEndsInOneFullStop) {
    const struct {
        const char* reason;
        const char* shown;
    } cases[] = {
        {"No space left on device", "No space left on device."},
        {"Permission denied.", "Permission denied."},
        {"Disk quota exceeded. ", "Disk quota exceeded."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportNotWrittenMessage("/home/lena/Zorvix Data", c.reason),
                  QStringLiteral("Der Export konnte nicht in die Datei\n/home/lena/Zorvix Data\ngeschrieben werden: ") +
                      c.shown + QStringLiteral("\nEine Datei dieses Namens bleibt, wie sie war."))
            << c.reason;
    }
}

TEST(ExchangeRead, SplitLines) {
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},                       // Windows line breaks
        {"a\rb\r", {"a", "b"}},                           // carriage returns alone
        {"a\rb\n", {"a\rb"}},                             // a carriage return inside a line stays
        {"a\n\nb\n", {"a", "", "b"}},                     // an empty line stays
        {"\xEF\xBB\xBF* x\n", {"* x"}},                   // byte order mark
        {"Z\xC3\xBCrich\n", {QStringLiteral("Zürich")}},  // UTF-8
        {"Z\xFCrich\n", {QStringLiteral("Zürich")}},      // no UTF-8 sequence at all: read as Latin-1
        {"\n", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(ExchangeRead, AFileMixingUtf8WithAnotherEncodingNamesItsFirstBadLine) {
    const struct {
        QByteArray bytes;
        int mixedLine;
        QStringList lines;  // checked when the file is not mixed
    } cases[] = {
        {"J\xC3\xBCrg M\xC3\xBCller\n", 0, {QStringLiteral("Jürg Müller")}},
        {"J\xFCrg\nM\xFCller\n", 0, {QStringLiteral("Jürg"), QStringLiteral("Müller")}},  // Latin-1 throughout
        {"\xF0\x9F\x98\x80\n", 0, {QString::fromUtf8("\xF0\x9F\x98\x80")}},               // a 4-byte character
        {"J\xC3\xBCrg\nok\nM\xFCller\n", 3, {}},
        {"M\xFCller\nJ\xC3\xBCrg\n", 1, {}},     // the bad byte may come first
        {"a\rJ\xC3\xBCrg\rb\xFF\r", 3, {}},      // lines ended by carriage returns alone
        {"J\xC3\xBCrg\n\xC3\n", 2, {}},          // a sequence cut short
        {"J\xC3\xBCrg\n\xC0\xAF\n", 2, {}},      // an overlong form is no UTF-8
        {"J\xC3\xBCrg\n\xED\xA0\x80\n", 2, {}},  // nor is a surrogate
    };
    for (const auto& c : cases) {
        const Text t = decode(c.bytes);
        EXPECT_EQ(t.mixedLine, c.mixedLine) << c.bytes.toHex().toStdString();
        if (c.mixedLine == 0) {
            EXPECT_EQ(t.lines, c.lines) << c.bytes.toHex().toStdString();
        }
    }
    EXPECT_EQ(mixedEncodingMessage(3),
              "That file mixes UTF-8 with another encoding (first in line 3)...\nImport aborted.");
}

TEST(ExchangeRead, ValuesLongerThanTheirColumnAreRefusedAndLongValuesShownCut) {
    const QString ignored = lf + QStringLiteral("Record in line 9 ignored.");
    const struct {
        QString line;
        QString rejection;  // empty: accepted
    } cases[] = {
        {"P\t202301\tN\t" + QString(65535, '1'), {}},
        {"P\t202301\tN\t" + QString(65536, '1'),
         "ZorviSpecials too long for the database: 65536 bytes, at most 65535." + ignored},
        // Encoding makes a value longer: each "." becomes "%46".
        {"P\t202301\tN\t" + QString(21846, '.'),
         "ZorviSpecials too long for the database: 65538 bytes, at most 65535." + ignored},
        // A character of four UTF-8 bytes counts four.
        {"O\tAB\tAnna B\t\tS" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(16384),
         "ZorviData too long for the database: 65537 bytes, at most 65535." + ignored},
        {"W\t202301\tABCD\t0512", {}},
    };
    for (const auto& c : cases) {
        const LineOutcome o = readRecord(c.line, 9);
        EXPECT_EQ(o.rejection, c.rejection) << c.line.left(30).toStdString();
        EXPECT_EQ(o.insert.has_value(), c.rejection.isEmpty());
    }

    // A refused bidding string is quoted with its first 100 characters only.
    const QString bidding = QString(100, 'X') + QString(2000000, '/');
    const LineOutcome o = readRecord("S\t202301\tAB\t" + bidding + "<", 4);
    EXPECT_EQ(o.rejection, "Schedule Bidding days more than 31.\nRecord in line 4 ignored.\n'" + QString(100, 'X') +
                               QChar(0x2026) + "'");
    EXPECT_EQ(shownValue(QString(100, 'a')), QString(100, 'a'));
    EXPECT_EQ(shownValue(QString::fromUtf8("\xF0\x9F\x98\x80").repeated(101)),
              QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100) + QChar(0x2026));  // characters, not UTF-16 units
}

TEST(ExchangeRead, FileCheck) {
    const struct {
        QStringList lines;
        FileCheck result;
    } cases[] = {
        {{}, FileCheck::WrongFormat},
        {{"* Other Data", "/*"}, FileCheck::WrongFormat},
        {{"* Zorvix Data ", "/*"}, FileCheck::WrongFormat},  // a blank after the identification
        {{"", "* Zorvix Data", "/*"}, FileCheck::WrongFormat},
        {{"* ZORVIX data", "/*"}, FileCheck::Ok},  // case is ignored
        {{"* Zorvix Data", "/*"}, FileCheck::Ok},
        {{"* Zorvix Data", "/*", "trailing text"}, FileCheck::Ok},
        {{"* Zorvix Data"}, FileCheck::Corrupted},
        {{"* Zorvix Data", "O\tAB\tA B\t\tS2A1W5I1E1L1"}, FileCheck::Corrupted},
        {{"* Zorvix Data", "/* "}, FileCheck::Corrupted},
        {{"* Zorvix Data", "* /*", ""}, FileCheck::Corrupted},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.lines), c.result) << c.lines.join("|").toStdString();
}

TEST(ExchangeRead, RecordRules) {
    const QString ignored = lf + QStringLiteral("Record in line 7 ignored.");
    const struct {
        const char* line;
        const char* rejection;  // nullptr: accepted
    } cases[] = {
        {"O\tAB\tAnna Beispiel\tanna@example.org\tS2A1W5I1E1L1", nullptr},
        {"o\tAB\tAnna Beispiel\t\tS2A1W5I1E1L1", nullptr},  // lower-case letter, empty e-mail
        {"Operator\tAB\tAnna Beispiel\t\tS2A1W5I1E1L1\textra\tfields", nullptr},
        {"O\tABC\tAnna Beispiel\t\tS2A1W5I1E1L1", "Operator ID length not 2."},
        {"O\tA\tAnna Beispiel\t\tS2A1W5I1E1L1", "Operator ID length not 2."},
        // Names: every name with exactly one blank (what older files and databases hold), and every name the
        // registry stores.
        {"O\tAB\tLi Wu\t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tAl Bo\t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tA \t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tMadonna\t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tAnna Maria Beispiel\t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tZoë  Ünal\t\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tAnna\t\tS2A1W5I1E1L1", "Operator Name has neither exactly one blank nor 6 characters that show."},
        {"O\tAB\t  Ann B  \t\tS2A1W5I1E1L1", "Operator Name has neither exactly one blank nor 6 characters that show."},
        {"O\tAB\tA B C\t\tS2A1W5I1E1L1", "Operator Name has neither exactly one blank nor 6 characters that show."},
        {"O\tAB\tLi\u00A0Wu\t\tS2A1W5I1E1L1",
         "Operator Name has neither exactly one blank nor 6 characters that show."},
        {"O\tAB\tAnna\u200B\u200B\t\tS2A1W5I1E1L1",
         "Operator Name has neither exactly one blank nor 6 characters that show."},
        {"O\tAB\t\t\tS2A1W5I1E1L1", "Operator Name has neither exactly one blank nor 6 characters that show."},
        // Addresses as older files hold them: empty, or an at-sign and a dot anywhere, several addresses too.
        {"O\tAB\tAnna Beispiel\tanna@example\tS2A1W5I1E1L1", "Email does not contain an '@' or '.'."},
        {"O\tAB\tAnna Beispiel\tanna.example.org\tS2A1W5I1E1L1", "Email does not contain an '@' or '.'."},
        {"O\tAB\tAnna Beispiel\ta;b\tS2A1W5I1E1L1", "Email does not contain an '@' or '.'."},
        {"O\tAB\tAnna Beispiel\ta@x.org,b@y.org\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tAnna Beispiel\ta@x.org;b@y.org\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tRita Moser\trita@example.org, rita.m@example.org\tS2A1W5I1E1L1", nullptr},
        {"O\tAB\tAnna Beispiel\t\tX2A1W5I1E1L1", "Data does not commence with 'S'."},
        {"O\tAB\tAnna Beispiel\t\t", "Data does not commence with 'S'."},
        {"O\tAB\tAnna Beispiel\t", "Import record has too few fields."},
        {"O", "Import record has too few fields."},
        {"P\t202301\ty\t05E", nullptr},
        {"P\t202301\tN\t", nullptr},
        {"P\t20231\tN\t", "Period year/month length not 6."},
        // A period must be a month the pop-up can load.
        {"P\t202312\tN\t", nullptr},
        {"P\t000112\tN\t", nullptr},
        {"P\t202713\tN\t", "Period year/month '202713' is not a month."},
        {"P\t202700\tN\t", "Period year/month '202700' is not a month."},
        {"P\t000001\tN\t", "Period year/month '000001' is not a month."},
        {"P\t2027-1\tN\t", "Period year/month '2027-1' is not a month."},
        {"P\t２０２３０１\tN\t", "Period year/month '２０２３０１' is not a month."},  // digits of another script
        {"P\t202301\tYY\t", "Published flag length not 1."},
        {"P\t202301\t\t", "Published flag length not 1."},
        {"P\t202301\tX\t", "Published flag is not Y or N."},
        {"P\t202301\tN", "Import record has too few fields."},
        {"S\t202301\tAB\t123456789012345678901234567890<", nullptr},
        {"S\t2023011\tAB\t<", "Schedule year/month length is not 6."},
        // Rows of a month the pop-up could never load, as a period of one.
        {"S\t000112\tAB\t123456789012345678901234567890<", nullptr},
        {"S\t202713\tAB\t123456789012345678901234567890<", "Schedule year/month '202713' is not a month."},
        {"S\t202700\tA\t<", "Schedule year/month '202700' is not a month."},
        {"S\t2023'1\tAB\t123456789012345678901234567890<", "Schedule year/month '2023'1' is not a month."},
        {"S\t２０２３０１\tAB\t123456789012345678901234567890<", "Schedule year/month '２０２３０１' is not a month."},
        {"S\t202301\tA\t<", "Schedule ID length is not 2."},
        {"S\t202301\tAB\t", "No trailing '<' at end of bidding line."},
        {"S\t202301\tAB\t123456789012345678901234567890", "No trailing '<' at end of bidding line."},
        {"S\t202301\tAB\t123456789012345678901234567<",
         "Schedule Bidding days less than 28.\nRecord in line 7 ignored.\n'123456789012345678901234567'"},
        {"S\t202301\tAB\t12345678901234567890123456789012<",
         "Schedule Bidding days more than 31.\nRecord in line 7 ignored.\n'12345678901234567890123456789012'"},
        {"S\t202301\tAB\t<", "Schedule Bidding days less than 28.\nRecord in line 7 ignored.\n''"},
        {"W\t202301\tABCD\t0512", nullptr},
        {"W\t202301\tAB--\t05", nullptr},
        {"W\t202301\tABCD\t05xy", nullptr},
        {"W\t20230\tABCD\t0512", "Switching date length ist not 6."},
        {"W\t2023a1\tABCD\t0512", "Switching date isn't numeric."},
        {"W\t-20231\tABCD\t0512", "Switching date isn't numeric."},
        {"W\t202713\tABCD\t0512", "Switching date '202713' is not a month."},
        {"W\t000001\tAB--\t05", "Switching date '000001' is not a month."},
        {"W\t202301\tABC\t0512", "Switching partner length not 4."},
        {"W\t202301\tABCD\tx512", "Switching dates aren't numeric."},
        {"W\t202301\tABCD\t", "Switching dates aren't numeric."},
        {" O\tAB\tAnna Beispiel\t\tS2A1W5I1E1L1", "Import record does not commence with P, S, or O."},
        {"X\tsomething", "Import record does not commence with P, S, or O."},
    };
    for (const auto& c : cases) {
        const LineOutcome o = readRecord(QString::fromUtf8(c.line), 7);
        EXPECT_EQ(o.lineNumber, 7);
        if (!c.rejection) {
            EXPECT_TRUE(o.insert.has_value()) << c.line << " -> " << o.rejection.toStdString();
            continue;
        }
        ASSERT_FALSE(o.insert.has_value()) << c.line;
        const QString expected = QString::fromUtf8(c.rejection);
        // The bidding-length messages name the line before the string.
        EXPECT_EQ(o.rejection, expected.contains(QStringLiteral("ignored.")) ? expected : expected + ignored) << c.line;
    }
}

// The import takes the names and addresses of older files and databases, which the registry refuses when they are
// typed: a name with exactly one blank and an address list. A tab stays refused in both, and the registry's own
// checks stay as they are.
TEST(ExchangeRead, TheImportTakesOlderNamesAndAddressesThatTheRegistryRefusesWhenTyped) {
    const struct {
        const char* name;
        OperatorCheck registry, import;
    } names[] = {
        {"Li Wu", OperatorCheck::NameTooShort, OperatorCheck::Ok},
        {" ", OperatorCheck::NameTooShort, OperatorCheck::Ok},
        {"Madonna", OperatorCheck::Ok, OperatorCheck::Ok},
        {"Anna Maria Keller", OperatorCheck::Ok, OperatorCheck::Ok},
        {"A B C", OperatorCheck::NameTooShort, OperatorCheck::NameTooShort},
        {"Li  Wu", OperatorCheck::Ok, OperatorCheck::Ok},
        {"Anna", OperatorCheck::NameTooShort, OperatorCheck::NameTooShort},
        {"", OperatorCheck::NameTooShort, OperatorCheck::NameTooShort},
        {"Li\tWu", OperatorCheck::NameTooShort, OperatorCheck::NameHasTab},
        {"Li Wu\t", OperatorCheck::NameTooShort, OperatorCheck::NameHasTab},
        {"Anna\tMaria", OperatorCheck::NameHasTab, OperatorCheck::NameHasTab},
    };
    for (const auto& c : names) {
        EXPECT_EQ(checkOperatorName(QString::fromUtf8(c.name)), c.registry) << c.name;
        EXPECT_EQ(checkImportedName(QString::fromUtf8(c.name)), c.import) << c.name;
    }
    const struct {
        const char* email;
        OperatorCheck registry, import;
    } emails[] = {
        {"rita@example.org", OperatorCheck::Ok, OperatorCheck::Ok},
        {"rita@example.org, rita.m@example.org", OperatorCheck::SeveralAddresses, OperatorCheck::Ok},
        {"a@b.c;d@e.f", OperatorCheck::SeveralAddresses, OperatorCheck::Ok},
        {"", OperatorCheck::NoAtSign, OperatorCheck::Ok},  // no mail for him
        {"rita.example.org", OperatorCheck::NoAtSign, OperatorCheck::NoAtSign},
        {"rita@example", OperatorCheck::NoDot, OperatorCheck::NoDot},
        {"rita@exam\tple.org", OperatorCheck::EmailHasTab, OperatorCheck::EmailHasTab},
        {"\t", OperatorCheck::NoAtSign, OperatorCheck::EmailHasTab},
    };
    for (const auto& c : emails) {
        EXPECT_EQ(checkOperatorEmail(QString::fromUtf8(c.email)), c.registry) << c.email;
        EXPECT_EQ(checkImportedEmail(QString::fromUtf8(c.email)), c.import) << c.email;
    }
}

// An operator's settings string passes the decoder that the start-up load applies to it, as the load reads it
// back: a string the load refuses is refused with the load's own message, naming the line, and no copy could
// start on it otherwise.
TEST(ExchangeRead, OperatorSettingsPassTheDecoderOfTheStartUpLoad) {
    const struct {
        QString settings;
        QString rejection;  // empty: accepted
    } cases[] = {
        {"S2A1W5I1E1L1", {}},
        {"s4a3w2i5e5l7", {}},
        {"S5A1W5I1E1L1", {}},  // the decoder takes status 5
        {"S2X1W5I1E1L1", {}},  // a field with another letter is skipped by the load as well
        {"S9A1W5I1E1L1", "Wrong status value imported: 'S9'!"},
        {"S2A0W5I1E1L1", "Wrong amount value imported: 'A0'!"},
        {"S2AxW5I1E1L1", "Wrong amount value imported: 'A0'!"},
        {"S2A1W3I1E1L1", "Wrong weekend value imported: 'W3'!"},
        {"S2A1W5I4E1L1", "Wrong interval value imported: 'I4'!"},
        {"S2A1W5I1E3L1", "Wrong evening value imported: 'E3'!"},
        {"S2A1W5I1E1L8", "Wrong languages value imported: 'L8'!"},
        {"S2A1W5I1E1L", "Invalid data string length received for user CD: 'S2A1W5I1E1L'!"},
        {"S2A1W5I1E1L1 ", "Invalid data string length received for user CD: 'S2A1W5I1E1L1 '!"},
        {"S2A1W5I1E1L%4", "Invalid data string length received for user CD: 'S2A1W5I1E1L%4'!"},
        // Twelve characters as stored, but the load reads back "S2A1W5I1E." through the SQL text decoding.
        {"S2A1W5I1E%46", "Invalid data string length received for user CD: 'S2A1W5I1E.'!"},
        // A long string is quoted by its start only.
        {"S" + QString(300, '1'),
         "Invalid data string length received for user CD: 'S" + QString(99, '1') + QChar(0x2026) + "'!"},
    };
    for (const auto& c : cases) {
        const LineOutcome o = readRecord("O\tCD\tCarl Dorn\t\t" + c.settings, 12);
        if (c.rejection.isEmpty()) {
            EXPECT_TRUE(o.insert.has_value()) << c.settings.toStdString() << " -> " << o.rejection.toStdString();
            continue;
        }
        EXPECT_FALSE(o.insert.has_value()) << c.settings.toStdString();
        EXPECT_EQ(o.rejection, c.rejection + "\nRecord in line 12 ignored.") << c.settings.toStdString();
    }
}

// An operator line keeps its ID when it is refused, so that his schedule and swap lines can be refused with him.
TEST(ExchangeRead, AnOperatorLineKeepsItsIdWhetherAcceptedOrRefused) {
    const struct {
        const char* line;
        const char* id;
    } cases[] = {
        {"O\tBE\tBea Egli\t\tS2A1W5I1E1L1", "BE"},
        {"o\tbe\tBea Egli\t\tX2A1W5I1E1L1", "be"},
        {"O\tBE\tBea", "BE"},
        {"O\tBEA\tBea Egli\t\tS2A1W5I1E1L1", "BEA"},
        {"O", ""},
        {"S\t202701\tBE\t<", ""},
        {"W\t202701\tBECD\t0512", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readRecord(QString::fromUtf8(c.line), 4).operatorId, c.id) << c.line;
}

TEST(ExchangeRead, StoredFormOfAcceptedRecords) {
    const LineOutcome op = readRecord(QStringLiteral("O\tAB\tRené Dupont\tr.dupont@example.org\ts2a1w5i1e1l1"));
    EXPECT_EQ(storedValue(op, "ZorviID"), "AB");
    EXPECT_EQ(storedValue(op, "ZorviName"), "Ren%233 Dupont");
    EXPECT_EQ(storedValue(op, "ZorviEmail"), "r%46dupont@example%46org");
    EXPECT_EQ(storedValue(op, "ZorviData"), "s2a1w5i1e1l1");  // the settings go in unencoded

    const LineOutcome period = readRecord(QStringLiteral("P\t202301\tn\t05E12 "));
    EXPECT_EQ(storedValue(period, "ZorviPublished"), "N");
    EXPECT_EQ(storedValue(period, "ZorviSpecials"), "05E12 ");

    // Upper case, "." becomes "X", an "A" stays an "A"; trailing blanks are kept.
    const LineOutcome s = readRecord(QStringLiteral("S\t202301\tAB\t1a/.xwft 1AG.................  <"));
    EXPECT_EQ(sqltext::decode(storedValue(s, "ZorviBidding")), "1A/XXWFT 1AGXXXXXXXXXXXXXXXXX  ");

    const LineOutcome giveAway = readRecord(QStringLiteral("W\t202301\tAB--\t05"));
    EXPECT_EQ(storedValue(giveAway, "ZorviID1"), "AB");
    EXPECT_EQ(storedValue(giveAway, "ZorviID2"), "--");
    EXPECT_EQ(storedValue(giveAway, "ZorviDay1"), "05");
    EXPECT_EQ(storedValue(giveAway, "ZorviDay2"), "");
    const LineOutcome swap = readRecord(QStringLiteral("W\t202301\tABCD\t0512\textra"));
    EXPECT_EQ(storedValue(swap, "ZorviDay2"), "12");
}

// The IDs of a swap line are split by characters, as their length is counted: a character beyond the Basic
// Multilingual Plane is never cut in half.
TEST(ExchangeRead, SwapIdsAndDaysAreSplitByCharacters) {
    const struct {
        QString line;
        QString id1, id2, day1, day2;
    } cases[] = {
        {QStringLiteral("W\t202301\t𠮷HAB\t0512"), QStringLiteral("𠮷H"), "AB", "05", "12"},
        {QStringLiteral("W\t202301\tAB𠮷H\t0512"), "AB", QStringLiteral("𠮷H"), "05", "12"},
        {QStringLiteral("W\t202301\t𠮷𠮷--\t05"), QStringLiteral("𠮷𠮷"), "--", "05", ""},
        {QStringLiteral("W\t202301\tABCD\t05𠮷x"), "AB", "CD", "05", QStringLiteral("𠮷x")},
    };
    for (const auto& c : cases) {
        const LineOutcome o = readRecord(c.line, 3);
        ASSERT_TRUE(o.insert.has_value()) << c.line.toStdString() << " -> " << o.rejection.toStdString();
        EXPECT_EQ(storedValue(o, "ZorviID1"), c.id1) << c.line.toStdString();
        EXPECT_EQ(storedValue(o, "ZorviID2"), c.id2) << c.line.toStdString();
        EXPECT_EQ(storedValue(o, "ZorviDay1"), c.day1) << c.line.toStdString();
        EXPECT_EQ(storedValue(o, "ZorviDay2"), c.day2) << c.line.toStdString();
    }
    EXPECT_EQ(readRecord(QStringLiteral("W\t202301\t𠮷HA\t0512"), 3).rejection,
              "Switching partner length not 4.\nRecord in line 3 ignored.");
}

// A stored text goes into the file so that the import's encoding stores it again as it was: "+-" is not read as
// "±" (which would come back as the longer "%177"), nor the mis-read degree sign as "°"; escapes and line breaks are
// decoded.
TEST(ExchangeWrite, FileTextIsWhatTheImportStoresAgain) {
    const struct {
        QString stored;
        QString file;
    } cases[] = {
        {"Paul +- Plus", "Paul +- Plus"},
        {"Paul %177 Plus", QStringLiteral("Paul ± Plus")},
        {QStringLiteral("Grad ¬∞ Celsius"), QStringLiteral("Grad ¬∞ Celsius")},
        {"Grad %176 Celsius", QStringLiteral("Grad ° Celsius")},
        {"O%39Brien %37 %4046%41", "O'Brien % (46)"},
        {"r%46dupont@example%46org", "r.dupont@example.org"},
        {"05E%1012 %13", "05E\n12 \r"},
        {"%3710", "%10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileText(c.stored), c.file) << c.stored.toStdString();
        // Through the file and the import: the same stored text.
        const LineOutcome o =
            readRecord(operatorLine({"AB", "Name " + fileText(c.stored), "a@b.org", "S2A1W5I1E1L1"}), 2);
        ASSERT_TRUE(o.insert.has_value()) << o.rejection.toStdString();
        EXPECT_EQ(storedValue(o, "ZorviName"), "Name " + c.stored) << c.stored.toStdString();
    }
}

TEST(ExchangeRead, RecordsStopAtTheEndLineAndSkipComments) {
    const QStringList lines = {"* Zorvix Data", "",   "* comment",     "P\t202301\tN\t", "",
                               "Q\tbad",        "/*", "P\t202302\tN\t"};
    const std::vector<LineOutcome> r = readRecords(lines);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].lineNumber, 4);
    EXPECT_TRUE(r[0].insert.has_value());
    EXPECT_EQ(r[1].lineNumber, 6);
    EXPECT_FALSE(r[1].insert.has_value());
}

TEST(ExchangeRead, InsertStatementsQuoteEveryValue) {
    const auto stmt = [](const char* line) {
        return insertStatement(*readRecord(QString::fromUtf8(line)).insert, quoteForTest);
    };
    EXPECT_EQ(stmt("O\tAB\tAnna B\t\tS2A1W5I1E1L1"),
              "INSERT INTO ZorviOperatorTable SET ZorviID = [AB], ZorviName = [Anna B], ZorviEmail = [],ZorviData = "
              "[S2A1W5I1E1L1]");
    EXPECT_EQ(
        stmt("P\t202301\tY\t05E"),
        "INSERT INTO ZorviPeriodTable SET ZorviYearMonth = [202301], ZorviPublished = [Y], ZorviSpecials = [05E]");
    EXPECT_EQ(stmt("W\t202301\tAB--\t0512"),
              "INSERT INTO ZorviSwitchingTable SET ZorviYearMonth = [202301], ZorviID1 = [AB], ZorviID2 = [--], "
              "ZorviDay1 = [05], ZorviDay2 = [12]");
    EXPECT_EQ(insertFailureSentence(Table::Schedule), "DB error importing record into Zorvi Schedule table.");
}

TEST(ExchangeTemplate, MonthsFollowTodayAndBiddingFitsTheMonth) {
    const QString tmpl = QStringLiteral(
        "* Zorvix Data\n* Exported: @EXPORTED@\nP\t@M-1@\tY\t\nP\t@M0@\tN\t\nP\t@M+1@\tN\t\n"
        "S\t@M-1@\tAB\t1234567890123456789012345678901<\nS\t@M+1@\tAB\t1234567890123456789012345678901<\n/*\n");
    const struct {
        QDate today;
        const char* months[3];
        int days[2];
    } cases[] = {
        {QDate(2024, 3, 15), {"202402", "202403", "202404"}, {29, 30}},
        {QDate(2023, 1, 31), {"202212", "202301", "202302"}, {31, 28}},
        {QDate(2025, 12, 1), {"202511", "202512", "202601"}, {30, 31}},
    };
    for (const auto& c : cases) {
        const QStringList lines = fillTemplate(tmpl, c.today).split(lf);
        EXPECT_EQ(
            lines[1],
            QStringLiteral("* Exported: %1.%2.%3 8:00").arg(c.today.day()).arg(c.today.month()).arg(c.today.year()));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[2 + i].split('\t')[1], c.months[i]);
        EXPECT_EQ(lines[5].split('\t')[3].size(), c.days[0] + 1);
        EXPECT_EQ(lines[6].split('\t')[3].size(), c.days[1] + 1);
    }
}

TEST(ExchangeTemplate, DemoDataSetPassesEveryRuleInAnyMonth) {
    QFile f(QStringLiteral(ZORVIX_SOURCE_DIR "/data/demo-template.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tmpl = QString::fromUtf8(f.readAll());
    // Every month of a year, so that short months and the turn of the year are covered.
    for (int month = 1; month <= 12; ++month) {
        const QDate today(2026, month, 28);
        const QStringList lines = splitLines(fillTemplate(tmpl, today).toUtf8());
        ASSERT_EQ(check(lines), FileCheck::Ok);
        int operators = 0, open = 0, published = 0, swaps = 0, planner = 0;
        for (const LineOutcome& o : readRecords(lines)) {
            ASSERT_TRUE(o.insert) << o.rejection.toStdString();
            const QString month0 = today.toString("yyyyMM");
            switch (o.insert->table) {
                case Table::Operator:
                    ++operators;
                    EXPECT_TRUE(storedValue(o, "ZorviEmail").isEmpty() ||
                                storedValue(o, "ZorviEmail").endsWith("@example%46org"));
                    if (storedValue(o, "ZorviData").startsWith("S3")) ++planner;
                    break;
                case Table::Period:
                    if (storedValue(o, "ZorviPublished") == "Y") {
                        ++published;
                        EXPECT_EQ(storedValue(o, "ZorviYearMonth"), today.addMonths(-1).toString("yyyyMM"));
                    } else {
                        ++open;
                        EXPECT_TRUE(storedValue(o, "ZorviYearMonth") == month0 ||
                                    storedValue(o, "ZorviYearMonth") == today.addMonths(1).toString("yyyyMM"));
                    }
                    break;
                case Table::Schedule: {
                    const QDate first = QDate::fromString(storedValue(o, "ZorviYearMonth") + "01", "yyyyMMdd");
                    EXPECT_EQ(sqltext::decode(storedValue(o, "ZorviBidding")).size(), first.daysInMonth());
                    break;
                }
                case Table::Switching:
                    ++swaps;
                    break;
            }
        }
        EXPECT_EQ(operators, 8);
        EXPECT_EQ(planner, 1);
        EXPECT_EQ(published, 1);
        EXPECT_EQ(open, 2);
        EXPECT_EQ(swaps, 1);
    }
}

}  // namespace
