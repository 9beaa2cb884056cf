/*
 * Window tests of loading a month into the grid on a throw-away database. App21Popup fills the
 * month pop-up, and App22Listbox, reached by build() or by choose() changing the pop-up, fills the
 * grid. They check the day columns, headings and widths against the month's length, and the day
 * tags in row 0 and today's column tag. They also check operator rows with the user's editable
 * row, missing bidding rows being inserted, scrolling, and demonstration mode without a
 * connection. Legends and buttons for published and open months are covered, and so is a database
 * error ending in FatalExit.
 */
#include <QLabel>
#include <QScrollBar>

#include "gridtest.h"

namespace {

using ListboxTest = GridTest;

// Counts the shown columns from 1, leaving out the name column 0. The count equals the month's
// length only if the columns past the last day are hidden.
int visibleDays(BiddingGrid* g) {
    int n = 0;
    for (int c = 1; c < g->columnCount(); ++c) n += g->isColumnHidden(c) ? 0 : 1;
    return n;
}

TEST_F(ListboxTest, DayColumnsHeadingsAndWidthFollowTheMonth) {
    CONNECT_OR_SKIP();
    setToday(2024, 1, 31);
    addPeriod("202402", "N");
    addPeriod("202302", "Y");
    addPeriod("202404", "N");
    addPeriod("202312", "Y");
    // Only the pop-up is built here; each choose() below loads its month.
    a->App21Popup();
    struct Case {
        QString month;
        int days;
    } cases[] = {{"202402", 29}, {"202302", 28}, {"202404", 30}, {"202312", 31}};
    for (const Case& c : cases) {
        choose(c.month);
        EXPECT_EQ(a->daynbrs, c.days);
        EXPECT_EQ(visibleDays(grid()), c.days);
        // A 158-pixel name column plus 30 per day: 29 days give 158 + 870 = 1028.
        EXPECT_EQ(grid()->viewport()->width(), 158 + 30 * c.days) << c.month.toStdString();
        EXPECT_EQ(grid()->heading(0), "Operator Name");
        EXPECT_EQ(grid()->heading(1), "1.");
        EXPECT_EQ(grid()->heading(c.days), QString::number(c.days) + ".");
        // With no operators, row 0 of day tags is the only row.
        EXPECT_EQ(grid()->rowCount(), 1);
    }
}

TEST_F(ListboxTest, DayTagsAndTodaysColumn) {
    CONNECT_OR_SKIP();
    setToday(2024, 3, 14);
    addPeriod("202403", "N", "05E09 12 20F");
    addPeriod("202404", "N", "19 05 ");
    build();
    ASSERT_EQ(a->ymt, "202403");
    BiddingGrid* g = grid();
    // March 2024: weekends 2/3, 9/10, 16/17, 23/24, 30/31; the 9th is a Saturday with a special show.
    QStringList tags;
    for (int d = 1; d <= 31; ++d) tags << g->cellTag(0, d).toString();
    // Weekend days read "w" and special days "s". The 9th, a Saturday with a special show, reads
    // "!".
    EXPECT_EQ(tags.join(","), ",w,w,,s,,,,!,w,,s,,,,w,w,,,s,,,w,w,,,,,,w,w");
    // Only the column of today, the 14th, carries "t".
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(g->columnTag(d), d == 14 ? "t" : "") << d;
    // April: the list is out of order, so the 19th is tagged and the 5th is not; no column is today's.
    choose("202404");
    EXPECT_EQ(g->cellTag(0, 19).toString(), "s");
    // The 5th of April 2024 is a Friday, so an empty tag means it was not taken as special. April
    // is not today's month, so it gets no "t" either.
    EXPECT_EQ(g->cellTag(0, 5).toString(), "");
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(g->columnTag(d), "") << d;
}

TEST_F(ListboxTest, OperatorRowsOwnRowAndStatusThree) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addOperator("CC", "Chris Carter");
    // The 3 after "S" in the settings keeps this operator out of the grid and out of the schedule
    // table.
    addOperator("AA", "Anna Alt", "S3A1W5I1E1L1");
    addOperator("BB", "Bea B. Brun");
    addPeriod("202402", "N");
    addBidding("202402", "BB", "X/W" + QString(26, ' '));
    struct Case {
        QString userid;
        qint64 usernr, userrow;
    } cases[] = {{"CC", 3, 3}, {"cc", 3, 3}, {"AA", 1, 0}, {"ZZ", 0, 0}};
    for (const Case& c : cases) {
        a->userid = c.userid;
        build();
        BiddingGrid* g = grid();
        // Row 0 holds the tags, then the two shown operators with an empty separator row between
        // them.
        ASSERT_EQ(g->rowCount(), 4);
        EXPECT_EQ(g->cell(1, 0), "Bea B. Brun");
        EXPECT_EQ(g->cellTag(1, 0).toString(), "BB");
        EXPECT_EQ(g->cell(2, 0), "");
        // A name cell's tag holds the operator's ID, but the separator's tag is null.
        EXPECT_TRUE(g->cellTag(2, 0).isNull());
        EXPECT_EQ(g->cell(3, 0), "Chris Carter");
        // Characters 1 to 3 of the stored string fill day columns 1 to 3, centred.
        EXPECT_EQ(g->cell(1, 1), "X");
        EXPECT_EQ(g->cell(1, 2), "/");
        EXPECT_EQ(g->cell(1, 3), "W");
        EXPECT_EQ(g->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
        EXPECT_EQ(a->usernr, c.usernr) << c.userid.toStdString();
        EXPECT_EQ(a->userrow, c.userrow) << c.userid.toStdString();
        // When the user has a row, the load opens the editor on its first day.
        if (c.userrow > 0) {
            EXPECT_TRUE(g->isEditing());
            EXPECT_EQ(g->editRow(), c.userrow);
            EXPECT_EQ(g->editColumn(), 1);
        } else {
            EXPECT_FALSE(g->isEditing());
        }
        // A load clears both the fill and the plan flags.
        EXPECT_FALSE(a->fFIll);
        EXPECT_FALSE(a->fSolution);
    }
    // The status-3 operator's row was never created; the other two have one each.
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'AA'"), 0);
}

TEST_F(ListboxTest, MissingBiddingRowIsInsertedOnceAsBlanks) {
    CONNECT_OR_SKIP();
    setToday(2024, 4, 2);
    addOperator("CC", "Chris");
    addPeriod("202404", "N");
    build();
    EXPECT_EQ(count("ZorviScheduleTable"), 1);
    // The inserted row is one blank per day of April. The second build finds it and inserts none.
    EXPECT_EQ(storedBidding("202404", "CC"), QString(30, ' '));
    EXPECT_EQ(ownRow(), QString(30, ' '));
    build();
    EXPECT_EQ(count("ZorviScheduleTable"), 1);
}

TEST_F(ListboxTest, StoredStringsOfTheWrongLengthStayStoredAsTheyAre) {
    CONNECT_OR_SKIP();
    setToday(2024, 3, 2);
    addOperator("CC", "Chris");
    addOperator("DD", "Dana");
    addPeriod("202403", "N");
    const QString shortRow = "X" + QString(26, ' ') + "W";  // 28 days in a 31-day month
    const QString longRow = QString(31, 'F') + "XYZ";
    addBidding("202403", "CC", shortRow);
    addBidding("202403", "DD", longRow);
    build();
    // The grid pads the short row with blanks to 31 days. The long row shows only its first 31
    // characters.
    EXPECT_EQ(ownRow(), shortRow + "   ");
    EXPECT_EQ(grid()->cell(3, 28), "F");
    EXPECT_EQ(grid()->cell(3, 31), "F");
    EXPECT_EQ(storedBidding("202403", "CC"), shortRow);
    // Neither string is rewritten by the load.
    EXPECT_EQ(storedBidding("202403", "DD"), longRow);
}

TEST_F(ListboxTest, EveryOperatorIsShownAndTheGridScrolls) {
    CONNECT_OR_SKIP();
    addPeriod("202402", "N");
    for (int i = 0; i < 14; ++i) addOperator(QString("O%1").arg(QChar('A' + i)), QString("Operator %1").arg(i + 1));
    a->userid = "OM";
    build();
    // 14 operator rows plus 13 separators: 28 rows, with no tag row counted separately here.
    EXPECT_EQ(grid()->rowCount(), 1 + 14 * 2 - 1);
    // "OM" is the 13th operator, so its row is 2·13 − 1 = 25.
    EXPECT_EQ(a->userrow, 25);
    // The height stays at 340 however many rows there are, so the rows scroll.
    EXPECT_EQ(grid()->height(), 340);
    EXPECT_GT(grid()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid()->viewport()->width(), 158 + 30 * 29);
}

// The grid's width is worked out for the rows as they are drawn: where they do not fit its height, the
// scroll bar stands beside the last day, covering none; the last operator can be scrolled to.
TEST_F(ListboxTest, AScrollBarWhereTheRowsDoNotFitCoversNoDay) {
    CONNECT_OR_SKIP();
    addPeriod("202402", "N");
    a->userid = "OA";
    int added = 0;
    for (int operators : {8, 9, 10, 14}) {
        SCOPED_TRACE(operators);
        for (; added < operators; ++added)
            addOperator(QString("O%1").arg(QChar('A' + added)), QString("Operator %1").arg(added + 1));
        // The first pass builds the window; later passes only reload the grid.
        if (a->wMain)
            a->App22Listbox();
        else
            build();
        // Lets the layout settle before rows and scroll bar are measured.
        QCoreApplication::processEvents();
        BiddingGrid* g = grid();
        ASSERT_EQ(g->rowCount(), 2 * operators);
        int rows = 0;
        for (int r = 0; r < g->rowCount(); ++r) rows += g->rowHeight(r);
        const bool fits = rows <= g->viewport()->height();
        // Eight operators fit in 340 pixels; from nine on they do not.
        EXPECT_EQ(fits, operators < 9);
        EXPECT_EQ(g->verticalScrollBar()->isVisible(), !fits);
        EXPECT_EQ(g->height(), 340);
        EXPECT_EQ(g->viewport()->width(), 158 + 30 * 29) << "every day whole, nothing beside them";
        g->scrollToBottom();
        // Column 29 is the last day of February 2024.
        const QRect last = g->visualRect(g->model()->index(g->rowCount() - 1, 29));
        EXPECT_TRUE(g->viewport()->rect().contains(last)) << "the last operator's last day can be seen whole";
    }
}

// There is no connection here, so the load falls back to demonstration mode. It replaces the user
// ID with "LV", shows one operator and keeps switching off.
TEST_F(ListboxTest, DemonstrationModeShowsLenaVossbergAlone) {
    a->userid = "CC";
    build();
    BiddingGrid* g = grid();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->cell(1, 0), "Lena Vossberg");
    EXPECT_TRUE(g->cellTag(1, 0).isNull());
    EXPECT_EQ(ownRow(), QString(29, ' '));
    EXPECT_EQ(a->userid, "LV");
    EXPECT_EQ(a->usernr, 1);
    EXPECT_EQ(a->userrow, 1);
    EXPECT_TRUE(a->fBidding);
    EXPECT_EQ(g->editRow(), 1);
    EXPECT_EQ(g->editColumn(), 1);
    EXPECT_FALSE(w()->PushSwitch->isEnabled());
    // A published tag counts as open without a connection.
    w()->PopupMtYear->setItemData(0, "202402Y");
    a->App22Listbox();
    EXPECT_TRUE(a->fBidding);
}

