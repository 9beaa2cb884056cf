// The preferences window's pure rules.

#include <gtest/gtest.h>

#include "prefs/prefsrules.h"

using namespace prefsrules;

namespace {

// Status names indexed by their digit: statusText and statusDigit look a digit up here, so "S3"
// shows "Planer" and "Aktiv & Planer" maps back to 4.
const QStringList statustab = {"Aktiv", "Inaktiv", "in Ausbildung", "Planer", "Aktiv & Planer"};

// Stored specials are cut into groups of three characters joined by commas, blanks kept and a
// shorter last group allowed: "05E14 1" becomes "05E", "14 " and "1"; an empty value shows as "-".
TEST(PrefsRules, SpecialsShowAsGroupsOrDash) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"", "-"}, {"05E", "05E"}, {"12 ", "12 "}, {"05E14 1", "05E,14 ,1"}, {"05E14 17F", "05E,14 ,17F"}};
    for (const Case& c : cases) EXPECT_EQ(shownSpecials(c.stored), QString(c.shown)) << c.stored;
}

// The digit is a bit set with English 1, Italian 2 and French 4, so 5 = 1 + 4 ticks English and
// French, and 6 = 2 + 4 ticks Italian and French.
TEST(PrefsRules, LanguageDigitsTickTheirBoxesAndBack) {
    struct Case {
        int digit;
        bool english, italian, french;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {3, true, true, false},
                 {5, true, false, true},   {6, false, true, true},  {7, true, true, true}};
    for (const Case& c : cases) {
        const Languages l = languageBoxes(c.digit);
        EXPECT_EQ(l.english, c.english) << c.digit;
        EXPECT_EQ(l.italian, c.italian) << c.digit;
        EXPECT_EQ(l.french, c.french) << c.digit;
        // Building the digit back from the boxes must give the digit they came from, so the two
        // functions stay each other's inverse over every case.
        EXPECT_EQ(languageDigit(c.english, c.italian, c.french), c.digit);
    }
}

// dayRows(n) gives the labels "1." to "n." with one "-" after "15.", hence n + 1 rows: 30 days
// fill 31 rows, 31 days fill 32.
TEST(PrefsRules, DayRowsHaveASeparatorAfterTheFifteenth) {
    const QStringList thirty = dayRows(30);
    ASSERT_EQ(thirty.size(), 31);
    EXPECT_EQ(thirty.front(), "1.");
    EXPECT_EQ(thirty[14], "15.");
    // The separator sits at index 15, right after the fifteenth day at index 14, so every later
    // day stands one place further down.
    EXPECT_EQ(thirty[15], "-");
    EXPECT_EQ(thirty.back(), "30.");
    EXPECT_EQ(dayRows(29).back(), "29.");
    EXPECT_EQ(dayRows(31).size(), 32);
}

// The first "£" takes the first word of the trimmed name, and later ones stay. With a blank name
// the "£" and the ", " after it go; a greeting that then starts the text gets a capital, while
// "Hallo £, gib" keeps its lower-case "gib". A text without "£" comes back unchanged.
TEST(PrefsRules, GreetingTakesTheFirstWordOfTheName) {
    struct Case {
        const char* text;
        const char* name;
        const char* greeting;
    } cases[] = {
        {"£, gib hier deine Einsatz-Vorlieben an...", "Chris Carter", "Chris, gib hier deine Einsatz-Vorlieben an..."},
        {"£, gib hier deine Einsatz-Vorlieben an...", "Madonna", "Madonna, gib hier deine Einsatz-Vorlieben an..."},
        {"£, gib hier deine Einsatz-Vorlieben an...", "  Émile  Zola ",
         "Émile, gib hier deine Einsatz-Vorlieben an..."},
        // Without a name the greeting begins with what follows it.
        {"£, gib hier deine Einsatz-Vorlieben an...", "", "Gib hier deine Einsatz-Vorlieben an..."},
        {"£, gib hier deine Einsatz-Vorlieben an...", "   ", "Gib hier deine Einsatz-Vorlieben an..."},
        {"Hallo £, gib hier an...", "", "Hallo gib hier an..."},
        {"£", "", ""},
        {"Chris, gib hier deine Einsatz-Vorlieben an...", "Anna Alt", "Chris, gib hier deine Einsatz-Vorlieben an..."},
        {"£ und £", "Anna Alt", "Anna und £"},
    };
    // The texts hold non-ASCII letters, so they are read as UTF-8 and compared as std::string.
    for (const Case& c : cases)
        EXPECT_EQ(greeting(QString::fromUtf8(c.text), QString::fromUtf8(c.name)).toStdString(), c.greeting) << c.name;
}

