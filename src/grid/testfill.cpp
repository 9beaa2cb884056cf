// Test fills of the own row: random codes, or every day blank. Both leave the row ready to be saved.

#include <QPushButton>

#include "core/app.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "grid/windowmain.h"

namespace {

void fillOwnRow(const std::function<QStringList(const QStringList&, int)>& fill) {
    App* a = app();
    if (a->userrow <= 0) return;
    a->fFIll = true;
    WindowMain* w = a->windowMain();
    BiddingGrid* g = w->ListBidding;
    const int row = static_cast<int>(a->userrow);
    const int days = static_cast<int>(a->daynbrs);
    // The filled row changes what a plan of this grid would be: the plan shown goes, and the other rows show their
    // wishes again.
    if (a->fSolution) a->dropPlan();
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
