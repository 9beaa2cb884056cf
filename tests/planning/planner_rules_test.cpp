// The planner's rules: quotas and their adjustment, the number texts, the sort keys, the clearing of old
// marks, the spacing rule, the grid-to-operator numbering and the seeded random source.

#include <gtest/gtest.h>

#include <set>

#include "planner_fixture.h"

using namespace plannertest;

namespace {

TEST(PlannerRules, WantedDaysAndAmountTextsByAmountWish) {
    struct Case {
        int wish;
        double want;
        const char* text;
    } cases[] = {{1, 1.5, "1-2"},   {2, 3.5, "3-4"}, {3, 5.5, "5-6"}, {4, 7.0, "> 6"},
                 {5, 4.0, "ca. 4"}, {0, 0, ""},      {6, 0, ""},      {-1, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(planner::wantedDays(c.wish), c.want) << c.wish;
        EXPECT_EQ(planner::amountText(c.wish), QString::fromLatin1(c.text)) << c.wish;
    }
    EXPECT_LT(planner::wantedDays(5), planner::wantedDays(4));  // "egal" wants fewer days than ">6x"
}

TEST(PlannerRules, AdjustmentLiftsShortTotalsAndLowersOnlyTotalsAboveBidsPlusHalf) {
    struct Case {
        double desired;
        int bids;
        int operators;
        double adjustment;
    } cases[] = {
        {17.5, 34, 5, 3.5},    // five operators "3-4x", 30 days with 4 extra jobs: seven steps up
        {70.0, 34, 10, -4.0},  // ten operators ">6x": eight steps down
        {36.5, 34, 5, 0},      // exactly bids + half
        {35.0, 34, 5, 0},      // between bids and bids + half
        {34.0, 34, 5, 0},      // exactly bids
        {37.0, 34, 5, -1.0},   // just above bids + half: down until at most bids (34.5, then 32)
        {33.0, 34, 5, 0.5},    // just short: one step up
        {1.5, 3, 1, 1.5},      // one operator: half is 0.5, three steps
        {7.0, 3, 1, -4.0},     // one operator above bids + half: eight steps down
        {3.5, 3, 1, 0},        // one operator at exactly bids + half
        {0, 31, 2, 15.5},      // two operators wishing nothing valid
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(planner::adjustmentFor(c.desired, c.bids, c.operators), c.adjustment)
            << c.desired << " " << c.bids << " " << c.operators;
}

TEST(PlannerRules, QuotaLinesOfAWholeRun) {
    struct Case {
        const char* tags;
        int operators;
        int amount;
        QStringList lines;
        double want;
    } cases[] = {
        {"..s..ww..s...ww....s.ww.s..ww.",
         5,
         2,
         {"This month has 30 days to show the stars...", "Addional special / evening shows: 4.",
          "Totale jobs to distribute: 34.", "Desired amount of days by all users: 17.5.",
          "Adjustment factor changes amount of days for all users by: 3.5.", ""},
         7.0},
        {"..s..ww..s...ww....s.ww.s..ww.",
         10,
         4,
         {"This month has 30 days to show the stars...", "Addional special / evening shows: 4.",
          "Totale jobs to distribute: 34.", "Desired amount of days by all users: 70.",
          "Adjustment factor changes amount of days for all users by: -4.", ""},
         3.0},
        // A month without special days: bids equals the number of days; "!" counts, "w" and "?" do not.
        {".....ww.....ww.....ww.....ww",
         4,
         4,
         {"This month has 28 days to show the stars...", "Addional special / evening shows: 0.",
          "Totale jobs to distribute: 28.", "Desired amount of days by all users: 28.",
          "Adjustment factor changes amount of days for all users by: 0.", ""},
         7.0},
        {"?....w!.....ww.....ww.....ww",
         4,
         4,
         {"This month has 28 days to show the stars...", "Addional special / evening shows: 1.",
          "Totale jobs to distribute: 29.", "Desired amount of days by all users: 28.",
          "Adjustment factor changes amount of days for all users by: 0.5.", ""},
         7.5},
    };
    for (const auto& c : cases) {
        const QString blank(static_cast<int>(qstrlen(c.tags)), QLatin1Char(' '));
        const QByteArray row = blank.toLatin1();
        std::vector<Row> rows(c.operators, Row{row.constData(), wish(c.amount)});
        ScriptedDraws draws;
        const planner::Result r = planner::plan(month(c.tags, rows), draws.source());
        EXPECT_EQ(r.trace.mid(0, 6), c.lines) << c.tags;
        // Every job lowers its holder's want by one: the final wants show the adjusted quotas.
        int jobs = 0;
        double remaining = 0;
        for (int d = 1; d <= 31; ++d) jobs += int(!r.dayJob[d].isEmpty()) + int(!r.eveJob[d].isEmpty());
        for (int k = 1; k <= c.operators; ++k) remaining += r.want[k];
        EXPECT_DOUBLE_EQ(remaining + jobs, c.want * c.operators) << c.tags;
    }
}

TEST(PlannerRules, RealNumbersInTheirShortestForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{3.5, "3.5"},   {7.0, "7"},     {-4.0, "-4"}, {0.0, "0"},      {-0.0, "0"},
                 {-0.5, "-0.5"}, {17.5, "17.5"}, {62.0, "62"}, {-10.5, "-10.5"}};
    for (const auto& c : cases) EXPECT_EQ(planner::realText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(PlannerRules, SortKeysKeepTheirFormAndOrder) {
    struct Case {
        int blanks, days, k;
        const char* key;
    } cases[] = {{10, 31, 1, "0.322*1"}, {31, 31, 3, "10000*3"},  {0, 30, 2, "00000*2"},
                 {15, 30, 4, "0.500*4"}, {1, 31, 10, "0.032*10"}, {16, 28, 1, "0.571*1"}};
    for (const auto& c : cases) EXPECT_EQ(planner::sortKey(c.blanks, c.days, c.k), QString::fromLatin1(c.key));

    // Keys of positive shares sort in the order of the shares, for every month length.
    for (int days = 28; days <= 31; ++days)
        for (int b = 1; b < days; ++b)
            EXPECT_LT(planner::sortKey(b, days, 9), planner::sortKey(b + 1, days, 1)) << b << "/" << days;
    // Equal shares follow the text order of the grid numbers: 1, 10, 2.
    EXPECT_LT(planner::sortKey(5, 30, 1), planner::sortKey(5, 30, 10));
    EXPECT_LT(planner::sortKey(5, 30, 10), planner::sortKey(5, 30, 2));
}

TEST(PlannerRules, ClearingTakesNumbersAndTheMarksAAndG) {
    for (const char* cleared : {"1", "A", "a", "G", "g", "2", "10", "0", "3.5", "-1"})
        EXPECT_TRUE(planner::isPlanMark(QString::fromLatin1(cleared))) << cleared;
    for (const char* kept : {"W", "w", "X", "/", "F", "T", "t", " ", "", "Z", "."})
        EXPECT_FALSE(planner::isPlanMark(QString::fromLatin1(kept))) << kept;
}

TEST(PlannerRules, BlankCells) {
    EXPECT_TRUE(planner::isBlank(QString()));
    EXPECT_TRUE(planner::isBlank(QStringLiteral(" ")));
    for (const char* other : {"/", "X", "W", "F", "T", "  "})
        EXPECT_FALSE(planner::isBlank(QString::fromLatin1(other))) << other;
}

TEST(PlannerRules, SpacingRuleLooksOnlyAtTheDayJobsBefore) {
    planner::DayTexts jobs;
    jobs[3] = QStringLiteral("2");
    jobs[4] = QStringLiteral("2");
    jobs[6] = QStringLiteral("2");
    jobs[1] = QStringLiteral("2");
    struct Case {
        int wish, day;
        bool rejected;
    } cases[] = {
        {1, 5, true},  {1, 3, false}, {1, 7, true},  {1, 2, true},  {1, 1, false},  // single days only
        {2, 5, true},  {2, 7, false}, {2, 2, false}, {2, 6, false},                 // at most two in a row
        {5, 5, false}, {0, 5, false},                                               // no wish
    };
    for (const auto& c : cases)
        EXPECT_EQ(planner::spacingRejects(c.wish, c.day, 2, jobs), c.rejected) << c.wish << " " << c.day;
    // Another operator's day jobs never reject.
    EXPECT_FALSE(planner::spacingRejects(1, 5, 3, jobs));
}

TEST(PlannerRules, GridNumbersMapToOperatorNumbersPastHiddenPlanners) {
    std::array<qint64, 21> status{};
    status[1] = 3;  // AA, a planner: not in the grid
    EXPECT_EQ(planner::operatorNumbers(status, 2), (std::vector<int>{0, 2, 3}));
    status[1] = 0;
    status[3] = 3;
    status[4] = 4;  // "Aktiv & Planer" is shown
    EXPECT_EQ(planner::operatorNumbers(status, 3), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(planner::operatorNumbers(status, 0), (std::vector<int>{0}));
}

TEST(PlannerRules, SeededRandomStaysInRangeAndRepeatsItsSequence) {
    planner::SeededRandom a(42), b(42), c(43);
    std::set<int> seen;
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a(3, 9);
        EXPECT_GE(x, 3);
        EXPECT_LE(x, 9);
        seen.insert(x);
        EXPECT_EQ(x, b(3, 9));
        differs = differs || x != c(3, 9);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_TRUE(differs);
    EXPECT_EQ(a(5, 5), 5);
    // The sequence is ours (splitmix64, reduced by the remainder), not the standard library's.
    planner::SeededRandom pinned(1);
    QList<int> first;
    for (int i = 0; i < 6; ++i) first << pinned(0, 30);
    EXPECT_EQ(first, QList<int>({20, 23, 19, 10, 23, 1}));
}

}  // namespace
