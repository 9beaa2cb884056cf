// Month planning: the planner run over the main window's bidding grid.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "core/app.h"
#include "core/seams.h"
#include "core/settingsstring.h"
#include "planning/gridaccess.h"
#include "planning/planner.h"
#include "planning/windowoptimizer.h"
#include "platform/platform.h"

namespace {

QTableWidget* plannerGrid() {
    App* a = app();
    return a->biddingGrid ? qobject_cast<QTableWidget*>(a->biddingGrid()) : nullptr;
}

// Operator rows: odd rows whose name cell is not empty.
bool isOperatorRow(const GridAccess& grid, int row) { return row % 2 == 1 && !grid.cell(row, 0).isEmpty(); }

// The standing wishes of the operator with this ID, from the slot that the last grid build filled for him
// (the demonstration row has no ID: it is the current operator's). An operator the arrays do not hold (more
// than 20 operators) plans with the settings of a new operator.
planner::Wishes wishesOf(const QString& id) {
    App* a = app();
    const qint64 n = id.isEmpty() ? a->usernr : a->operatorSlot(id);
    if (n >= 1 && n < static_cast<qint64>(a->opids.size()))
        return {int(a->radioAmt[n]), int(a->radioWkd[n]), int(a->radioInt[n]), int(a->radioEve[n])};
    OperatorSettings s;
    settingsstring::decode(a->datadef, id, s);
    return {s.amount, s.weekend, s.interval, s.evening};
}

int operatorRows(const GridAccess& grid) {
    int n = 0;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (isOperatorRow(grid, r)) ++n;
    return n;
}

}  // namespace

void App::App40Planning() {
    QTableWidget* table = plannerGrid();
    if (!table) return;
    // A plan is computed on the wishes as stored: input of the own row not stored yet is stored first, or given
    // up and the grid loaded again without it; or nothing is planned.
    if (ownRowUnsaved()) {
        if (!mayRebuildGrid()) return;
        if (ownRowUnsaved() && (!App22Listbox() || !fBidding)) return;
    }
    TableGridAccess grid(table);
    const int days = static_cast<int>(std::clamp<qint64>(daynbrs, 0, planner::maxDays));

    // The working data hold a fixed number of operators: a larger grid is refused before anything changes.
    const int shown = operatorRows(grid);
    if (shown > planner::maxOperators) {
        errorMsg(QStringLiteral("The planner handles at most %1 operators, but the grid shows %2. Nothing was planned.")
                     .arg(planner::maxOperators)
                     .arg(shown));
        return;
    }

    // Set-up: a fresh trace.
    optLines.clear();
    if (WindowOptimizer* w = existingWindowOptimizer()) w->TextProg->clear();

    // The plan of an earlier run goes: its marked days get back their wishes as read and its "?" days their tags,
    // so that every run plans on the same wishes and days (emptied, a day that held "W" or "X" would count as free).
    // What still reads as a mark then (an "A" wished, "nur abends") is cleared: it takes no part in planning. The
    // plan covers it as it covers its marks, so that dropping the plan or saving gives the wish back.
    dropPlan();
    for (int r = 1; r < grid.rowCount(); r += 2)
        for (int d = 1; d <= days; ++d)
            if (planner::isPlanMark(grid.cell(r, d))) {
                grid.setCell(r, d, QString());
                planMarks.insert({r, d}, QString());
            }

    getUserNum(QString());

    // Copying the grid.
    planNames.clear();
    planWishes.clear();
    planSpecials = shownSpecials;
    planner::Input input;
    input.daynbrs = days;
    std::array<int, planner::maxOperators + 1> rowOf{};  // the grid row of each grid operator: 2k - 1
    int k = 0;
    for (int r = 1; r < grid.rowCount(); r += 2) {
        if (!isOperatorRow(grid, r)) continue;
        rowOf[++k] = r;
        tab[k][0] = grid.cellTag(r, 0);
        for (int d = 1; d <= days; ++d) {
            tab[k][d] = grid.cell(r, d);
            tab[0][d] = grid.cellTag(0, d);
        }
        planner::GridOperator op;
        op.tag = tab[k][0];
        for (int d = 1; d <= days; ++d) op.cells[d] = tab[k][d];
        op.wishes = wishesOf(op.tag);
        input.operators.push_back(op);
        planNames << grid.cell(r, 0);
        planWishes << shownBiddings.value(op.tag);
    }
    for (int d = 1; d <= days; ++d) input.dayTags[d] = grid.cellTag(0, d);

    const planner::Result result = planner::plan(input, [](int lo, int hi) { return seams().random(lo, hi); });
    bids = result.bids;
    for (const QString& line : result.trace) optTrace(line);
    if (result.outcome == planner::Outcome::NoOperators) errorMsg(QStringLiteral("No operators to plan."));
    if (result.outcome != planner::Outcome::Planned) return;

    // The plan in the grid, and what it covers there.
    fSolution = true;
    for (const planner::Mark& m : result.marks) {
        grid.setCell(rowOf[m.k], m.day, m.mark);
        planMarks.insert({rowOf[m.k], m.day}, m.mark);
    }
    for (int d : result.questionDays) {
        planTags.insert(d, grid.cellTag(0, d));
        grid.setCellTag(0, d, QStringLiteral("?"));
    }
    if (showPlanLegend) showPlanLegend();
    grid.redraw();
    planYmt = ymt;
    if (WindowOptimizer* w = existingWindowOptimizer()) {
        w->PushSave->setEnabled(true);
        w->setDefaultButton(w->PushClose);
    }

    if (!pDebug) {
        seams().beep();
        errorMsg(QStringLiteral("A successful solution was calculated!") + lf +
                 QStringLiteral("Let the stars shine brightly..."));
    }
    for (int i = 0; i <= days; ++i) {
        st[i] = result.dayJob[i];
        se[i] = result.eveJob[i];
    }
    logpln = true;
}

