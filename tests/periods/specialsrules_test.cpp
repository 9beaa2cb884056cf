// The rules of the special shows: cutting and showing a list, adding with merge and limit, removing,
// malformed groups, the day rows, and the bidding string of a reopened month.

#include "periods/specialsrules.h"

#include <gtest/gtest.h>

using namespace specials;

namespace {

// A blank language letter, written visibly in the tables below.
QString b(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('_'), QLatin1Char(' ')); }

TEST(SpecialsRules, CuttingAndShowingLists) {
    struct Case {
        QString shown;
        QStringList groups;
    } cutShown[] = {
        {b("05E,12_,20F"), {"05E", b("12_"), "20F"}},
        {"05E", {"05E"}},
        {"", {}},
        {"-", {"-"}},
        {"05E,1", {"05E", "1"}},  // a text that ends early gives a shorter last group
        {"05E,12I,", {"05E", "12I"}},
    };
    for (const Case& c : cutShown) EXPECT_EQ(shownGroups(c.shown), c.groups) << c.shown.toStdString();

    EXPECT_EQ(storedGroups(b("05E12_20F")), (QStringList{"05E", b("12_"), "20F"}));
    EXPECT_EQ(storedGroups("05E1"), (QStringList{"05E", "1"}));
    EXPECT_TRUE(storedGroups("").isEmpty());

    struct Shown {
        QString list, afterChange, loaded;
    } shown[] = {
        {"", "", "-"},
        {"05E", "05E", "05E"},
        {b("05E12_"), b("05E,12_"), b("05E,12_")},
        {"05E12I20F", "05E,12I,20F", "05E,12I,20F"},
        {"05E1", "05E,1", "05E,1"},  // a length that is no multiple of three: the last group shorter
        {"05", "05", "05"},
    };
    for (const Shown& s : shown) {
        EXPECT_EQ(shownForm(s.list), s.afterChange) << s.list.toStdString();
        EXPECT_EQ(labelText(s.list), s.loaded) << s.list.toStdString();
        // The shown form cuts back into the stored groups.
        if (!s.list.isEmpty()) {
            EXPECT_EQ(shownGroups(shownForm(s.list)), storedGroups(s.list));
        }
    }
    EXPECT_EQ(b("05E,12_").size(), 7);
}

TEST(SpecialsRules, DaysAndRows) {
    EXPECT_EQ(dayText(5), "05");
    EXPECT_EQ(dayText(12), "12");
    EXPECT_EQ(dayText(31), "31");
    struct Row {
        QString text;
        int day;
    } rows[] = {{"1.", 1}, {"7.", 7}, {"15.", 15}, {"31.", 31}, {"Tag", 0}, {"-", 0}, {"", 0}, {" 5", 5}, {"12E", 12}};
    for (const Row& r : rows) EXPECT_EQ(dayOfRow(r.text), r.day) << r.text.toStdString();

    const QStringList feb = dayRows(daysOfMonth("202402"));
    ASSERT_EQ(feb.size(), 32);
    EXPECT_EQ(feb[0], "Tag");
    EXPECT_EQ(feb[1], "-");
    EXPECT_EQ(feb[2], "1.");
    EXPECT_EQ(feb[16], "15.");
    EXPECT_EQ(feb[17], "-");
    EXPECT_EQ(feb[18], "16.");
    EXPECT_EQ(feb.last(), "29.");
    const QStringList dec = dayRows(daysOfMonth("202412"));
    ASSERT_EQ(dec.size(), 34);
    EXPECT_EQ(dec.last(), "31.");
    // Day d stands in row d + 1 up to 15, in row d + 2 from 16 on.
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(dayOfRow(dec[d <= 15 ? d + 1 : d + 2]), d);

    struct Month {
        QString month;
        int days;
    } months[] = {{"202402", 29}, {"202302", 28}, {"210002", 28}, {"200002", 29}, {"202404", 30},
                  {"202412", 31}, {"202413", 0},  {"2024", 0},    {"abcdef", 0}};
    for (const Month& m : months) EXPECT_EQ(daysOfMonth(m.month), m.days) << m.month.toStdString();
}

TEST(SpecialsRules, AListedDayIsFoundInTheShownList) {
    const QString shown = b("05E,12_");
    EXPECT_TRUE(dayListed(shown, 5));
    EXPECT_TRUE(dayListed(shown, 12));  // the blank letter does not matter
    EXPECT_FALSE(dayListed(shown, 6));
    EXPECT_FALSE(dayListed(shown, 1));
    EXPECT_FALSE(dayListed("-", 5));
    EXPECT_FALSE(dayListed("", 5));
}

