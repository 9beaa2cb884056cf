#pragma once
// Months for the planner tests, written compactly: one character per day.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "planning/planner.h"

namespace plannertest {

// A day-tag text: "." no tag, otherwise the tag ("s", "w", "!", "?").
// An operator row: "." an empty cell, otherwise the cell's text (" " blank, "X", "/", ...).
struct Row {
    std::string cells;
    planner::Wishes wishes;
    const char* id = nullptr;  // defaults to "K1", "K2", ...
};

inline planner::Input month(const char* tags, const std::vector<Row>& rows) {
    planner::Input in;
    in.daynbrs = static_cast<int>(qstrlen(tags));
    for (int d = 1; d <= in.daynbrs; ++d)
        in.dayTags[d] = tags[d - 1] == '.' ? QString() : QString(QLatin1Char(tags[d - 1]));
    int k = 0;
    for (const Row& r : rows) {
        ++k;
        planner::GridOperator op;
        op.tag = r.id ? QString::fromLatin1(r.id) : QStringLiteral("K%1").arg(k);
        for (int d = 1; d <= in.daynbrs; ++d)
            op.cells[d] = r.cells[d - 1] == '.' ? QString() : QString(QLatin1Char(r.cells[d - 1]));
        op.wishes = r.wishes;
        in.operators.push_back(op);
    }
    return in;
}

// A row of `days` cells holding `fill`, except the listed days.
inline std::string cellsWith(std::initializer_list<std::pair<int, char>> days, char fill = 'X', int count = 28) {
    std::string row(static_cast<size_t>(count), fill);
    for (const auto& [d, c] : days) row[static_cast<size_t>(d - 1)] = c;
    return row;
}

// Wishes in the order amount, weekend, interval, evening.
inline planner::Wishes wish(int amount, int weekend = 5, int interval = 5, int evening = 5) {
    return {amount, weekend, interval, evening};
}

// A random source that answers from a script and records every call. When the script runs out it answers
// the low end and counts the call as unscripted.
struct ScriptedDraws {
    std::deque<int> values;
    std::vector<std::pair<int, int>> calls;
    int unscripted = 0;

    planner::RandomSource source() {
        return [this](int lo, int hi) {
            calls.emplace_back(lo, hi);
            if (values.empty()) {
                ++unscripted;
                return lo;
            }
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

// The month as the grid shows it after the plan marks are written: one text per operator row.
inline QStringList markedRows(const planner::Input& in, const planner::Result& r) {
    std::vector<planner::DayTexts> cells;
    for (const auto& op : in.operators) cells.push_back(op.cells);
    // A mark of an operator the input does not hold is a fault of the test: at() says so instead of writing
    // past the rows.
    for (const auto& m : r.marks) cells.at(m.k - 1).at(m.day) = m.mark;
    QStringList rows;
    for (const auto& c : cells) {
        QString row;
        for (int d = 1; d <= in.daynbrs; ++d) row += c[d].isEmpty() ? QStringLiteral(".") : c[d];
        rows << row;
    }
    return rows;
}

}  // namespace plannertest