std::optional<QString> App::wishBeneathPlan(int row, int day) const {
    QTableWidget* table = plannerGrid();
    const auto mark = planMarks.constFind({row, day});
    if (!fSolution || !table || mark == planMarks.cend() || row >= table->rowCount()) return std::nullopt;
    const TableGridAccess grid(table);
    if (grid.cell(row, day).compare(*mark, Qt::CaseInsensitive) != 0) return std::nullopt;
    const QString read = shownBiddings.value(grid.cellTag(row, 0));
    return day <= read.size() ? QString(read.at(day - 1)) : QStringLiteral(" ");
}

void App::dropPlan() {
    if (QTableWidget* table = plannerGrid()) {
        TableGridAccess grid(table);
        for (auto it = planMarks.cbegin(); it != planMarks.cend(); ++it)
            if (const auto wish = wishBeneathPlan(it.key().first, it.key().second))
                grid.setCell(it.key().first, it.key().second, *wish);
        if (fSolution && grid.rowCount() > 0)
            for (auto it = planTags.cbegin(); it != planTags.cend(); ++it)
                if (grid.cellTag(0, it.key()) == QLatin1String("?")) grid.setCellTag(0, it.key(), it.value());
    }
    planMarks.clear();
    planTags.clear();
    fSolution = false;
    planYmt.clear();
    if (WindowOptimizer* w = existingWindowOptimizer()) w->PushSave->setEnabled(false);
}

void App::optTrace(const QString& line) {
    const QString shown = convertEncodeUTF8(line);
    optLines << shown;
    if (WindowOptimizer* w = existingWindowOptimizer()) {
        w->TextProg->appendPlainText(shown);
        w->TextProg->verticalScrollBar()->setValue(w->TextProg->verticalScrollBar()->maximum());
    }
}

qint64 App::getUserNum(const QString&) {
    QTableWidget* table = plannerGrid();
    if (!table) return userct = 0;
    TableGridAccess grid(table);
    return userct = operatorRows(grid);
}

WindowOptimizer* App::windowOptimizer() { return openWindowOnce<WindowOptimizer>(optWin_); }

WindowOptimizer* App::existingWindowOptimizer() const { return qobject_cast<WindowOptimizer*>(optWin_.data()); }
