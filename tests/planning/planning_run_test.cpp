// The planner run over a QTableWidget laid out like the bidding grid: clearing, copying, marks, tags,
// the plan handed over, the success box, and the grids it refuses.

#include <gtest/gtest.h>

#include <QTableWidget>

#include "core/app.h"
#include "golden_month.h"
#include "planning/gridaccess.h"
#include "support/scriptedseams.h"

using namespace plannertest;

namespace {

struct GridRow {
    QString name;
    QString id;
    QString cells;  // "." for an empty cell
};

// Row 0 the day tags, operator k in row 2k - 1, empty separator rows between them; 32 columns.
void fillGrid(QTableWidget& t, const QString& tags, const std::vector<GridRow>& rows) {
    t.clear();
    t.setColumnCount(32);
    t.setRowCount(rows.empty() ? 1 : static_cast<int>(2 * rows.size()));
    TableGridAccess g(&t);
    for (int d = 1; d <= tags.size(); ++d)
        if (tags[d - 1] != QLatin1Char('.')) g.setCellTag(0, d, QString(tags[d - 1]));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(2 * i + 1);
        g.setCell(r, 0, rows[i].name);
        g.setCellTag(r, 0, rows[i].id);
        for (int d = 1; d <= rows[i].cells.size(); ++d)
            g.setCell(r, d, rows[i].cells[d - 1] == QLatin1Char('.') ? QString() : QString(rows[i].cells[d - 1]));
    }
}

QString rowText(QTableWidget& t, int r, int days) {
    TableGridAccess g(&t);
    QString s;
    for (int d = 1; d <= days; ++d) s += g.cell(r, d).isEmpty() ? QStringLiteral(".") : g.cell(r, d);
    return s;
}

class PlanningRun : public ::testing::Test {
protected:
    QTableWidget table;

    void SetUp() override {
        App* a = app();
        a->App02Definitions();
        a->biddingGrid = [this] { return static_cast<QWidget*>(&table); };
        a->pDebug = false;
        a->fSolution = false;
        a->logpln = false;
        a->userct = 0;
        a->optLines.clear();
        for (auto& s : a->st) s.clear();
        for (auto& s : a->se) s.clear();
        a->pops.fill(0);
        // Operator number 1 is a planner (status 3), not shown: the grid's AB, CD, EF are numbers 2, 3, 4.
        a->pops[1] = 3;
        a->opids.fill(QString());
        a->opids[1] = QStringLiteral("AA");
        const planner::Input month = fixtureMonth();
        for (int k = 1; k <= 3; ++k) {
            a->opids[k + 1] = month.operators[k - 1].tag;
            const planner::Wishes& w = month.operators[k - 1].wishes;
            a->radioAmt[k + 1] = w.amount;
            a->radioWkd[k + 1] = w.weekend;
            a->radioInt[k + 1] = w.interval;
            a->radioEve[k + 1] = w.evening;
        }
        a->radioAmt[1] = 1;  // the hidden planner's wishes must not be read
        a->radioWkd[1] = a->radioInt[1] = a->radioEve[1] = 2;
        a->daynbrs = 28;
    }
    void TearDown() override { app()->biddingGrid = nullptr; }

    // The fixture month, as a grid that an earlier run has marked: "1", "g", "A" in cells that were blank,
    // a "?" on an ordinary day, a number in a separator row.
    void fillFixtureGrid() {
        QString ab = QString::fromLatin1(kAB), cd = QString::fromLatin1(kCD), ef = QString::fromLatin1(kEF);
        ab[1] = QLatin1Char('1');
        cd[25] = QLatin1Char('g');
        ef[11] = QLatin1Char('A');
        QString tags = QString::fromLatin1(kTags);
        tags[0] = QLatin1Char('?');
        fillGrid(table, tags,
                 {{QStringLiteral("Anna Berg"), QStringLiteral("AB"), ab},
                  {QStringLiteral("Carl Dorn"), QStringLiteral("CD"), cd},
                  {QStringLiteral("Eva Frei"), QStringLiteral("EF"), ef}});
        TableGridAccess(&table).setCell(2, 5, QStringLiteral("1"));
    }

    static void scriptFixtureDraws() {
        for (int v : fixtureDraws()) scripted().randoms.push_back(v);
    }
};