// resetRow counts four rows back from the end: 10 rows give 6, 5 rows give 1, and four or fewer
// rows give 0.
TEST(PrefsRules, ResetRowIsTheFourthFromTheEndAndSkipsSeparators) {
    auto rows = [](int n) {
        QStringList r;
        for (int i = 0; i < n; ++i) r << QStringLiteral(" Monat %1").arg(i);
        return r;
    };
    EXPECT_EQ(resetRow(rows(10)), 6);
    EXPECT_EQ(resetRow(rows(5)), 1);
    EXPECT_EQ(resetRow(rows(4)), 0);
    EXPECT_EQ(resetRow(rows(1)), 0);
    // With eight rows the count lands on index 4; made a separator here, the choice moves on to
    // the row after it, 5.
    QStringList withSeparator = rows(8);
    withSeparator[4] = "-";
    EXPECT_EQ(resetRow(withSeparator), 5);
    // Every row from index 2 on is a separator, so the choice falls back to index 1, the last row
    // with text.
    QStringList lastAreSeparators = {" A", " B", "-", "-", "-", "-"};
    EXPECT_EQ(resetRow(lastAreSeparators), 1);
}

TEST(PrefsRules, OpeningPlace) {
    // Centred, the window's corner is half the free space: (1440 − 700) / 2 = 370 and (900 − 450)
    // / 2 = 225.
    EXPECT_EQ(openingPlace(0, 0, 1440, 900, 700, 450), QPoint(370, 225));
    EXPECT_EQ(openingPlace(30, -20, 1440, 900, 700, 450), QPoint(0, 45));
    // Centring on a 530-high screen would give (530 − 450) / 2 = 40, which is raised to 45.
    EXPECT_EQ(openingPlace(0, 500, 1440, 530, 700, 450), QPoint(370, 45));         // a low screen: the top stays at 45
    // The second argument lands in x and the first in y, as (2000, 3000) coming back as (3000,
    // 2000) shows.
    EXPECT_EQ(openingPlace(2000, 3000, 1440, 900, 700, 450), QPoint(3000, 2000));  // beyond the screen: unchanged
    EXPECT_EQ(openingPlace(-5, 10, 1441, 901, 700, 450), QPoint(370, 225));        // halves truncated
}

// A settings string holds the status digit right after a leading "S" or "s"; without one ("X2…",
// "", "S", "Sx…") the status is index 0, and a digit past the table ("S7") shows as the digit
// itself.
TEST(PrefsRules, StatusOfASettingsString) {
    struct Case {
        const char* settings;
        const char* status;
    } cases[] = {
        {"S3A1W5I1E1L1", "Planer"}, {"s1A1W5I1E1L1", "Inaktiv"}, {"S", "Aktiv"}, {"SxA1", "Aktiv"}, {"", "Aktiv"},
        {"X2A1W5I1E1L1", "Aktiv"},  {"S4", "Aktiv & Planer"},    {"S7A1", "7"}};
    for (const Case& c : cases) EXPECT_EQ(statusText(c.settings, statustab), QString(c.status)) << c.settings;
    // The lookup ignores case, takes a bare digit back as its number and gives -1 for a name that
    // is neither in the table nor a digit.
    EXPECT_EQ(statusDigit("in ausbildung", statustab), 2);
    EXPECT_EQ(statusDigit("Aktiv & Planer", statustab), 4);
    EXPECT_EQ(statusDigit("7", statustab), 7);
    EXPECT_EQ(statusDigit("Chef", statustab), -1);
    // Only the digit after the "S" changes; the letter's case and the rest of the string stay.
    EXPECT_EQ(withStatus("S2A1W5I1E1L1", 1), "S1A1W5I1E1L1");
    EXPECT_EQ(withStatus("s2A1", 4), "s4A1");
    // A single "&" in a Qt menu text marks a shortcut letter, so it is doubled to show as itself.
    EXPECT_EQ(menuText("Aktiv & Planer"), "Aktiv && Planer");
    EXPECT_EQ(menuText("Planer"), "Planer");
}