TEST(SpecialsRules, MalformedGroups) {
    for (const char* good : {"05E", "12 ", "20F", "31I", "05e", "05f", "05i", "01 "})
        EXPECT_FALSE(isMalformed(QString::fromLatin1(good))) << good;
    // Not a day from 01 to 31, another letter, too short, or the placeholder; a group of day 00 or past
    // 31 would stop the grid's marking of every later day.
    for (const char* bad : {"-", "", "5", "05", "ab ", "5E ", " 5E", "05X", "05*", "00E", "32 ", "99F", "0aE"})
        EXPECT_TRUE(isMalformed(QString::fromLatin1(bad))) << bad;
}

TEST(SpecialsRules, AddingAndRemoving) {
    // The edge cases of adding and removing, with lists in stored form.
    struct Case {
        QString list;
        bool add;
        int day;
        char letter;
        QString stored;
        QString shown;
    } cases[] = {
        {"", true, 5, 'E', "05E", "05E"},
        {"05E", true, 3, ' ', b("03_05E"), b("03_,05E")},
        {b("05E12_20F"), true, 12, 'F', "05E12F20F", "05E,12F,20F"},
        {b("05E12_20F"), true, 31, 'I', b("05E12_20F31I"), b("05E,12_,20F,31I")},
        {b("05E12_20F"), false, 12, 0, "05E20F", "05E,20F"},
        {"05E", false, 5, 0, "", ""},
        {"05E20F", false, 12, 0, "05E20F", "05E,20F"},
        // The new group takes the place of a listed group of its day, whatever the two letters.
        {"05I", true, 5, 'E', "05E", "05E"},
        {"05E", true, 5, ' ', b("05_"), b("05_")},
        {"05E", true, 5, 'E', "05E", "05E"},
        // Sorted by day whatever the order found; a lower-case letter survives.
        {"20F05e", true, 12, 'I', "05e12I20F", "05e,12I,20F"},
        // Malformed groups are dropped by adding and left in place by removing.
        {"05XabE12 ", true, 20, 'F', b("12_20F"), b("12_,20F")},
        {"05XabE12 ", false, 12, 0, "05XabE", "05X,abE"},
        {"00E07F", true, 9, 'E', "07F09E", "07F,09E"},
        // Only neighbours are merged: two groups of one day stay two.
        {"05E05F", true, 5, 'I', "05F05I", "05F,05I"},
        // Removing removes every group of the day and keeps the order found.
        {"20F05E05I", false, 5, 0, "20F", "20F"},
        {"1", false, 1, 0, "", ""},
    };
    for (const Case& c : cases) {
        const QStringList groups = storedGroups(c.list);
        const QString result = c.add ? added(groups, c.day, QLatin1Char(c.letter)) : removed(groups, c.day);
        EXPECT_EQ(result, c.stored) << (c.add ? "add " : "remove ") << c.day << " to " << c.list.toStdString();
        EXPECT_EQ(shownForm(result), c.shown) << c.list.toStdString();
    }
    // The placeholder of an empty label is a group of its own and dropped by adding.
    EXPECT_EQ(added(shownGroups("-"), 5, QLatin1Char('E')), "05E");
    EXPECT_EQ(removed(shownGroups("-"), 5), "-");
}

// A group of a day the month does not have can never be offered for removal: adding drops it, as it drops
// the groups of day 00 and past 31, so that it does not hold a place among the ten for good.
TEST(SpecialsRules, AddingDropsTheGroupsOfDaysTheMonthDoesNotHave) {
    struct Case {
        QString list;
        QString month;
        int day;
        char letter;
        QString stored;
    } cases[] = {
        {"05E30F31I", "202402", 12, 'E', "05E12E"},        // February of a leap year: 30 and 31 go
        {b("05E29_"), "202402", 12, 'E', b("05E12E29_")},  // ... its 29th stays
        {"29E05F", "202302", 1, 'I', "01I05F"},            // February of another year: the 29th goes too
        {"02E31F30I", "202404", 9, 'E', "02E09E30I"},      // a month of 30 days: the 31st goes
        {"31F30I", "202412", 9, 'E', "09E30I31F"},         // a month of 31 days keeps every day
        {"05E", "202402", 30, 'E', "05E"},                 // a new day the month does not have is not stored
        {"05E31F00E32I", "202402", 5, 'F', "05F"},         // with day 00 and past 31, as before
        {"05E30F", "2024xx", 9, 'E', "05E09E30F"},         // no month: only the malformed groups go
    };
    for (const Case& c : cases) {
        const QString result = added(storedGroups(c.list), c.day, QLatin1Char(c.letter), daysOfMonth(c.month));
        EXPECT_EQ(result, c.stored) << "add " << c.day << " to " << c.list.toStdString() << " in "
                                    << c.month.toStdString();
    }

    // Without a day count the month is taken to have 31 days, as before.
    EXPECT_EQ(added(storedGroups("30F31I"), 2, QLatin1Char('E')), "02E30F31I");
}

