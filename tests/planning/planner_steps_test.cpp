// The planner's steps one by one, with scripted draws: evening shows, important days, single operators,
// weekend days, initial days and open days.

#include <gtest/gtest.h>

#include "planner_fixture.h"

using namespace plannertest;

namespace {

const char* const kPlain = "............................";  // 28 days without tags

std::string tagsWith(std::initializer_list<std::pair<int, char>> days) { return cellsWith(days, '.'); }

planner::Result run(const std::string& tags, const std::vector<Row>& rows, ScriptedDraws& draws) {
    return planner::plan(month(tags.c_str(), rows), draws.source());
}

bool traced(const planner::Result& r, const char* line) { return r.trace.contains(QString::fromLatin1(line)); }

using Calls = std::vector<std::pair<int, int>>;

// ---- Evening step ----

TEST(PlannerEvening, GoesToTheOperatorWhoWishesEvenings) {
    // Evening wishes 2 ("lieber nicht"), 5 ("egal") and 1 ("ist gewünscht"): only the last is a candidate,
    // and as the single candidate he takes the show without a draw.
    ScriptedDraws draws;
    const auto r = run(tagsWith({{3, 's'}}),
                       {{cellsWith({{3, ' '}}), wish(2, 5, 5, 2)},
                        {cellsWith({{3, ' '}}), wish(2, 5, 5, 5)},
                        {cellsWith({{3, ' '}}), wish(2, 5, 5, 1)}},
                       draws);
    EXPECT_EQ(r.eveJob[3], QStringLiteral("3"));
    EXPECT_TRUE(traced(r, "A evening on 3 by user 3."));
    EXPECT_TRUE(traced(r, "Preassigned evening or special shows: 1."));
    // The only draw of the run is operator 1's initial day (the 3rd is his only free day).
    EXPECT_EQ(draws.calls, (Calls{{0, 0}}));
    EXPECT_TRUE(r.questionDays.empty());
}

TEST(PlannerEvening, NobodyWishingEveningsLeavesEverySpecialDayWithoutShow) {
    ScriptedDraws draws;
    const auto r = run(tagsWith({{3, 's'}, {6, '!'}}),
                       {{cellsWith({}, ' '), wish(3, 5, 5, 2)}, {cellsWith({}, ' '), wish(3, 5, 5, 5)}}, draws);
    for (int d = 1; d <= 28; ++d) EXPECT_TRUE(r.eveJob[d].isEmpty()) << d;
    EXPECT_TRUE(traced(r, "Preassigned evening or special shows: 0."));
    EXPECT_EQ(r.questionDays, (std::vector<int>{3, 6}));
}

TEST(PlannerEvening, SeveralCandidatesShareOnePick) {
    ScriptedDraws draws;
    draws.values = {2};
    const auto r = run(tagsWith({{6, '!'}}),
                       {{cellsWith({{6, ' '}}), wish(2, 5, 5, 1)},
                        {cellsWith({{6, 'W'}}), wish(2, 5, 5, 1)},  // "W" excludes from nothing
                        {cellsWith({{6, ' '}}), wish(2, 5, 5, 1)}},
                       draws);
    ASSERT_FALSE(draws.calls.empty());
    EXPECT_EQ(draws.calls.front(), std::make_pair(0, 2));
    EXPECT_EQ(r.eveJob[6], QStringLiteral("3"));
    EXPECT_TRUE(traced(r, "A evening on 6 by user 3."));
}

TEST(PlannerEvening, CellCodesThatExcludeFromTheShow) {
    for (char code : {'X', '/', 'F', 'T', 'x', 't'}) {
        ScriptedDraws draws;
        const auto r =
            run(tagsWith({{3, 's'}}),
                {{cellsWith({{3, code}}), wish(2, 5, 5, 1)}, {cellsWith({{3, ' '}}), wish(2, 5, 5, 1)}}, draws);
        EXPECT_EQ(r.eveJob[3], QStringLiteral("2")) << code;
    }
}

TEST(PlannerEvening, AWantOfExactlyHalfStillTakesAShow) {
    // Ten operators, the first "1-2x" (1.5), the others "egal" (4): 37.5 wanted of 32 jobs, adjusted by -1,
    // so operator 1 has 0.5 left: he takes the show of the 2nd and none after it.
    std::vector<Row> rows{{cellsWith({}, ' '), wish(1, 5, 5, 1)}};
    for (int k = 2; k <= 10; ++k) rows.push_back({cellsWith({}, ' '), wish(5, 5, 5, 2)});
    ScriptedDraws draws;
    const auto r = run(tagsWith({{2, 's'}, {9, 's'}, {16, 's'}, {23, 's'}}), rows, draws);
    EXPECT_TRUE(traced(r, "Adjustment factor changes amount of days for all users by: -1."));
    EXPECT_EQ(r.eveJob[2], QStringLiteral("1"));
    for (int d : {9, 16, 23}) EXPECT_TRUE(r.eveJob[d].isEmpty()) << d;
    EXPECT_EQ(r.questionDays, (std::vector<int>{9, 16, 23}));
}

// ---- Important-day step ----

TEST(PlannerImportant, OneWPerDayTakesIt) {
    struct Case {
        const char* name;
        char first, second;  // the cells of operators 1 and 2 on the 5th
        bool eveningForFirst;
        QString dayJob;  // holder of the 5th after the important-day step
    } cases[] = {
        {"one W", 'W', ' ', false, "1"},
        {"two W", 'W', 'W', false, ""},
        {"two W, one holds the evening", 'W', 'W', true, "2"},
        {"the only W holds the evening", 'W', ' ', true, ""},
    };
    for (const auto& c : cases) {
        ScriptedDraws draws;
        // Operator 3 can work every day, so no day has a single operator.
        const auto r = run(c.eveningForFirst ? tagsWith({{5, 's'}}) : std::string(kPlain),
                           {{cellsWith({{5, c.first}}, '/'), wish(2, 5, 5, c.eveningForFirst ? 1 : 2)},
                            {cellsWith({{5, c.second}}, '/'), wish(2, 5, 5, 2)},
                            {cellsWith({}, ' '), wish(2, 5, 5, 2)}},
                           draws);
        const int count = c.dayJob.isEmpty() ? 0 : 1;
        EXPECT_TRUE(r.trace.contains(QStringLiteral("Preassigned very important day(s): %1.").arg(count))) << c.name;
        if (count) {
            EXPECT_TRUE(r.trace.contains(QStringLiteral("A very important day 5 taken by user %1.").arg(c.dayJob)))
                << c.name;
        }
        if (c.eveningForFirst) {
            EXPECT_EQ(r.eveJob[5], QStringLiteral("1")) << c.name;
        }
    }
}

// ---- Single-operator step ----

TEST(PlannerSingle, TheOnlyPossibleOperatorTakesTheDayEvenWithTheEvening) {
    ScriptedDraws draws;
    // On the 4th only operator 1 is possible ("T" counts, "/" "X" "F" do not); he also holds its evening.
    const auto r = run(tagsWith({{4, 's'}}),
                       {{cellsWith({{4, 'W'}, {5, 'T'}}), wish(2, 5, 5, 1)},
                        {cellsWith({{4, '/'}, {5, ' '}}), wish(2, 5, 5, 2)},
                        {cellsWith({{4, 'F'}, {5, 'X'}}), wish(2, 5, 5, 2)}},
                       draws);
    EXPECT_EQ(r.eveJob[4], QStringLiteral("1"));
    EXPECT_EQ(r.dayJob[4], QStringLiteral("1"));
    // The W of the 4th did not count for the important day: he holds its evening.
    EXPECT_TRUE(traced(r, "Preassigned very important day(s): 0."));
    EXPECT_TRUE(traced(r, "A single user on day 4 by user 1."));
    EXPECT_TRUE(traced(r, "Preassigned single day(s): 1."));
    EXPECT_TRUE(traced(r, "Attention: on the 4., an operator has to work TOO hard!"));
    EXPECT_EQ(markedRows(month(tagsWith({{4, 's'}}).c_str(), {{cellsWith({{4, 'W'}, {5, 'T'}}), wish(2)},
                                                              {cellsWith({{4, '/'}, {5, ' '}}), wish(2)},
                                                              {cellsWith({{4, 'F'}, {5, 'X'}}), wish(2)}}),
                         r)
                  .front()
                  .left(5),
              QStringLiteral("XXXGT"));
    // The day counts twice in his summary; the 5th has two possible operators and stays open there.
    EXPECT_TRUE(r.summary.at(2).contains(QStringLiteral("got 2 days assigned")));
    EXPECT_TRUE(r.questionDays.empty());
}

// ---- Weekend step ----

TEST(PlannerWeekend, SingleCandidateTakesTheDayWithoutSpacingTest) {
    ScriptedDraws draws;
    // Operator 1 ("gerne", single days only) takes the 5th as an important day; on the 6th (a weekend day) he
    // is the only weekend candidate: operator 2 says "nein", operator 3 "egal".
    const auto r = run(tagsWith({{6, 'w'}, {7, 'w'}}),
                       {{cellsWith({{5, 'W'}, {6, ' '}}, '/'), wish(4, 1, 1, 5)},
                        {cellsWith({{6, ' '}}, ' '), wish(4, 2, 5, 5)},
                        {cellsWith({{6, ' '}}, ' '), wish(4, 5, 5, 5)}},
                       draws);
    EXPECT_TRUE(traced(r, "A weekend day on 6 by user 1."));
    EXPECT_TRUE(traced(r, "Preassigned weekend day(s): 1."));
}

TEST(PlannerWeekend, ARejectedPickIsDrawnAgain) {
    ScriptedDraws draws;
    draws.values = {0, 0, 1};  // operator 1 twice (he holds the 5th), then operator 2
    const auto r =
        run(tagsWith({{6, 'w'}}),
            {{cellsWith({{5, 'W'}, {6, ' '}}, ' '), wish(4, 1, 1, 5)}, {cellsWith({{6, ' '}}, ' '), wish(4, 1, 5, 5)}},
            draws);
    ASSERT_GE(draws.calls.size(), 3u);
    EXPECT_EQ(Calls(draws.calls.begin(), draws.calls.begin() + 3), (Calls{{0, 1}, {0, 1}, {0, 1}}));
    EXPECT_TRUE(traced(r, "A weekend day on 6 by user 2."));
}

TEST(PlannerWeekend, NinetyNineRejectedPicksLeaveTheDay) {
    ScriptedDraws draws;
    for (int i = 0; i < 120; ++i) draws.values.push_back(0);  // always operator 1, who holds the 5th
    const auto r =
        run(tagsWith({{6, 'w'}}),
            {{cellsWith({{5, 'W'}, {6, ' '}}, ' '), wish(4, 1, 1, 5)}, {cellsWith({{6, ' '}}, ' '), wish(4, 1, 5, 5)}},
            draws);
    EXPECT_EQ(Calls(draws.calls.begin(), draws.calls.begin() + 99), Calls(99, {0, 1}));
    EXPECT_TRUE(traced(r, "Preassigned weekend day(s): 0."));
    // The initial-day step then starts with the 100th draw.
    ASSERT_GT(draws.calls.size(), 99u);
    EXPECT_NE(draws.calls[99], std::make_pair(0, 1));
}

TEST(PlannerWeekend, CandidatesNeedTheWishAndOneAndAHalfDays) {
    // Ten operators: 1 "1-2x" (0.5 after the adjustment), 2 to 10 "egal" (3); only operators 1 and 2 like
    // weekends, operator 2 writes "/" on the 7th. "!" days are passed over.
    std::vector<Row> rows{{cellsWith({}, ' '), wish(1, 1, 5, 5)}, {cellsWith({{7, '/'}}, ' '), wish(5, 1, 5, 5)}};
    for (int k = 3; k <= 10; ++k) rows.push_back({cellsWith({}, ' '), wish(5, 2, 5, 5)});
    ScriptedDraws draws;
    const auto r = run(tagsWith({{2, 's'}, {9, 's'}, {16, 's'}, {6, 'w'}, {7, 'w'}, {13, '!'}}), rows, draws);
    EXPECT_TRUE(traced(r, "Adjustment factor changes amount of days for all users by: -1."));
    EXPECT_TRUE(traced(r, "A weekend day on 6 by user 2."));
    EXPECT_FALSE(r.trace.join(QLatin1Char('\n')).contains(QStringLiteral("A weekend day on 7 ")));
    EXPECT_FALSE(r.trace.join(QLatin1Char('\n')).contains(QStringLiteral("A weekend day on 13 ")));
    EXPECT_TRUE(traced(r, "Preassigned weekend day(s): 1."));
}

// ---- Initial-day step ----

TEST(PlannerInitial, TurnsFollowTheTextOrderOfTheSortKeys) {
    // Ten operators with one blank day each (operator k on day k; the operator before him writes "T" there,
    // so no day has a single operator): equal shares, so the turns go 1, 10, 2, 3, ..., 9.
    std::vector<Row> rows;
    for (int k = 1; k <= 10; ++k) rows.push_back({cellsWith({{k, ' '}, {k % 10 + 1, 'T'}}), wish(1)});
    ScriptedDraws draws;
    const auto r = run(kPlain, rows, draws);
    QStringList initial;
    for (const QString& line : r.trace)
        if (line.startsWith(QStringLiteral("The inital day"))) initial << line;
    QStringList expected;
    for (int k : {1, 10, 2, 3, 4, 5, 6, 7, 8, 9})
        expected << QStringLiteral("The inital day %1 assigned to user %1.").arg(k);
    EXPECT_EQ(initial, expected);
    EXPECT_EQ(draws.calls, Calls(10, {0, 0}));  // a single free day goes through the draw
}

TEST(PlannerInitial, ASingleFreeDayRejectedBySpacingWaitsForTheOpenDayStep) {
    ScriptedDraws draws;
    const auto r =
        run(kPlain, {{cellsWith({{1, 'W'}, {2, ' '}}), wish(5, 5, 1, 5)}, {cellsWith({{2, 'T'}}), wish(5, 5, 5, 5)}},
            draws);
    EXPECT_TRUE(traced(r, "A very important day 1 taken by user 1."));
    EXPECT_EQ(draws.calls, Calls(99, {0, 0}));  // the initial-day draw gives up
    EXPECT_FALSE(r.trace.join(QLatin1Char('\n')).contains(QStringLiteral("The inital day")));
    // The open-day step takes its single candidate without the spacing rule.
    EXPECT_TRUE(traced(r, "The left open day 2 assigned to user 1."));
}

TEST(PlannerInitial, FurtherDaysOnlyWhileTwoOrMoreAreWanted) {
    // Operator 1 has the blank days 1 to 8; nine operators "egal" write "T" everywhere, so the days have no
    // single operator and operator 1 alone takes initial days: one day whatever his want, more while it
    // stays at 2 or above.
    struct Case {
        int amount;
        const char* adjustment;
        int days;
    } cases[] = {
        {1, "-1.", 1},    // 0.5: one day all the same, ends at -0.5
        {3, "-1.5.", 3},  // 4: 3, 2, 1
        {4, "-1.5.", 4},  // 5.5: 4.5, 3.5, 2.5, 1.5
    };
    for (const auto& c : cases) {
        std::string one = cellsWith({}, 'X');
        for (int d = 1; d <= 8; ++d) one[d - 1] = ' ';
        std::vector<Row> rows{{one, wish(c.amount)}};
        for (int k = 2; k <= 10; ++k) rows.push_back({cellsWith({}, 'T'), wish(5)});
        ScriptedDraws draws;  // unscripted: always the earliest free day
        const auto r = run(kPlain, rows, draws);
        EXPECT_TRUE(r.trace.contains(QStringLiteral("Adjustment factor changes amount of days for all users by: ") +
                                     QLatin1String(c.adjustment)))
            << c.amount;
        QStringList initial;
        for (const QString& line : r.trace)
            if (line.startsWith(QStringLiteral("The inital day"))) initial << line;
        QStringList expected;
        for (int d = 1; d <= c.days; ++d) expected << QStringLiteral("The inital day %1 assigned to user 1.").arg(d);
        EXPECT_EQ(initial, expected) << c.amount;
    }
}

// ---- Open-day step ----

TEST(PlannerOpen, BlankCellsComeBeforeIfNecessary) {
    // Ten operators "egal" (2.5 each after the adjustment); operators 4 to 10 write "T" everywhere.
    // Operator 2 leaves the 1st and 3rd blank: his initial day is the 1st, and then he wants only 1.5.
    // On the 3rd operator 1 writes "/": the blank operator 2 gets it. On the 2nd nobody left it blank:
    // operator 3 with "/" gets it.
    std::vector<Row> rows{{cellsWith({{3, '/'}}), wish(5)},
                          {cellsWith({{1, ' '}, {2, 'T'}, {3, ' '}}), wish(5)},
                          {cellsWith({{2, '/'}}), wish(5)}};
    for (int k = 4; k <= 10; ++k) rows.push_back({cellsWith({}, 'T'), wish(5)});
    ScriptedDraws draws;
    const auto r = run(kPlain, rows, draws);
    EXPECT_TRUE(traced(r, "The inital day 1 assigned to user 2."));
    EXPECT_TRUE(traced(r, "The left open day 3 assigned to user 2."));
    EXPECT_TRUE(traced(r, "The open day 2 assigned to user 3."));
    EXPECT_EQ(draws.calls, (Calls{{0, 1}}));
}

TEST(PlannerOpen, EachDayDrawsAmongSeveralWithTheSpacingRule) {
    // Two operators "1-2x" (14 days each after the adjustment), every day blank; operator 1 wishes single
    // days. Initial days: operator 1 takes the even days 2..26, operator 2 the odd days 1..25. The 27th then
    // has two possible operators: operator 1 is drawn twice and rejected (he holds the 26th), then operator 2.
    ScriptedDraws draws;
    for (int i = 1; i <= 13; ++i) draws.values.push_back(i);
    for (int i = 0; i < 13; ++i) draws.values.push_back(0);
    for (int v : {0, 0, 1}) draws.values.push_back(v);
    const auto r = run(kPlain, {{cellsWith({}, ' '), wish(1, 5, 1, 5)}, {cellsWith({}, ' '), wish(1)}}, draws);
    EXPECT_TRUE(traced(r, "The inital day 26 assigned to user 1."));
    EXPECT_TRUE(traced(r, "The inital day 25 assigned to user 2."));
    ASSERT_EQ(draws.calls.size(), 29u);
    EXPECT_EQ(Calls(draws.calls.end() - 3, draws.calls.end()), Calls(3, {0, 1}));
    EXPECT_TRUE(traced(r, "The left open day 27 assigned to user 2."));
    // Operator 2 has nothing left to want: the 28th goes to operator 1 alone, without a draw.
    EXPECT_TRUE(traced(r, "The left open day 28 assigned to user 1."));
    EXPECT_DOUBLE_EQ(r.want[1], 0);
    EXPECT_DOUBLE_EQ(r.want[2], 0);
}

}  // namespace