// A new operator's ID: the typed one, else the one taken from the name; only two whole letters pass.
TEST(PrefsRules, NewOperatorIds) {
    // The expected ID and whether isTwoLetterId accepts it; newOperatorId returns the ID even when
    // it fails that test.
    struct Case {
        const char* idCell;
        const char* name;
        const char* id;
        bool twoLetters;
    } cases[] = {
        // Taken from the name: its first character and the first after its first run of blanks.
        {"", "Anna Maria Berger", "AM", true},
        {"", "Madonna", "MM", true},
        {"", "lena vossberg", "lv", true},
        {"", "Anna ", "AA", true},
        {"", "   Zoe   Quist  ", "ZQ", true},
        {"", "Zoe\tQuist", "ZQ", true},
        {"", "Élodie Martin", "ÉM", true},
        {"", "Ørjan Ødegård", "ØØ", true},
        {"", "Юлия Петрова", "ЮП", true},
        {"", "\U0001D504lma \U0001D505erg", "\U0001D504\U0001D505", true},  // letters beyond the BMP, whole
        {"", "\U0001F600nna Berg", "\U0001F600B", false},                   // a picture is no letter, yet whole
        {"", "1 Anna", "1A", false},
        {"", "-- Anna", "-A", false},
        {"", "Anna +Berg", "A+", false},
        {"", "      ", "", false},  // blanks only: empty
        // Typed into the ID cell: used as typed, without outer blanks; a blank-only cell counts as empty.
        {"KL", "Anna Klein", "KL", true},
        {" kx ", "Anna Klein", "kx", true},
        {"  ", "Anna Klein", "AK", true},
        {"--", "Anna Klein", "--", false},
        {"-", "Anna Klein", "-", false},
        {"A1", "Anna Klein", "A1", false},
        {"A+", "Anna Klein", "A+", false},
        {"A B", "Anna Klein", "A B", false},
        {"ABC", "Anna Klein", "ABC", false},
        {"A", "Anna Klein", "A", false},
        {"\U0001D504K", "Anna Klein", "\U0001D504K", true},
    };
    for (const Case& c : cases) {
        const QString id = newOperatorId(QString::fromUtf8(c.idCell), QString::fromUtf8(c.name));
        EXPECT_EQ(id, QString::fromUtf8(c.id)) << c.idCell << "|" << c.name;
        // No initial may be half of a surrogate pair: characters beyond the BMP, the emoji among
        // them, come out whole.
        EXPECT_FALSE(id.contains(QChar::ReplacementCharacter)) << c.name;
        EXPECT_EQ(isTwoLetterId(id), c.twoLetters) << c.idCell << "|" << c.name;
    }
    // derivedId applies the name rule alone, with no ID cell involved.
    EXPECT_EQ(derivedId("Anna Maria Berger"), "AM");
    // The flag tells whether the ID was typed: taken from the name, the message says so, while
    // typed it says only that the ID is not two letters.
    EXPECT_EQ(notTwoLettersMessage("1A", false),
              "Sorry, the ID '1A' taken from the name is not two letters...\nPlease type an ID of two letters into "
              "the column 'ID' of the new row...");
    EXPECT_EQ(notTwoLettersMessage("--", true),
              "Sorry, the ID '--' is not two letters...\nPlease type an ID of two letters into the column 'ID' of "
              "the new row...");
    // When the server matched the typed ID to a different stored one, the stored one follows in
    // parentheses; when both read the same, as with "AK", the parentheses are left out.
    EXPECT_EQ(idExistsMessage(QString::fromUtf8("ÉM"), "EM"),
              QString::fromUtf8("Sorry, the ID 'ÉM' exists already (as 'EM')...\nPlease type another ID of two "
                                "letters into the column 'ID' of the new row..."));
    EXPECT_TRUE(idExistsMessage("AK", "AK").startsWith("Sorry, the ID 'AK' exists already...\n"));
}

