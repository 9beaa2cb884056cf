// The preferences window's pure rules.

#include <gtest/gtest.h>

#include "prefs/prefsrules.h"

using namespace prefsrules;

namespace {

const QStringList statustab = {"Aktiv", "Inaktiv", "in Ausbildung", "Planer", "Aktiv & Planer"};

TEST(PrefsRules, SpecialsShowAsGroupsOrDash) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"", "-"}, {"05E", "05E"}, {"12 ", "12 "}, {"05E14 1", "05E,14 ,1"}, {"05E14 17F", "05E,14 ,17F"}};
    for (const Case& c : cases) EXPECT_EQ(shownSpecials(c.stored), QString(c.shown)) << c.stored;
}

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
        EXPECT_EQ(languageDigit(c.english, c.italian, c.french), c.digit);
    }
}

TEST(PrefsRules, DayRowsHaveASeparatorAfterTheFifteenth) {
    const QStringList thirty = dayRows(30);
    ASSERT_EQ(thirty.size(), 31);
    EXPECT_EQ(thirty.front(), "1.");
    EXPECT_EQ(thirty[14], "15.");
    EXPECT_EQ(thirty[15], "-");
    EXPECT_EQ(thirty.back(), "30.");
    EXPECT_EQ(dayRows(29).back(), "29.");
    EXPECT_EQ(dayRows(31).size(), 32);
}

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
        {"£, gib hier deine Einsatz-Vorlieben an...", "", "£, gib hier deine Einsatz-Vorlieben an..."},
        {"£, gib hier deine Einsatz-Vorlieben an...", "   ", "£, gib hier deine Einsatz-Vorlieben an..."},
        {"Chris, gib hier deine Einsatz-Vorlieben an...", "Anna Alt", "Chris, gib hier deine Einsatz-Vorlieben an..."},
        {"£ und £", "Anna Alt", "Anna und £"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(greeting(QString::fromUtf8(c.text), QString::fromUtf8(c.name)).toStdString(), c.greeting) << c.name;
}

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
    QStringList withSeparator = rows(8);
    withSeparator[4] = "-";
    EXPECT_EQ(resetRow(withSeparator), 5);
    QStringList lastAreSeparators = {" A", " B", "-", "-", "-", "-"};
    EXPECT_EQ(resetRow(lastAreSeparators), 1);
}

TEST(PrefsRules, OpeningPlace) {
    EXPECT_EQ(openingPlace(0, 0, 1440, 900, 700, 450), QPoint(370, 225));
    EXPECT_EQ(openingPlace(30, -20, 1440, 900, 700, 450), QPoint(0, 45));
    EXPECT_EQ(openingPlace(0, 500, 1440, 530, 700, 450), QPoint(370, 45));         // a low screen: the top stays at 45
    EXPECT_EQ(openingPlace(2000, 3000, 1440, 900, 700, 450), QPoint(3000, 2000));  // beyond the screen: unchanged
    EXPECT_EQ(openingPlace(-5, 10, 1441, 901, 700, 450), QPoint(370, 225));        // halves truncated
}

TEST(PrefsRules, StatusOfASettingsString) {
    struct Case {
        const char* settings;
        const char* status;
    } cases[] = {
        {"S3A1W5I1E1L1", "Planer"}, {"s1A1W5I1E1L1", "Inaktiv"}, {"S", "Aktiv"}, {"SxA1", "Aktiv"}, {"", "Aktiv"},
        {"X2A1W5I1E1L1", "Aktiv"},  {"S4", "Aktiv & Planer"},    {"S7A1", "7"}};
    for (const Case& c : cases) EXPECT_EQ(statusText(c.settings, statustab), QString(c.status)) << c.settings;
    EXPECT_EQ(statusDigit("in ausbildung", statustab), 2);
    EXPECT_EQ(statusDigit("Aktiv & Planer", statustab), 4);
    EXPECT_EQ(statusDigit("7", statustab), 7);
    EXPECT_EQ(statusDigit("Chef", statustab), -1);
    EXPECT_EQ(withStatus("S2A1W5I1E1L1", 1), "S1A1W5I1E1L1");
    EXPECT_EQ(withStatus("s2A1", 4), "s4A1");
    EXPECT_EQ(menuText("Aktiv & Planer"), "Aktiv && Planer");
    EXPECT_EQ(menuText("Planer"), "Planer");
}

TEST(PrefsRules, DerivedIds) {
    EXPECT_EQ(derivedId("Anna Maria Berger"), "AM");
    EXPECT_EQ(derivedId("Madonna"), "MM");
    EXPECT_EQ(derivedId("lena vossberg"), "lv");
    EXPECT_EQ(derivedId("Anna "), "AA");
}

TEST(PrefsRules, OperatorChecksInOrder) {
    struct Case {
        const char* name;
        const char* email;
        OperatorCheck check;
    } cases[] = {{"Anna B", "a@b.c", OperatorCheck::Ok},           {"Anna ", "a@b.c", OperatorCheck::NameTooShort},
                 {"Anna", "nothing", OperatorCheck::NameTooShort}, {"Anna Berger", "ab.c", OperatorCheck::NoAtSign},
                 {"Anna Berger", "abc", OperatorCheck::NoAtSign},  {"Anna Berger", "a@bc", OperatorCheck::NoDot},
                 {"Anna Berger", ".a@bc", OperatorCheck::Ok}};
    for (const Case& c : cases) EXPECT_EQ(checkOperator(c.name, c.email), c.check) << c.name << " " << c.email;
    EXPECT_EQ(checkMessage(OperatorCheck::NameTooShort), "Sorry, this operators name is too short...");
    EXPECT_EQ(checkMessage(OperatorCheck::NoAtSign), "Sorry, the email address contains no at-sign...");
    EXPECT_EQ(checkMessage(OperatorCheck::NoDot), "Sorry, the email address contains no dot...");
}

}  // namespace