// Only the shows of the month count toward the ten: a list of ten groups, two of them for days February does
// not have, takes one more day and is then stored with nine.
TEST(SpecialsRules, OnlyTheShowsOfTheMonthCountTowardTheLimit) {
    struct Case {
        QString list;
        QString month;
        QStringList shows;
    } cases[] = {
        {"05E30F31I", "202402", {"05E"}},
        {b("29_30F"), "202402", {b("29_")}},
        {"29E", "202302", {}},
        {"30F31I", "202404", {"30F"}},
        {"30F31I", "202412", {"30F", "31I"}},
        {"20F05E", "202412", {"20F", "05E"}},    // the order found
        {"05X00E32Iab 05e", "202412", {"05e"}},  // malformed groups are no shows either
        {"30F31I", "", {"30F", "31I"}},          // no month: 31 days
    };
    for (const Case& c : cases)
        EXPECT_EQ(shows(storedGroups(c.list), daysOfMonth(c.month)), c.shows) << c.list.toStdString();

    QString ten;
    for (int d = 1; d <= 8; ++d) ten += dayText(3 * d) + QLatin1Char('E');
    ten += "30F31I";
    const int february = daysOfMonth("202402");
    ASSERT_EQ(storedGroups(ten).size(), 10);
    EXPECT_EQ(limitFor(shows(storedGroups(ten), february).size()), Limit::Free);
    const QString nine = added(storedGroups(ten), 2, QLatin1Char('F'), february);
    EXPECT_EQ(storedGroups(nine).size(), 9);
    EXPECT_FALSE(nine.contains("30F"));
    EXPECT_FALSE(nine.contains("31I"));
    // In a month of 31 days the same list is full.
    EXPECT_EQ(limitFor(shows(storedGroups(ten), daysOfMonth("202403")).size()), Limit::Full);
}

TEST(SpecialsRules, TheLimitCountsTheGroupsFoundBeforeTheMerge) {
    EXPECT_EQ(limitFor(0), Limit::Free);
    EXPECT_EQ(limitFor(8), Limit::Free);
    EXPECT_EQ(limitFor(9), Limit::Tenth);
    EXPECT_EQ(limitFor(10), Limit::Full);
    EXPECT_EQ(limitFor(11), Limit::Full);

    QString nine;
    for (int d = 1; d <= 9; ++d) nine += dayText(2 * d) + QLatin1Char('E');
    const QString ten = added(storedGroups(nine), 25, QLatin1Char('F'));
    EXPECT_EQ(ten, nine + "25F");
    EXPECT_EQ(storedGroups(ten).size(), 10);
    EXPECT_EQ(limitFor(storedGroups(ten).size()), Limit::Full);
    // A replaced day keeps nine groups, though the limit said "tenth".
    EXPECT_EQ(storedGroups(added(storedGroups(nine), 4, QLatin1Char('F'))).size(), 9);
}

TEST(SpecialsRules, PublishedFlagAndPlanMarks) {
    EXPECT_TRUE(isPublished("202402Y05E"));
    EXPECT_TRUE(isPublished("202402y"));
    EXPECT_FALSE(isPublished("202402N"));
    EXPECT_FALSE(isPublished("202402"));
    EXPECT_TRUE(isOpen("202402N05E"));
    EXPECT_TRUE(isOpen("202402n"));
    EXPECT_FALSE(isOpen("202402Y"));

    struct Case {
        QString before, after;
    } cases[] = {
        {b("1 /AXGW"), b("__/_X_W")}, {"1aAgG", "     "}, {"/XWFTZ ", "/XWFTZ "}, {"", ""},
        {"11111", "     "},           {"2A3", "2 3"},
    };
    for (const Case& c : cases) {
        const QString after = withoutPlanMarks(c.before);
        EXPECT_EQ(after, c.after) << c.before.toStdString();
        EXPECT_EQ(after.size(), c.before.size());
    }
}

}  // namespace