// The checks run name, at-sign, dot, then several addresses, and the first failing one is
// reported: "Anna" with "nothing" reports the name, "a,b.c" lacks the at-sign before its comma
// counts, and "a@b;c" lacks a dot before its semicolon counts.
TEST(PrefsRules, OperatorChecksInOrder) {
    struct Case {
        const char* name;
        const char* email;
        OperatorCheck check;
    } cases[] = {{"Anna B", "a@b.c", OperatorCheck::Ok},
                 {"Anna ", "a@b.c", OperatorCheck::NameTooShort},
                 {"Anna", "nothing", OperatorCheck::NameTooShort},
                 {"Anna Berger", "ab.c", OperatorCheck::NoAtSign},
                 {"Anna Berger", "abc", OperatorCheck::NoAtSign},
                 {"Anna Berger", "a@bc", OperatorCheck::NoDot},
                 {"Anna Berger", ".a@bc", OperatorCheck::Ok},
                 {"        ", "a@b.c", OperatorCheck::NameTooShort},
                 {"  Anna  ", "a@b.c", OperatorCheck::NameTooShort},
                 {"", "", OperatorCheck::NameTooShort},
                 // Nothing visible counts as blank.
                 {"\u200B\u200B\u200B\u200B\u200B\u200B", "a@b.c", OperatorCheck::NameTooShort},
                 {"\u200B \u200B\u2060\uFEFF\u200E\u202E\u00A0\u3000", "a@b.c", OperatorCheck::NameTooShort},
                 {"\x01\x02\x03\x07\x1B\x7F\u0085", "a@b.c", OperatorCheck::NameTooShort},
                 {"\u2028\u2029\u2028\u2029\u2028\u2029", "a@b.c", OperatorCheck::NameTooShort},
                 {"\u200BAnna B", "a@b.c", OperatorCheck::Ok},
                 // The six characters are those that show: invisible ones count for nothing, wherever they stand.
                 {"A\u200B\u200B\u200B\u200B\u200B", "a@b.c", OperatorCheck::NameTooShort},
                 {"\u200BAnna\u2060\u200E", "a@b.c", OperatorCheck::NameTooShort},
                 {"\u200B   Anna", "a@b.c", OperatorCheck::NameTooShort},
                 {"Anna\u200B\u200B B", "a@b.c", OperatorCheck::Ok},
                 {"Zoë\u00A0Ng", "a@b.c", OperatorCheck::Ok},
                 // One address: a comma or a semicolon would make several recipients of every mail.
                 {"Anna Berger", "a@b.c, eve@d.e", OperatorCheck::SeveralAddresses},
                 {"Anna Berger", "a@b.c;eve@d.e", OperatorCheck::SeveralAddresses},
                 {"Anna Berger", "\"Berger, Anna\" <a@b.c>", OperatorCheck::SeveralAddresses},
                 {"Anna Berger", "a,b.c", OperatorCheck::NoAtSign},
                 {"Anna Berger", "a@b;c", OperatorCheck::NoDot}};
    // A name needs six visible characters once outer blanks are dropped: "Anna B" passes, "  Anna
    // " has four, and "Zoë Ng" counts the no-break space inside it. A dot anywhere in the address
    // satisfies the dot check, as ".a@bc" shows.
    for (const Case& c : cases)
        EXPECT_EQ(checkOperator(QString::fromUtf8(c.name), QString::fromUtf8(c.email)), c.check)
            << c.name << " " << c.email;
    // NULs typed or pasted are no visible characters either.
    EXPECT_EQ(checkName(QString(8, QChar(0))), OperatorCheck::NameTooShort);
    // Eight NULs and "Anna" leave four visible characters, too few; with "Anna B" six remain and
    // the name passes.
    EXPECT_EQ(checkName(QString(8, QChar(0)) + "Anna"), OperatorCheck::NameTooShort);
    EXPECT_EQ(checkName(QString(8, QChar(0)) + "Anna B"), OperatorCheck::Ok);
    EXPECT_EQ(checkName("Anna B"), OperatorCheck::Ok);
    EXPECT_EQ(checkEmail("a@b"), OperatorCheck::NoDot);
    EXPECT_EQ(checkMessage(OperatorCheck::NameTooShort), "Sorry, this operators name is too short...");
    EXPECT_EQ(checkMessage(OperatorCheck::NoAtSign), "Sorry, the email address contains no at-sign...");
    EXPECT_EQ(checkMessage(OperatorCheck::NoDot), "Sorry, the email address contains no dot...");
    EXPECT_EQ(checkMessage(OperatorCheck::SeveralAddresses),
              "Sorry, the email address contains a comma or a semicolon: it must be one address...");
}

