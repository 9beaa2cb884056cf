// Test fills of the own row: random codes, or every day blank. Both leave the row ready to be saved.

#include <QComboBox>
#include <QPushButton>

#include "core/app.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "grid/windowmain.h"

namespace {

// A plan mark of the planner in a day cell: a number, "A" or "G".
bool isPlanMark(const QString& text) {
    bool number = false;
    text.trimmed().toDouble(&number);
    return number || text.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0;
}

// The plan in the grid is dropped: the marks leave the operator rows and the day tags are those of the month
// again (the planner's "?" stood in place of a special day's tag).
void dropGridPlan(WindowMain* w) {
    App* a = app();
    BiddingGrid* g = w->ListBidding;
    const int days = static_cast<int>(a->daynbrs);
    for (int r = 1; r < g->rowCount(); r += 2)
        for (int d = 1; d <= days; ++d)
            if (isPlanMark(g->cell(r, d))) g->setCell(r, d, QString());
    const QString tag = w->PopupMtYear->currentData(Qt::UserRole).toString();
    const QStringList tags = biddingrules::dayTags(a->ymt, tag.mid(7));
    for (int d = 1; d <= days && d < tags.size(); ++d) g->setCellTag(0, d, tags[d]);
    a->dropPlan();
}

void fillOwnRow(const std::function<QStringList(const QStringList&, int)>& fill) {
    App* a = app();
    if (a->userrow <= 0) return;
    a->fFIll = true;
    WindowMain* w = a->windowMain();
    BiddingGrid* g = w->ListBidding;
    const int row = static_cast<int>(a->userrow);
    const int days = static_cast<int>(a->daynbrs);
    // The filled row changes what a plan of this grid would be: the plan shown goes.
    if (a->fSolution) dropGridPlan(w);
    QStringList cells;
    for (int d = 1; d <= days; ++d) cells << g->cell(row, d);
    const QStringList filled = fill(cells, days);
    for (int d = 1; d <= days; ++d) g->setCell(row, d, filled.value(d - 1));
    w->markOwnRowEdited();
    w->PushQuit->setDefault(false);
    w->PushSave->setEnabled(true);
    w->PushSave->setDefault(true);
    g->viewport()->repaint();
    a->fFIll = false;
    a->enableMenuItems();
}
}  // namespace

bool App::_MenuEditRandom_Action() {
    fillOwnRow([](const QStringList& cells, int days) {
        return biddingrules::randomRow(cells, days, [](int lo, int hi) { return seams().random(lo, hi); });
    });
    return false;
}

bool App::_MenuEditFree_Action() {
    fillOwnRow([](const QStringList&, int days) { return biddingrules::blankRow(days); });
    return false;
}
