// Properties of every plan, over 1000 seeded runs on varied grids.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>

#include "planner_fixture.h"

using namespace plannertest;

namespace {

// A varied month from a seed: 28 to 31 days, 1 to 10 operators, random tags, codes and wishes.
planner::Input variedMonth(std::uint64_t seed) {
    // The grid's generator gets a value derived from the seed, while the plan's draws use the seed
    // itself, so the month and the draws come from different sequences.
    planner::SeededRandom g(seed * 7919 + 17);
    planner::Input in;
    in.daynbrs = g(28, 31);
    // g(0, 7) picks evenly among these eight entries: a day is untagged three times in eight, a
    // weekend day twice in eight, and "s", "!" or "?" once each.
    const char* tags[] = {"", "", "", "s", "w", "w", "!", "?"};
    for (int d = 1; d <= in.daynbrs; ++d) in.dayTags[d] = QString::fromLatin1(tags[g(0, 7)]);
    // Indices 0 to 3 hold only a blank or an empty cell; indices 4 to 11 hold the other codes.
    const char* codes[] = {" ", " ", " ", "", "/", "/", "X", "F", "W", "T", "x", "w"};
    const int wishValues[] = {1, 2, 5};
    const int operators = g(1, 10);
    for (int k = 1; k <= operators; ++k) {
        planner::GridOperator op;
        op.tag = QStringLiteral("K%1").arg(k);
        const int busy = g(0, 3);  // how often an operator writes something other than blank
        for (int d = 1; d <= in.daynbrs; ++d)
            op.cells[d] = QString::fromLatin1(codes[g(0, 3) < busy ? g(4, 11) : g(0, 3)]);
        // The amount is one of 1 to 5; the weekend, interval and evening wishes are each one of 1,
        // 2 or 5.
        op.wishes = {g(1, 5), wishValues[g(0, 2)], wishValues[g(0, 2)], wishValues[g(0, 2)]};
        in.operators.push_back(op);
    }
    return in;
}

// The match ignores case, so a cell "x" counts as "X" and "t" as "T".
bool isCode(const QString& cell, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (cell.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

TEST(PlannerProperties, EveryPlanKeepsTheRules) {
    std::map<QString, int> seen;  // how often each kind of line came up, so that the grids are varied enough
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const planner::Input in = variedMonth(seed);
        planner::SeededRandom random(seed);
        // Every draw the planner asks for is checked for a well-formed range before it is
        // forwarded to the seeded source.
        const planner::Result r = planner::plan(in, [&](int lo, int hi) {
            EXPECT_LE(lo, hi);
            return random(lo, hi);
        });
        // An ASSERT failure returns from the whole test body, not just from this seed, so the
        // remaining seeds are not run.
        ASSERT_EQ(r.outcome, planner::Outcome::Planned);
        const int userct = static_cast<int>(in.operators.size());

        // Indexed by operator number from 1 to userct; slot 0 stays unused.
        std::vector<int> got(userct + 1, 0);
        for (int d = 1; d <= in.daynbrs; ++d) {
            const QString& special = in.dayTags[d];
            for (const QString* job : {&r.dayJob[d], &r.eveJob[d]}) {
                if (job->isEmpty()) continue;
                // A job text that is not a number converts to 0, and the check below then fails.
                const int k = job->toInt();
                ASSERT_GE(k, 1);
                ASSERT_LE(k, userct);
                ++got[k];
                EXPECT_FALSE(isCode(in.operators[k - 1].cells[d], {"X", "F"})) << "job on X/F, day " << d;
            }
            if (!r.eveJob[d].isEmpty()) {
                const int k = r.eveJob[d].toInt();
                EXPECT_TRUE(isCode(special, {"s", "!"})) << "evening show on an ordinary day " << d;
                EXPECT_FALSE(isCode(in.operators[k - 1].cells[d], {"/", "T"})) << "evening on / or T, day " << d;
                EXPECT_EQ(in.operators[k - 1].wishes.evening, 1) << "evening without the wish, day " << d;
            }
            // A special day ("s" or "!") that lacks its evening show or its day job must appear
            // exactly once in questionDays. Every other day must not appear there at all.
            const bool short_ = isCode(special, {"s", "!"}) && (r.eveJob[d].isEmpty() || r.dayJob[d].isEmpty());
            EXPECT_EQ(std::count(r.questionDays.begin(), r.questionDays.end(), d), short_ ? 1 : 0) << "day " << d;
        }
        // Days past the month's end, up to maxDays, must hold no jobs.
        for (int d = in.daynbrs + 1; d <= planner::maxDays; ++d)
            EXPECT_TRUE(r.dayJob[d].isEmpty() && r.eveJob[d].isEmpty());

        // Every job lowered its holder's want by exactly one.
        for (int k = 1; k <= userct; ++k)
            EXPECT_DOUBLE_EQ(r.want[k], planner::wantedDays(in.operators[k - 1].wishes.amount) + r.adjustment - got[k])
                << "operator " << k;

        // At most one day job and one evening show per day: no step gives a day that is already given.
        static const QRegularExpression dayLine(
            QStringLiteral("^(?:A very important day|A single user on day|A weekend day on|The inital day|"
                           "The left open day|The open day) (\\d+) "));
        static const QRegularExpression eveningLine(QStringLiteral("^A evening on (\\d+) "));
        // Sized maxDays + 1 so that the captured day number indexes the vectors directly.
        std::vector<int> dayLines(planner::maxDays + 1, 0), eveningLines(planner::maxDays + 1, 0);
        for (const QString& line : r.trace) {
            if (auto m = dayLine.match(line); m.hasMatch()) ++dayLines[m.captured(1).toInt()];
            if (auto m = eveningLine.match(line); m.hasMatch()) ++eveningLines[m.captured(1).toInt()];
        }
        for (int d = 1; d <= in.daynbrs; ++d) {
            // Each given day job or evening show is named by exactly one trace line, and a day
            // without one is named by none.
            EXPECT_EQ(dayLines[d], r.dayJob[d].isEmpty() ? 0 : 1) << "day " << d;
            EXPECT_EQ(eveningLines[d], r.eveJob[d].isEmpty() ? 0 : 1) << "day " << d;
        }
        // Each job line fits its step: the day's tag, the holder's cell and his wishes.
        static const QRegularExpression jobLine(
            QStringLiteral("^(A evening on|A very important day|A single user on day|A weekend day on|The inital day|"
                           "The left open day|The open day) (\\d+) (?:by|taken by|assigned to) user (\\d+)\\.$"));
        for (const QString& line : r.trace) {
            const auto m = jobLine.match(line);
            if (!m.hasMatch()) continue;
            const QString step = m.captured(1);
            // Counted over all seeds for the variety check at the end.
            ++seen[step];
            const int d = m.captured(2).toInt(), k = m.captured(3).toInt();
            ASSERT_GE(k, 1);
            ASSERT_LE(k, userct);
            const QString& cell = in.operators[k - 1].cells[d];
            const planner::Wishes& w = in.operators[k - 1].wishes;
            SCOPED_TRACE(line.toStdString());
            if (step == QLatin1String("A very important day")) {
                EXPECT_TRUE(isCode(cell, {"W"}));
            } else if (step == QLatin1String("A weekend day on")) {
                // A weekend job needs a "w" day and a holder whose weekend wish is 1.
                EXPECT_TRUE(isCode(in.dayTags[d], {"w"}));
                EXPECT_EQ(w.weekend, 1);
            } else if (step == QLatin1String("The inital day") || step == QLatin1String("The left open day")) {
                // The initial-day and left-open-day steps give only blank cells, while the
                // open-day step below takes a "/".
                EXPECT_TRUE(planner::isBlank(cell));
            } else if (step == QLatin1String("The open day")) {
                EXPECT_TRUE(isCode(cell, {"/"}));
            }
            // Only the single-operator step gives an operator the day job beside his own evening show.
            if (step != QLatin1String("A evening on") && step != QLatin1String("A single user on day")) {
                EXPECT_NE(r.eveJob[d], QString::number(k));
            }
        }

        // The summary's counts add up to the jobs given.
        int total = 0;
        for (int k = 1; k <= userct; ++k) total += got[k];
        int traced = 0;
        for (const QString& line : r.summary) {
            // " and got " is nine characters long, so mid(at + 9) starts at the count, and section
            // keeps its first word.
            const qsizetype at = line.indexOf(QStringLiteral(" and got "));
            if (at >= 0) traced += line.mid(at + 9).section(QLatin1Char(' '), 0, 0).toInt();
        }
        EXPECT_EQ(traced, total);

        // The same seed gives the same plan.
        planner::SeededRandom again(seed);
        // A second run with a fresh source on the same seed must produce the same trace.
        const planner::Result r2 = planner::plan(in, [&](int lo, int hi) { return again(lo, hi); });
        EXPECT_EQ(r2.trace, r.trace);
        for (const QString& line : r.trace)
            if (line.startsWith(QStringLiteral("Attention"))) ++seen[QStringLiteral("Attention")];
        if (!r.questionDays.empty()) ++seen[QStringLiteral("?")];
    }
    // Each kind of line must come up more than 10 times over the 1000 seeds.
    for (const char* kind : {"A evening on", "A very important day", "A single user on day", "A weekend day on",
                             "The inital day", "The left open day", "The open day", "Attention", "?"})
        EXPECT_GT(seen[QString::fromLatin1(kind)], 10) << kind;
}

TEST(PlannerProperties, RefusesMoreOperatorsThanItHolds) {
    planner::Input in = variedMonth(3);
    while (in.operators.size() <= planner::maxOperators) in.operators.push_back(in.operators.front());
    ScriptedDraws draws;
    const planner::Result r = planner::plan(in, draws.source());
    EXPECT_EQ(r.outcome, planner::Outcome::TooManyOperators);
    // The refusal comes before any trace line is written or any draw is made.
    EXPECT_TRUE(r.trace.isEmpty());
    EXPECT_TRUE(draws.calls.empty());
}

TEST(PlannerProperties, NoOperatorsStopsBeforeTheAdjustment) {
    ScriptedDraws draws;
    // There are no operators. The month has 28 days plus one "s" day, so there are 29 jobs; "w"
    // days add nothing. The trace ends after the desired amount, with no adjustment line.
    const planner::Result r = planner::plan(month("..s..ww.....ww.....ww.....ww", {}), draws.source());
    EXPECT_EQ(r.outcome, planner::Outcome::NoOperators);
    EXPECT_EQ(r.trace,
              QStringList({"This month has 28 days to show the stars...", "Addional special / evening shows: 1.",
                           "Totale jobs to distribute: 29.", "Desired amount of days by all users: 0."}));
    EXPECT_TRUE(r.marks.empty());
    EXPECT_TRUE(r.questionDays.empty());
    EXPECT_TRUE(draws.calls.empty());
}

}  // namespace
