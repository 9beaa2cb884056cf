// Planning a 31-day month with 10 operators and varied wishes.

#include <benchmark/benchmark.h>

#include "planning/planner.h"

namespace {

// Builds the fixed month: 31 days, their tags, and ten operators O0 to O9, each with one cell per
// day and four wishes.
planner::Input benchMonth() {
    planner::Input in;
    in.daynbrs = 31;
    // Weekends on 6/7, 13/14, 20/21, 27/28; special shows on the 3rd, 10th, 14th (a Sunday), 24th, 31st.
    for (int d : {6, 7, 13, 20, 21, 27, 28}) in.dayTags[d] = QStringLiteral("w");
    for (int d : {3, 10, 24, 31}) in.dayTags[d] = QStringLiteral("s");
    in.dayTags[14] = QStringLiteral("!");
    // Row k gives operator k's cells: day d takes character d-1, so every string must be at least
    // 31 characters long.
    const char* rows[] = {
        "     //  X       WFFFF         ", "X  /   W      //    XX     /   ", "  T  T  T  T  T  T  T  T  T  T ",
        "FFFFFFF    /   /   /  W      XX", "  XX  XX  XX  XX  XX  XX  XX  X", "/              W               ",
        "   W    XXXXX        //   T    ", " X X X X X X X X X X X X X X X ", "       FFFFFFFFFFFFFF          ",
        "TT  //  TT  //  TT  //  TT  // ",
    };
    // Each operator's four wishes are copied in this order into op.wishes.
    const int wishes[10][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 5, 5, 5}, {4, 1, 2, 1}, {5, 2, 1, 5},
                               {2, 1, 5, 1}, {3, 2, 1, 2}, {4, 5, 2, 1}, {1, 1, 5, 5}, {5, 5, 1, 1}};
    for (int k = 0; k < 10; ++k) {
        planner::GridOperator op;
        op.tag = QStringLiteral("O%1").arg(k);
        for (int d = 1; d <= 31; ++d) op.cells[d] = QString(QLatin1Char(rows[k][d - 1]));
        op.wishes = {wishes[k][0], wishes[k][1], wishes[k][2], wishes[k][3]};
        in.operators.push_back(op);
    }
    return in;
}

void BM_PlanMonth31Days10Operators(benchmark::State& state) {
    // The input is built once, outside the timed loop, so only plan() is measured.
    const planner::Input in = benchMonth();
    // The seed goes up each iteration, so each run plans with a different but repeatable random
    // sequence.
    std::uint64_t seed = 1;
    for (auto _ : state) {
        planner::SeededRandom random(seed++);
        planner::Result r = planner::plan(in, [&](int lo, int hi) { return random(lo, hi); });
        // Keeps the compiler from dropping the unused result and with it the work of plan().
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PlanMonth31Days10Operators)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
