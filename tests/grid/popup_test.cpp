/*
 * Tests how App21Popup fills the month pop-up PopupMtYear and how choosing a row reloads the grid.
 * Each test fixes today with setToday, may store periods with addPeriod, fills the pop-up and
 * checks each row's text, its item data, its dot colour and the selected row. The item data is the
 * six-digit month, the published flag and any specials. Tests that need the database start with
 * CONNECT_OR_SKIP; the first test runs without a connection.
 */
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "gridtest.h"

namespace {

using PopupTest = GridTest;

// An item with no colour under DotRole gives an invalid QColor, which then fails the comparison.
QColor dot(QComboBox* p, int row) { return p->itemData(row, WindowMain::DotRole).value<QColor>(); }

// One row of the pop-up as its drop-down list draws it.
QImage drawnRow(QComboBox* p, int row) {
    // The row is painted into a white image 16 pixels high and as wide as the combo box, using the
    // view's own delegate. Two such images can then be compared pixel for pixel.
    QAbstractItemView* v = p->view();
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.rect = QRect(0, 0, p->width(), 16);
    option.font = p->font();
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    v->itemDelegate()->paint(&painter, option, p->model()->index(row, 0));
    return image;
}

// Without a connection only today's month is listed. It has the open flag "N", a mint dot and an
// icon, and it is selected.
TEST_F(PopupTest, OfflineShowsTodaysMonthAlone) {
    setToday(2024, 3, 31);
    a->App21Popup();
    QComboBox* p = w()->PopupMtYear;
    ASSERT_EQ(p->count(), 1);
    EXPECT_EQ(p->itemText(0), QString::fromUtf8(" März 2024"));
    EXPECT_EQ(p->itemData(0).toString(), "202403N");
    EXPECT_EQ(dot(p, 0), a->colmint);
    EXPECT_FALSE(p->itemIcon(0).isNull());
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_FALSE(a->fFIll);
    EXPECT_TRUE(a->wMain);
}

// Published months (2023-12, 2024-01) come first, then the separator in row 2. The five open
// months follow in rows 3 to 7, sorted even though they were added out of order. A remembered open
// month, 202404, selects its own row 5. A remembered published month or an unknown month selects
// row 3, today's month 202402.
TEST_F(PopupTest, PublishedThenOpenMonthsAndTheSelectionRule) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addPeriod("202401", "Y", "05E12 ");
    addPeriod("202312", "Y");
    for (const char* m : {"202406", "202402", "202403", "202404", "202405"}) addPeriod(m, "N");
    struct Case {
        QString remembered;
        int selected;
        QString month;
    } cases[] = {{"202404", 5, "202404"}, {"202312", 3, "202402"}, {"209901", 3, "202402"}};
    for (const Case& c : cases) {
        a->pYearMt = c.remembered;
        a->App21Popup();
        QComboBox* p = w()->PopupMtYear;
        ASSERT_EQ(p->count(), 8);
        EXPECT_EQ(p->itemText(0), " Dezember  2023");
        EXPECT_EQ(p->itemText(1), " Januar  2024");
        // The specials string is appended as stored, including its trailing space.
        EXPECT_EQ(p->itemData(1).toString(), "202401Y05E12 ");
        EXPECT_EQ(p->itemText(2), "-");
        EXPECT_FALSE(p->model()->flags(p->model()->index(2, 0)) & Qt::ItemIsSelectable);
        // The separator reads "-" but is drawn as a bare line, like a separator without text.
        const QImage drawn = drawnRow(p, 2);
        // The text is cleared, the row is drawn again and then restored, so the later checks still
        // see "-".
        p->setItemText(2, QString());
        EXPECT_TRUE(drawn == drawnRow(p, 2)) << "the separator's \"-\" is drawn";
        p->setItemText(2, "-");
        EXPECT_EQ(dot(p, 0), a->coldarkred);
        EXPECT_EQ(dot(p, 1), a->coldarkred);
        for (int i = 3; i < 8; ++i) EXPECT_EQ(dot(p, i), a->colmint) << i;
        EXPECT_EQ(p->itemText(7), " Juni  2024");
        EXPECT_EQ(p->currentIndex(), c.selected) << c.remembered.toStdString();
        EXPECT_EQ(p->currentData().toString().left(6), c.month);
        EXPECT_EQ(a->pYearMt, c.remembered) << "filling the pop-up never changes the remembered month";
    }
    // The table still holds the seven added rows: since each listed month was already stored,
    // nothing was created.
    EXPECT_EQ(count("ZorviPeriodTable"), 7);
}