TEST_F(PlanningRun, PlansTheFixtureMonthInTheGrid) {
    fillFixtureGrid();
    app()->st[30] = QStringLiteral("9");  // beyond the month: left as it was
    scriptFixtureDraws();
    app()->App40Planning();
    App* a = app();

    EXPECT_EQ(a->optLines.join(QLatin1Char('\n')), QString::fromUtf8(kGoldenTrace));
    EXPECT_TRUE(scripted().randoms.empty());
    EXPECT_EQ(a->userct, 3);
    EXPECT_EQ(a->bids, 32);

    // The cells the earlier run had marked were emptied; an emptied cell shows as ".".
    QStringList expected = kGoldenRows;
    expected[0][1] = QLatin1Char('.');
    expected[1][25] = QLatin1Char('.');
    expected[2][11] = QLatin1Char('.');
    EXPECT_EQ(rowText(table, 1, 28), expected[0]);
    EXPECT_EQ(rowText(table, 3, 28), expected[1]);
    EXPECT_EQ(rowText(table, 5, 28), expected[2]);
    EXPECT_EQ(TableGridAccess(&table).cell(2, 5), QStringLiteral("1"));  // separator rows are not touched
    EXPECT_EQ(table.item(1, 1)->textAlignment(), int(Qt::AlignCenter));

    // Day tags: the short special day becomes "?", the others keep theirs.
    TableGridAccess g(&table);
    for (int d = 1; d <= 28; ++d) {
        const QString before = d == 1 ? QStringLiteral("?") : QString(QLatin1Char(kTags[d - 1])).remove('.');
        EXPECT_EQ(g.cellTag(0, d), d == 17 ? QStringLiteral("?") : before) << d;
    }

    // The copy of the grid.
    EXPECT_EQ(a->tab[1][0], QStringLiteral("AB"));
    EXPECT_EQ(a->tab[3][0], QStringLiteral("EF"));
    EXPECT_EQ(a->tab[2][4], QStringLiteral("W"));
    EXPECT_EQ(a->tab[1][2], QString());
    EXPECT_EQ(a->tab[0][13], QStringLiteral("!"));
    EXPECT_EQ(a->tab[0][1], QStringLiteral("?"));

    // The plan handed over.
    EXPECT_TRUE(a->fSolution);
    EXPECT_TRUE(a->logpln);
    EXPECT_EQ(a->st[0], QString());
    EXPECT_EQ(a->se[0], QString());
    EXPECT_EQ(a->st[1], QStringLiteral("1"));
    EXPECT_EQ(a->st[17], QStringLiteral("2"));
    EXPECT_EQ(a->se[17], QString());
    EXPECT_EQ(a->se[13], QStringLiteral("3"));
    EXPECT_EQ(a->st[13], QStringLiteral("3"));
    EXPECT_EQ(a->st[30], QStringLiteral("9"));

    EXPECT_EQ(scripted().messages,
              QStringList{QStringLiteral("A successful solution was calculated!\nLet the stars shine brightly...")});
    EXPECT_EQ(scripted().beeps, 1);
}

TEST_F(PlanningRun, DebugModeShowsNoBoxAndBeepsNot) {
    fillFixtureGrid();
    scriptFixtureDraws();
    app()->pDebug = true;
    app()->App40Planning();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_TRUE(app()->fSolution);
    EXPECT_TRUE(app()->logpln);
    EXPECT_EQ(app()->optLines.join(QLatin1Char('\n')), QString::fromUtf8(kGoldenTrace));
    EXPECT_EQ(TableGridAccess(&table).cellTag(0, 17), QStringLiteral("?"));
    app()->pDebug = false;
}