TEST_F(ListboxTest, PublishedAndOpenMonthSetLegendsAndButtons) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addOperator("CC", "Chris");
    addPeriod("202401", "Y");
    addPeriod("202402", "N");
    // The planner button is enabled only for the planner and only in an open month.
    a->fPlanner = true;
    build();
    WindowMain* m = w();
    EXPECT_TRUE(a->fBidding);
    EXPECT_EQ(WindowMain::textColour(m->LabelOptions), a->colwhite);
    // The two legends swap colours between open and published months.
    EXPECT_EQ(WindowMain::textColour(m->LabelPlanned), a->colblack);
    EXPECT_TRUE(m->PushPlanner->isEnabled());
    EXPECT_FALSE(m->PushSave->isEnabled());
    EXPECT_FALSE(m->PushSwitch->isEnabled());
    EXPECT_TRUE(m->PushQuit->isDefault());

    choose("202401");
    EXPECT_FALSE(a->fBidding);
    EXPECT_FALSE(grid()->isEditing());
    EXPECT_EQ(WindowMain::textColour(m->LabelOptions), a->colblack);
    EXPECT_EQ(WindowMain::textColour(m->LabelPlanned), a->colwhite);
    EXPECT_FALSE(m->PushPlanner->isEnabled());
    EXPECT_FALSE(m->PushSave->isEnabled());
    EXPECT_FALSE(m->PushSave->isDefault());
    EXPECT_TRUE(m->PushSwitch->isEnabled());
    EXPECT_TRUE(m->PushQuit->isDefault());

    choose("202402");
    EXPECT_TRUE(grid()->isEditing());
    EXPECT_TRUE(m->PushPlanner->isEnabled());
    a->fPlanner = false;
    // The button follows fPlanner at every load.
    a->App22Listbox();
    EXPECT_FALSE(m->PushPlanner->isEnabled());
}