// Today is 2024-12, so the months created are December 2024 to April 2025. They come after the
// stored open months, October and November.
TEST_F(PopupTest, MissingMonthsAreCreatedOnceAfterOneSeparator) {
    CONNECT_OR_SKIP();
    setToday(2024, 12, 31);
    addPeriod("202411", "N");
    addPeriod("202410", "N");
    a->pYearMt = "209901";
    a->App21Popup();
    QComboBox* p = w()->PopupMtYear;
    // Listed: two open months (no published one: dark dots, no separator), then one separator and the
    // five created months, December and January to April of the next year.
    const QStringList texts = {" Oktober  2024", " November  2024", "-",          " Dezember 2024",
                               " Januar 2025",   " Februar 2025",   " März 2025", " April 2025"};
    ASSERT_EQ(p->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(p->itemText(i), QString::fromUtf8(texts[i].toUtf8()));
    EXPECT_EQ(dot(p, 0), a->coldarkred);
    EXPECT_EQ(dot(p, 1), a->coldarkred);
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(dot(p, i), a->colmint);
        EXPECT_EQ(p->itemData(i).toString().size(), 7);
        EXPECT_TRUE(p->itemData(i).toString().endsWith("N"));
    }
    EXPECT_EQ(p->itemData(4).toString(), "202501N");
    EXPECT_EQ(p->currentIndex(), 0) << "a created month is never selected when listed months exist";
    EXPECT_EQ(count("ZorviPeriodTable WHERE ZorviPublished = 'N' AND ZorviSpecials = ''"), 7);

    // The second filling finds all five and creates nothing.
    a->App21Popup();
    EXPECT_EQ(count("ZorviPeriodTable"), 7);
    EXPECT_EQ(p->count(), 7);
    EXPECT_EQ(p->findText("-"), -1);
}

// On an empty table, row 0 is the separator and rows 1 to 5 are the created months January to May.
// Row 1 is selected because it holds today's month.
TEST_F(PopupTest, EmptyTableSelectsTodaysMonthOnceCreated) {
    CONNECT_OR_SKIP();
    setToday(2024, 1, 31);
    a->App21Popup();
    QComboBox* p = w()->PopupMtYear;
    ASSERT_EQ(p->count(), 6);
    EXPECT_EQ(p->itemText(0), "-");
    EXPECT_EQ(p->itemText(5), " Mai 2024");
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_EQ(p->currentData().toString(), "202401N");
    // The grid loads it.
    a->App22Listbox();
    EXPECT_EQ(a->ymt, "202401");
    EXPECT_EQ(a->daynbrs, 31);
}

// While fFIll is set, a change is ignored: neither pYearMt nor the loaded month moves. Once fFIll
// is cleared, the choice is remembered and loaded.
TEST_F(PopupTest, ChangeRemembersTheMonthAndReloadsOnlyWhenNotFilling) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addOperator("CC", "Chris");
    build();
    ASSERT_EQ(a->ymt, "202402");
    a->fFIll = true;
    choose("202404");
    EXPECT_EQ(a->pYearMt, "202402");  // the month loaded
    EXPECT_EQ(a->ymt, "202402");
    a->fFIll = false;
    choose("202403");
    EXPECT_EQ(a->pYearMt, "202403");
    EXPECT_EQ(a->ymt, "202403");
    EXPECT_EQ(a->daynbrs, 31);
    EXPECT_EQ(grid()->heading(31), "31.");
}

// Only a month that was loaded is remembered for the next start: a row of the pop-up that names no month (a period
// "202713" that an import stored) loads the month shown again, and that month stays the one remembered.
TEST_F(PopupTest, OnlyAMonthThatWasLoadedIsRemembered) {
    CONNECT_OR_SKIP();
    setToday(2024, 2, 14);
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    addPeriod("202403", "N");
    addPeriod("202713", "N");
    a->pYearMt = "202402";
    build();
    ASSERT_EQ(a->ymt, "202402");
    choose("202713");
    EXPECT_EQ(a->ymt, "202402");
    EXPECT_EQ(a->pYearMt, "202402");
    choose("202403");
    EXPECT_EQ(a->pYearMt, "202403");
    // Choosing the row that names no month shows no message.
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
}

TEST_F(PopupTest, DatabaseErrorsAreFatal) {
    CONNECT_OR_SKIP();
    // Dropping the table makes the period query fail. The message carries the server's error
    // number.
    t->exec("DROP TABLE ZorviPeriodTable");
    EXPECT_THROW(a->App21Popup(), FatalExit);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_TRUE(scripted().messages.last().startsWith("Error getting Zorvi Period data.\n1146 / "));
    // fFIll is cleared, since the fill was interrupted by the throw.
    a->fFIll = false;
}

}  // namespace
