// Pictures of the main window for a person to look at: written only when ZORVIX_GRID_SHOTS names a folder.

#include <QDir>
#include <QPalette>

#include "gridtest.h"

namespace {

using ShotsTest = GridTest;

// Uses dark greys for areas and white for text, and grey for disabled text so that disabled
// controls still look different from enabled ones in the dark pictures.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::ButtonText, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

TEST_F(ShotsTest, OpenAndPublishedMonthsLightAndDark) {
    const QString folder = qEnvironmentVariable("ZORVIX_GRID_SHOTS");
    // Skips unless a folder is named, so ordinary test runs write no files.
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_GRID_SHOTS not set";
    CONNECT_OR_SKIP();
    QDir().mkpath(folder);
    addOperator("AA", "Anna Alt", "S3A1W5I1E1L1");
    addOperator("BB", "Bea Brun");
    addOperator("CC", "Chris Carter");
    addOperator("DD", "Dana Dorn");
    addOperator("EE", QString::fromUtf8("Emil Ernst-Müller"));
    addPeriod("202401", "Y", "06E13 ");
    addPeriod("202402", "N", "05E14 17F");
    addPeriod("202403", "N");
    addBidding("202402", "BB", "XX/  W   FFFFFFF   /  X  A  TT");
    addBidding("202402", "CC", " /X W  A T  X/  W  ");
    addBidding("202402", "DD", "   XXXX      //  W     A   T");
    addBidding("202401", "BB", "1  X 1 A   1  G  1 X  1   1 X 1");
    addBidding("202401", "CC", " 1  A 1  1 X  1 G  1  1 A 1  1 ");
    addBidding("202401", "DD", "X 1 1  A 1  1  1 A  1 G  1 1  1");
    setToday(2024, 2, 14);
    a->fPlanner = true;
    // Keeps the starting palette so the light pass and the plan picture go back to it after the
    // dark pass.
    const QPalette light = QApplication::palette();
    for (bool dark : {false, true}) {
        // Without a running event loop Qt passes no palette change on to existing widgets: each appearance
        // gets a window of its own.
        delete a->mainWin_.data();
        a->wMain = false;
        QApplication::setPalette(dark ? darkPalette() : light);
        build();
        choose("202402");
        // February is stored with the flag "N" and January with "Y", so the two grabs show an open
        // and a published month.
        w()->grab().save(folder + (dark ? "/open-dark.png" : "/open-light.png"));
        choose("202401");
        w()->grab().save(folder + (dark ? "/published-dark.png" : "/published-light.png"));
    }
    // A plan standing in the grid, as the planner leaves it.
    delete a->mainWin_.data();
    a->wMain = false;
    QApplication::setPalette(light);
    build();
    choose("202402");
    BiddingGrid* g = grid();
    // Fills rows 1, 3 and 5 in turn by day modulo 3. For example, day 7 gives row 1+2*1=3 with
    // "G", and day 5 gives row 5 with "1" plus "A" in row 1+2*0=1. Day 9 stays empty.
    for (int d = 1; d <= 29; ++d) {
        if (d == 9) continue;
        const int row = 1 + 2 * (d % 3);
        g->setCell(row, d, d % 7 == 0 ? "G" : "1");
        if (d % 5 == 0) g->setCell(1 + 2 * ((d + 1) % 3), d, "A");
    }
    g->setCellTag(0, 14, "?");
    // The flag is set only while the picture is taken and cleared afterwards, so the fixture is
    // not left with it on.
    a->fSolution = true;
    w()->grab().save(folder + "/plan-light.png");
    a->fSolution = false;
}

}  // namespace