// A second run plans on what the first one found: the days the first run marked get back the wishes as read, and the
// special day it left short of staff ("?") is special again. The "?" on the 1st, which no run of this grid put there,
// stays an ordinary day.
TEST_F(PlanningRun, ASecondRunPlansOnTheWishesAndDaysTheFirstRunFound) {
    fillFixtureGrid();
    App* a = app();
    a->shownBiddings = {{"AB", kAB}, {"CD", kCD}, {"EF", kEF}};
    scriptFixtureDraws();
    a->pDebug = true;
    a->App40Planning();
    ASSERT_EQ(TableGridAccess(&table).cellTag(0, 17), QStringLiteral("?"));
    const QStringList counts = a->optLines.mid(0, 3);
    const auto copied = a->tab;
    a->App40Planning();
    EXPECT_EQ(a->optLines.mid(0, 3), counts);
    EXPECT_EQ(a->optLines.at(1), QStringLiteral("Addional special / evening shows: 4."));
    EXPECT_EQ(a->bids, 32);
    EXPECT_EQ(a->tab[0][1], QStringLiteral("?"));
    for (int k = 1; k <= 3; ++k)
        for (int d = 1; d <= 28; ++d)
            EXPECT_EQ(planner::wishDay(a->tab[k][d]), planner::wishDay(copied[k][d])) << k << " " << d;
    // Every cell holds an input code, a mark of this run or nothing.
    for (int r : {1, 3, 5})
        for (int d = 1; d <= 28; ++d) {
            const QString c = TableGridAccess(&table).cell(r, d);
            EXPECT_TRUE(QStringList({"", " ", "X", "/", "F", "T", "W", "A", "1", "G"}).contains(c)) << r << " " << d;
        }
    a->pDebug = false;
}

TEST_F(PlanningRun, RefusesMoreThanTenOperatorsBeforeChangingAnything) {
    std::vector<GridRow> rows;
    for (int k = 1; k <= 11; ++k)
        rows.push_back({QStringLiteral("Op %1").arg(k), QStringLiteral("O%1").arg(k),
                        QStringLiteral("1 X/").leftJustified(28, ' ')});
    fillGrid(table, QString::fromLatin1(kTags), rows);
    app()->userct = 4;
    app()->optLines = QStringList{QStringLiteral("earlier trace")};
    app()->App40Planning();
    EXPECT_EQ(scripted().messages,
              QStringList{QStringLiteral(
                  "The planner handles at most 10 operators, but the grid shows 11. Nothing was planned.")});
    EXPECT_EQ(app()->userct, 4);
    EXPECT_EQ(app()->optLines, QStringList{QStringLiteral("earlier trace")});
    EXPECT_EQ(TableGridAccess(&table).cell(1, 1), QStringLiteral("1"));
    EXPECT_FALSE(app()->fSolution);
    EXPECT_FALSE(app()->logpln);
}

TEST_F(PlanningRun, AGridWithoutOperatorsEndsWithAMessageAndNoPlan) {
    fillGrid(table, QString::fromLatin1(kTags), {});
    app()->st[3] = QStringLiteral("2");
    app()->App40Planning();
    EXPECT_EQ(app()->userct, 0);
    EXPECT_EQ(app()->optLines,
              QStringList({"This month has 28 days to show the stars...", "Addional special / evening shows: 4.",
                           "Totale jobs to distribute: 32.", "Desired amount of days by all users: 0."}));
    EXPECT_EQ(scripted().messages, QStringList{QStringLiteral("No operators to plan.")});
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_FALSE(app()->fSolution);
    EXPECT_FALSE(app()->logpln);
    EXPECT_EQ(app()->st[3], QStringLiteral("2"));
}

TEST_F(PlanningRun, OddRowsWithoutANameAreNeitherCountedNorPlanned) {
    fillGrid(table, QStringLiteral("............................"),
             {{QStringLiteral("Anna Berg"), QStringLiteral("AB"), QString(28, QLatin1Char('X'))},
              {QString(), QString(), QString(28, QLatin1Char(' '))},
              {QStringLiteral("Eva Frei"), QStringLiteral("EF"), QStringLiteral("  ").leftJustified(28, 'X')}});
    EXPECT_EQ(app()->getUserNum(QString()), 2);
    app()->pDebug = true;
    app()->App40Planning();
    EXPECT_EQ(app()->userct, 2);
    EXPECT_EQ(app()->tab[2][0], QStringLiteral("EF"));
    // The unnamed row keeps its blanks; operator 2 (row 5) takes his two blank days.
    EXPECT_EQ(rowText(table, 3, 28), QString(28, QLatin1Char(' ')));
    EXPECT_EQ(rowText(table, 5, 3), QStringLiteral("11X"));
    EXPECT_EQ(app()->st[1], QStringLiteral("2"));
    app()->pDebug = false;
}

TEST_F(PlanningRun, WithoutAGridNothingHappens) {
    app()->biddingGrid = nullptr;
    app()->App40Planning();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_FALSE(app()->fSolution);
    EXPECT_EQ(app()->getUserNum(QString()), 0);
}

}  // namespace