TEST_F(ListboxTest, AGridBuildDropsPlanMarksAndUnsavedEdits) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    build();
    grid()->setCell(1, 5, "1");
    grid()->setCellTag(0, 6, "?");
    a->fSolution = true;
    // The reload takes cells and tags from the database again, so the typed "1" and the "?" tag
    // are lost and fSolution is cleared.
    a->App22Listbox();
    EXPECT_EQ(grid()->cell(1, 5), " ");
    EXPECT_EQ(grid()->cellTag(0, 6).toString(), "");
    EXPECT_FALSE(a->fSolution);
}

TEST_F(ListboxTest, NoOperatorsLeavesTheDayTagRowAlone) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna", "S3A1W5I1E1L1");
    addPeriod("202402", "N", "14 ");
    // Only a hidden operator exists, so no operator row or editor appears. The special show still
    // tags the 14th.
    build();
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(a->userrow, 0);
    EXPECT_FALSE(grid()->isEditing());
    EXPECT_EQ(grid()->cellTag(0, 14).toString(), "s");
    EXPECT_EQ(grid()->heading(29), "29.");
}

TEST_F(ListboxTest, NamesAreDecodedAndErrorsAreFatal) {
    CONNECT_OR_SKIP();
    // The name with a non-ASCII letter, an apostrophe and brackets passes through setSQLout on
    // insert and comes back whole on load.
    addOperator("CC", QString::fromUtf8("Zoë O'Neil (Jr.)"));
    addPeriod("202402", "N");
    build();
    EXPECT_EQ(grid()->cell(1, 0), QString::fromUtf8("Zoë O'Neil (Jr.)"));
    t->exec("DROP TABLE ZorviScheduleTable");
    // Without the schedule table the load throws FatalExit after a message that starts with the
    // fixed text.
    EXPECT_THROW(a->App22Listbox(), FatalExit);
    EXPECT_TRUE(scripted().messages.last().startsWith("Error getting Zorvi Schedule data.\n1146 / "));
    // Clears the fill flag left by the aborted load.
    a->fFIll = false;
}

}  // namespace
