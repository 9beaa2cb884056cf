// A whole planner run over a fixed month with scripted draws: its trace, marks and tags equal a text
// worked out by hand.

#include <gtest/gtest.h>

#include "golden_month.h"

using namespace plannertest;

namespace {

TEST(PlannerGolden, WholeRunTraceMarksAndTags) {
    const planner::Input in = fixtureMonth();
    ScriptedDraws draws;
    draws.values = fixtureDraws();
    const planner::Result r = planner::plan(in, draws.source());

    EXPECT_EQ(r.outcome, planner::Outcome::Planned);
    EXPECT_EQ(r.trace.join(QLatin1Char('\n')), QString::fromUtf8(kGoldenTrace));
    EXPECT_TRUE(draws.values.empty()) << draws.values.size() << " scripted draws left";
    EXPECT_EQ(draws.unscripted, 0);

    // The ranges asked for: two evening candidates, two weekend candidates each time, then CD's shrinking
    // list of free days, and the single free days that still go through the draw.
    std::vector<std::pair<int, int>> ranges(10, {0, 1});
    for (int hi : {6, 5, 4, 3, 2, 2, 1}) ranges.emplace_back(0, hi);
    for (int i = 0; i < 99 + 2; ++i) ranges.emplace_back(0, 0);
    EXPECT_EQ(draws.calls, ranges);

    EXPECT_EQ(markedRows(in, r), kGoldenRows);
    EXPECT_EQ(r.questionDays, std::vector<int>{17});
    EXPECT_EQ(r.summary, r.trace.mid(r.trace.indexOf(QStringLiteral("Summary:")) - 1));
    EXPECT_EQ(r.summary.size(), 6);
    EXPECT_EQ(r.bids, 32);
    EXPECT_EQ(r.extra, 4);
    EXPECT_DOUBLE_EQ(r.adjustment, 6.0);
    EXPECT_EQ(r.eveJob[17], QString());
    EXPECT_EQ(r.dayJob[17], QStringLiteral("2"));
    EXPECT_EQ(r.dayJob[0], QString());
    EXPECT_EQ(r.eveJob[0], QString());
}

}  // namespace