// What a name or an e-mail address takes in its column is the size of its encoded form in UTF-8: a "." turns
// into "%46", an "é" into "%233", an "ä" stays two bytes, a character beyond the BMP takes four.
TEST(PrefsRules, StoredSizesAgainstTheColumns) {
    // Worked sizes: 21845 dots × 3 = 65535, 32767 umlauts × 2 + 1 = 65535, 16383 encoded "é" × 4 +
    // 3 = 65535 and 16383 emoji × 4 + 3 = 65535; one more character in each reaches 65536.
    struct Case {
        const char* what;
        QString value;
        qsizetype bytes;
    } cases[] = {
        {"plain, full", QString(65535, 'a'), 65535},
        {"plain, one over", QString(65536, 'a'), 65536},
        {"dots, full", QString(21845, '.'), 65535},
        {"dots, one over", QString(21845, '.') + 'a', 65536},
        {"a dot in a plain text", QString(65533, 'a') + '.', 65536},
        {"umlauts", QString(32767, QChar(0xE4)) + 'a', 65535},
        {"umlauts, one over", QString(32768, QChar(0xE4)), 65536},
        {"accents encoded", QString(16383, QChar(0xE9)) + "abc", 65535},
        {"accents encoded, one over", QString(16384, QChar(0xE9)), 65536},
        {"beyond the BMP", QString::fromUtf8("\U0001F600").repeated(16383) + "abc", 65535},
        {"beyond the BMP, one over", QString::fromUtf8("\U0001F600").repeated(16384), 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storedSize(c.value), c.bytes);
        // 65535 bytes is the column's capacity, so that size still fits and one byte more does
        // not.
        const bool fits = c.bytes <= 65535;
        // oversized measures an optional name and an optional e-mail address and reports the first
        // that is too long, with its field, its stored size and the capacity.
        const auto asName = oversized(c.value, QStringLiteral("a@b.c"));
        const auto asEmail = oversized(QStringLiteral("Anna Berger"), c.value);
        EXPECT_EQ(asName.has_value(), !fits);
        EXPECT_EQ(asEmail.has_value(), !fits);
        if (!fits) {
            EXPECT_EQ(asName->field, OperatorField::Name);
            EXPECT_EQ(asEmail->field, OperatorField::Email);
            EXPECT_EQ(asName->bytes, c.bytes);
            EXPECT_EQ(asName->capacity, 65535);
        }
        // A value that is not written is not measured.
        EXPECT_FALSE(oversized(std::nullopt, std::nullopt).has_value());
        // With no name to write, only the address is measured, so the verdict follows the address
        // alone.
        EXPECT_EQ(oversized(std::nullopt, c.value).has_value(), !fits);
    }
    // The name comes first when both are too long.
    EXPECT_EQ(oversized(QString(70000, 'a'), QString(70000, 'a'))->field, OperatorField::Name);
}

// operatorLabel quotes the ID and adds the trimmed name in parentheses; a blank name leaves the ID
// alone, and an empty ID quotes the name instead.
TEST(PrefsRules, MessagesNameTheOperatorAndTheField) {
    EXPECT_EQ(operatorLabel("DD", "Dana Dorn"), "'DD' (Dana Dorn)");
    EXPECT_EQ(operatorLabel("DD", "  "), "'DD'") << "no name: the ID alone";
    EXPECT_EQ(operatorLabel("", "  Petra Pan "), "'Petra Pan'");
    // Names longer than 40 characters are cut to 40 and end in "…": of 100 dots, 40 stay.
    EXPECT_EQ(operatorLabel("DD", QString(100, '.')), "'DD' (" + QString(40, '.') + QString::fromUtf8("…)"));
    // The cut counts characters, not UTF-16 units: each emoji takes two units, yet 40 whole emoji
    // stay.
    EXPECT_EQ(operatorLabel("", QString::fromUtf8("\U0001F600").repeated(50)),
              "'" + QString::fromUtf8("\U0001F600").repeated(40) + QString::fromUtf8("…'"));
    // The message names the field and gives the stored size against the capacity, both as passed
    // in.
    EXPECT_EQ(oversizeMessage("'DD' (Dana Dorn)", {OperatorField::Email, 65538, 65535}),
              "Sorry, the email address of the operator 'DD' (Dana Dorn) is too long for the database...\n"
              "Stored it takes 65538 bytes, the column holds 65535. Nothing was saved.");
    EXPECT_TRUE(oversizeMessage("'Petra Pan'", {OperatorField::Name, 65536, 65535})
                    .startsWith("Sorry, the name of the operator 'Petra Pan' is too long"));
    // The refused character is shown with its code point in hex after "U+", at least four digits
    // wide as U+0141 shows, and the column's character set is named as passed.
    EXPECT_EQ(unstorableMessage("'Alma Berg'", OperatorField::Id, QString::fromUtf8("\U0001D504"), "utf8mb3"),
              QString::fromUtf8("Sorry, the ID of the operator 'Alma Berg' holds a character the database cannot "
                                "store...\nThe column's character set utf8mb3 has no '\U0001D504' (U+1D504). Nothing "
                                "was saved."));
    EXPECT_EQ(unstorableMessage("'DD' (Dana Dorn)", OperatorField::Email, QString::fromUtf8("\u0141"), "latin1"),
              QString::fromUtf8("Sorry, the email address of the operator 'DD' (Dana Dorn) holds a character the "
                                "database cannot store...\nThe column's character set latin1 has no '\u0141' (U+0141). "
                                "Nothing was saved."));
}

}  // namespace
