#include <QImage>
#include <QPalette>

#include "gridtest.h"

namespace {

using PaintingTest = GridTest;

// The colour a cell is painted in, read a few pixels inside its top-left corner (clear of text and lines).
QColor cellColour(BiddingGrid* g, const QImage& image, int row, int col) {
    const QRect r = g->visualRect(g->model()->index(row, col));
    return image.pixelColor(r.x() + 3, r.y() + 3);
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}

TEST_F(PaintingTest, TheGridIsPaintedByTheColourRulesInBothAppearances) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    // February 2024: the 5th a Monday with a special show, the 10th a Saturday, the 17th a Saturday with one.
    addPeriod("202402", "N", "05E17 ");
    build();
    const QPalette light = QApplication::palette();
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        BiddingGrid* g = grid();
        g->openEditor(3, 20);  // keep the editor away from the sampled cells
        const QImage image = g->viewport()->grab().toImage();
        const QColor base = dark ? a->colgrey : a->colwhite;
        const QColor operatorColour = dark ? a->colblack : a->colgrey;
        struct Case {
            int row, col;
            QColor colour;
        } cases[] = {
            {0, 1, base},           {2, 1, base},
            {1, 1, operatorColour}, {1, 0, operatorColour},
            {3, 0, a->colmint},     {0, 5, a->colmint},
            {2, 5, a->colmint},     {1, 5, operatorColour},
            {0, 10, a->colperu},    {1, 10, operatorColour},
            {0, 17, a->colmint},    {1, 17, a->colperu},
            {3, 17, a->colperu},
        };
        for (const Case& c : cases)
            EXPECT_EQ(cellColour(g, image, c.row, c.col), c.colour) << "dark " << dark << " " << c.row << "," << c.col;
        // Below the last row.
        EXPECT_EQ(image.pixelColor(5, image.height() - 5), base) << "dark " << dark;
    }
    QApplication::setPalette(light);
    // Today's heading carries the blue mark; another day's does not.
    const QImage header = grid()->horizontalHeader()->grab().toImage();
    const int x14 = grid()->columnViewportPosition(14);
    const int x13 = grid()->columnViewportPosition(13);
    EXPECT_EQ(header.pixelColor(x14 + 2, 4), a->collightblue);
    EXPECT_NE(header.pixelColor(x13 + 2, 4), a->collightblue);
}

TEST_F(PaintingTest, AMarkOfTheUnstaffedDayOnlyWhileAPlanIsShown) {
    CONNECT_OR_SKIP();
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    build();
    BiddingGrid* g = grid();
    g->openEditor(3, 20);
    g->setCell(1, 6, "1");
    g->setCellTag(0, 8, "?");
    a->fSolution = true;
    QImage image = g->viewport()->grab().toImage();
    EXPECT_EQ(cellColour(g, image, 3, 7), a->coldarkred) << "no day job planned on the 7th";
    EXPECT_EQ(cellColour(g, image, 3, 6), a->colgrey) << "a day job on the 6th";
    EXPECT_EQ(cellColour(g, image, 1, 7), a->colgrey) << "only the last row carries the mark";
    for (int row : {0, 1, 2, 3}) EXPECT_EQ(cellColour(g, image, row, 8), a->coldarkred) << row;
    a->fSolution = false;
    image = g->viewport()->grab().toImage();
    EXPECT_EQ(cellColour(g, image, 3, 7), a->colgrey);
}

}  // namespace
