// Filling the preferences window from the shared state and the tables, and the operator list's colours.

#include <QImage>
#include <QPainter>

#include "prefstest.h"

namespace {

using PrefsFill = PrefsTest;

// Collects a combo box's item texts in index order, so a whole pop-up can be compared with one
// list; an empty box gives an empty list.
QStringList rows(QComboBox* p) {
    QStringList r;
    for (int i = 0; i < p->count(); ++i) r << p->itemText(i);
    return r;
}

// The cases pair the digit after L with the boxes as if English counted 1, Italian 2 and French 4:
// L5 ticks English and French, L6 Italian and French, L7 all three, L0 none.
TEST_F(PrefsFill, OwnLanguagesTickTheirBoxesAndDeutschAlways) {
    CONNECT_OR_SKIP();
    struct Case {
        const char* settings;
        bool en, it, fr;
    } cases[] = {{"S0A1W5I1E1L0", false, false, false},
                 {"S0A1W5I1E1L3", true, true, false},
                 {"S0A1W5I1E1L5", true, false, true},
                 {"S0A1W5I1E1L6", false, true, true},
                 {"S0A1W5I1E1L7", true, true, true}};
    addOperator("CC", "Chris Carter");
    for (const Case& c : cases) {
        // With no WHERE clause every stored operator gets the case's settings; only CC is stored
        // here, so it is his own record that changes before each start-up.
        t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET ZorviData = '%1'").arg(c.settings));
        startUp();
        WindowPrefs* win = w();
        // CheckLang1 is ticked in every case, even with L0, where no other box is.
        EXPECT_TRUE(win->CheckLang1->isChecked());
        EXPECT_EQ(win->CheckLang2->isChecked(), c.en) << c.settings;
        EXPECT_EQ(win->CheckLang3->isChecked(), c.it) << c.settings;
        EXPECT_EQ(win->CheckLang4->isChecked(), c.fr) << c.settings;
        // Filling from stored settings leaves the Save button without the default flag.
        EXPECT_FALSE(win->hasDefaultFlag(win->PushSave));
        // The window built for this case is deleted before the next case's start-up.
        delete a->prefsWin_.data();
    }
}

TEST_F(PrefsFill, OwnWishesAndGreetingFromTheStoredSettings) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt", "S0A5W2I2E5L0");
    addOperator("CC", "Chris Carter", "S0A2W1I5E1L1");
    startUp();
    WindowPrefs* win = w();
    // Only the first seven characters are compared: the first name and the comma that opens the
    // greeting.
    EXPECT_EQ(win->LabelBidName->text().left(7), QStringLiteral("Chris, "));
    EXPECT_TRUE(win->RadioAmt2->isChecked());
    EXPECT_TRUE(win->RadioWkd1->isChecked());
    EXPECT_TRUE(win->RadioInt5->isChecked());
    EXPECT_TRUE(win->RadioEve1->isChecked());
    // A second fill keeps the first name of the first one.
    a->PrefsPrep();
    EXPECT_EQ(win->LabelBidName->text().left(7), QStringLiteral("Chris, "));
}

// A planner of status 3 has no row in the grid: his first name comes from the operator list, by his ID.
TEST_F(PrefsFill, GreetingOfAPlannerWithoutAGridRow) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt", "S0A5W2I2E5L0");
    addOperator("PP", QString::fromUtf8("Pía O'Brien"), "S3A2W1I5E1L1");
    addOperator("ZZ", "Zeno Zorn", "S0A1W1I1E1L0");
    // The ID is set in lower case while the stored one is "PP", so the lookup has to match IDs
    // regardless of case.
    a->userid = QStringLiteral("pp");
    startUp();
    // A userrow of 0 shows that the planner got no grid row, so the first name has to come from
    // the operator list.
    ASSERT_EQ(a->userrow, 0);
    WindowPrefs* win = w();
    EXPECT_EQ(win->LabelBidName->text().toStdString(),
              "Pía, gib hier deine Einsatz-Vorlieben an, so wie dein Einsatz geplant werden sollte...");
    // The A2 in Pía's settings still selects RadioAmt2 without a grid row.
    EXPECT_TRUE(win->RadioAmt2->isChecked());
}

// Without a name to greet (no own record, in the grid or the list) the greeting begins with what follows the name;
// a fill once the record is there again greets by name.
TEST_F(PrefsFill, GreetingWithoutAnOwnRecord) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt", "S0A5W2I2E5L0");
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(win->LabelBidName->text().toStdString(),
              "Gib hier deine Einsatz-Vorlieben an, so wie dein Einsatz geplant werden sollte...");
    // CC is stored only after the first fill, and with planner status 3.
    addOperator("CC", "Chris Carter", "S3A2W1I5E1L1");
    a->PrefsPrep();
    EXPECT_EQ(win->LabelBidName->text().toStdString(),
              "Chris, gib hier deine Einsatz-Vorlieben an, so wie dein Einsatz geplant werden sollte...");
}

// The arrays were loaded at start-up; an operator added since shifts the numbers, yet the window shows the
// current operator's own wishes, read by his ID.
TEST_F(PrefsFill, OwnWishesByIdAfterOperatorsWereAdded) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter", "S0A4W2I1E2L0");
    startUp();
    // AA is stored after start-up, so the arrays loaded then lack it; the checks expect CC's A4,
    // W2 and L0, not AA's A1, W1 and L7.
    addOperator("AA", "Anna Alt", "S0A1W1I5E5L7");
    WindowPrefs* win = w();
    EXPECT_TRUE(win->RadioAmt4->isChecked());
    EXPECT_TRUE(win->RadioWkd2->isChecked());
    EXPECT_FALSE(win->CheckLang2->isChecked());
}

TEST_F(PrefsFill, MoreThanTwentyOperatorsFillWithoutFault) {
    CONNECT_OR_SKIP();
    // Twenty-four IDs of doubled letters from "AA" to "XX" ('A' + 23 is 'X'); the last one gets A5
    // and L4 next and becomes the current operator.
    for (int i = 0; i < 24; ++i)
        addOperator(QStringLiteral("%1%2").arg(QChar('A' + i)).arg(QChar('A' + i)),
                    QStringLiteral("Operator Nummer %1").arg(i));
    t->exec("UPDATE ZorviOperatorTable SET ZorviData = 'S0A5W1I1E1L4' WHERE ZorviID = 'XX'");
    a->userid = QStringLiteral("XX");
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(win->ListOps->rowCount(), 24);
    EXPECT_TRUE(win->RadioAmt5->isChecked());
    EXPECT_TRUE(win->CheckLang4->isChecked());
}

TEST_F(PrefsFill, MonthAndDayPopups) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    // 202401 is published ("Y"), 202402 and 202404 are open, and 202403 has no period at all.
    addPeriod("202401", "Y", "06E");
    addPeriod("202402", "N");
    addPeriod("202404", "N", "05E14 17F");
    struct Case {
        const char* preselected;
        int selectedRow;  // in PopupXMtYear; 0: none
        int dayRows;      // rows of PopupXDay
        const char* lastDay;
        bool dayEnabled;
    } cases[] = {{"202404", 3, 33, "30.", true},
                 {"202402", 2, 32, "29.", true},
                 {"202401", 0, 34, "31.", false},
                 {"209912", 0, 34, "31.", false}};
    for (const Case& c : cases) {
        // The first value feeds the start-up and the second the window's preselection, as the
        // specials test shows with two different months.
        a->pYearMt = QString::fromLatin1(c.preselected);
        startUp();
        a->pYearMt = QString::fromLatin1(c.preselected);
        WindowPrefs* win = w();
        const QStringList months = rows(win->PopupXMtYear);
        ASSERT_GE(months.size(), 2);
        EXPECT_EQ(months[0], "Jahr & Monat");
        EXPECT_EQ(months[1], "-");
        // Rows from index 2 on are months; the seventh character of their data is the published
        // flag, as in "202401Y06E", so no published month is offered.
        for (int i = 2; i < months.size(); ++i) {
            EXPECT_TRUE(months[i].startsWith("  ")) << months[i].toStdString();  // a blank before the month's text
            EXPECT_FALSE(win->PopupXMtYear->itemIcon(i).isNull());
            EXPECT_NE(win->PopupXMtYear->itemData(i).toString().mid(6, 1), "Y");
        }
        // Only open months are listed, 202402 at row 2 and 202404 at row 3, so the published
        // 202401 and the unknown 209912 select nothing.
        EXPECT_EQ(win->PopupXMtYear->currentIndex(), c.selectedRow) << c.preselected;
        // Three rows besides the days: April's 30 give 33, the 29 days of February 2024 give 32,
        // and with no month all 31 days give 34; row 17 is "-" in each case.
        EXPECT_EQ(win->PopupXDay->count(), c.dayRows) << c.preselected;
        EXPECT_EQ(win->PopupXDay->itemText(win->PopupXDay->count() - 1), QString(c.lastDay));
        EXPECT_EQ(win->PopupXDay->itemText(17), "-");
        // The day pop-up is enabled only when an open month is selected.
        EXPECT_EQ(win->PopupXDay->isEnabled(), c.dayEnabled) << c.preselected;
        EXPECT_EQ(rows(win->PopupXLang), (QStringList{"Sprachen", "-", "E", "I", "F"}));
        // Period pop-ups: published months to unfix, open ones to fix, without blank or dot.
        EXPECT_EQ(rows(win->PopupPeriodUnfix).size(), 3);
        EXPECT_EQ(win->PopupPeriodUnfix->itemData(2).toString(), "202401Y06E");
        EXPECT_TRUE(win->PopupPeriodUnfix->itemIcon(2).isNull());
        EXPECT_EQ(win->PopupPeriodUnfix->currentIndex(), 0);
        // At least the heading, "-" and the two open months.
        EXPECT_GE(rows(win->PopupPeriodFix).size(), 4);
        EXPECT_FALSE(win->PushOkay->isEnabled());
        EXPECT_EQ(win->RoundRectangleX->fill(), a->colmint);
        EXPECT_EQ(win->RoundRectangleY->fill(), a->colperu);
        delete a->prefsWin_.data();
    }
}

// The label shows the special shows of the month preselected in PopupXMtYear, whatever month the main
// window shows.
TEST_F(PrefsFill, SpecialsLabelOfThePreselectedMonth) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    struct Case {
        const char* specials;
        const char* shown;
    } cases[] = {{"", "-"}, {"05E", "05E"}, {"05E14 1", "05E,14 ,1"}, {"05E14 17F", "05E,14 ,17F"}};
    addPeriod("202403", "N", "01E02E03E");
    for (const Case& c : cases) {
        // February's row is replaced in each case, so only that case's specials are stored.
        t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'");
        addPeriod("202402", "N", c.specials);
        a->pYearMt = QStringLiteral("202403");
        startUp();  // the main window shows March
        a->pYearMt = QStringLiteral("202402");
        WindowPrefs* win = w();
        EXPECT_EQ(a->ymt, "202403");
        EXPECT_EQ(win->LabelXList->text(), QString(c.shown)) << c.specials;
        // spl keeps the raw string, without commas.
        EXPECT_EQ(a->spl, QString(c.specials));
        delete a->prefsWin_.data();
    }
    // No month preselected: "-".
    a->pYearMt = QStringLiteral("202401");
    EXPECT_EQ(w()->LabelXList->text(), "-");
}

TEST_F(PrefsFill, EveryMonthPublished) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    // The scripted clock puts the present in June 2023, inside the ten published months.
    scripted().clock = QDateTime(QDate(2023, 6, 1), QTime(10, 0));
    for (int m = 1; m <= 10; ++m) addPeriod(QStringLiteral("2023%1").arg(m, 2, 10, QLatin1Char('0')), "Y");
    a->pYearMt = QStringLiteral("202306");
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(rows(win->PopupXMtYear), (QStringList{"Jahr & Monat", "-"}));
    EXPECT_FALSE(win->PopupXDay->isEnabled());
    EXPECT_EQ(rows(win->PopupPeriodFix), (QStringList{"Periode", "-"}));
    // Heading, "-" and the ten published months give 12 rows.
    EXPECT_EQ(win->PopupPeriodUnfix->count(), 12);
}

TEST_F(PrefsFill, WithoutConnection) {
    // Without CONNECT_OR_SKIP there is no database: the period pop-ups stay empty and the list
    // holds a single demonstration row; slider values set before start-up reach the sliders
    // unchanged.
    a->pSliderA = 20;
    a->pSliderW = 100;
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(win->LabelXList->text(), "-");
    EXPECT_EQ(rows(win->PopupPeriodFix), (QStringList{"Periode", "-"}));
    EXPECT_EQ(rows(win->PopupPeriodUnfix), (QStringList{"Periode", "-"}));
    ASSERT_EQ(win->ListOps->rowCount(), 1);
    EXPECT_EQ(win->ListOps->cell(0, 0), "LV");
    EXPECT_EQ(win->ListOps->cell(0, 1), "Lena Vossberg");
    EXPECT_EQ(win->ListOps->cell(0, 3), "Aktiv & Planer");
    EXPECT_EQ(win->SliderA->value(), 20);
    EXPECT_EQ(win->SliderW->value(), 100);
    EXPECT_TRUE(win->PushNew->isEnabled());
    // With only the demonstration row, New is enabled and is the default button.
    EXPECT_TRUE(win->hasDefaultFlag(win->PushNew));
}

TEST_F(PrefsFill, WithoutAMainWindow) {
    // No startUp here: the month pop-up has only heading and "-", yet the day pop-up still has all
    // 34 rows and fFIll stays false.
    WindowPrefs* win = w();
    EXPECT_EQ(rows(win->PopupXMtYear), (QStringList{"Jahr & Monat", "-"}));
    EXPECT_EQ(win->PopupXDay->count(), 34);
    EXPECT_FALSE(a->fFIll);
}

// A window of another kind in the preferences window's slot (as the shell's tests put there) is left alone.
TEST_F(PrefsFill, AStandInWindowIsLeftAlone) {
    // The unique_ptr owns the widget; the slot only points at it.
    auto standIn = std::make_unique<QWidget>();
    a->prefsWin_ = standIn.get();
    a->PrefsPrep();
    a->PrefsReset();
    a->PrefsSave();
    a->PrefsOpsList();
    EXPECT_FALSE(a->fFIll);
    EXPECT_EQ(a->existingWindowPrefs(), nullptr);
    EXPECT_EQ(a->prefsWin_.data(), standIn.get());
    // The slot is cleared before the unique_ptr frees the widget at the end of the test.
    a->prefsWin_ = nullptr;
}

TEST_F(PrefsFill, OperatorListRowsAndColours) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt", "S3A1W5I1E1L1");
    addOperator("BB", "Bea Brun", "s1A1W5I1E1L1");
    addOperator("cc", "Chris Carter", "S0A1W5I1E1L1");
    addOperator("EE", "Emil Ernst", "S0A1W5I1E1L1");
    startUp();
    addOperator("DD", "Dana Dorn", "S5A1W5I1E1L1");  // stored since by an outside source: a status without a name
    WindowPrefs* win = w();
    OpsList* l = win->ListOps;
    // Five rows although DD was stored after start-up, so the list is read again when the window
    // fills; DD lands at row 3, between cc and EE.
    ASSERT_EQ(l->rowCount(), 5);
    EXPECT_EQ(l->cell(0, 3), "Planer");
    // BB's lower-case "s1" still shows as "Inaktiv".
    EXPECT_EQ(l->cell(1, 3), "Inaktiv");
    EXPECT_EQ(l->cell(2, 3), "Aktiv");
    // Status 5 has no name, so its digit is shown.
    EXPECT_EQ(l->cell(3, 3), "5");
    // With the selection cleared, no row is drawn with the highlight before the selection check.
    l->clearSelection();
    auto paint = [&](int row) {
        QImage img(4, 4, QImage::Format_RGB32);
        QPainter p(&img);
        win->ListOps_CellBackgroundPaint(p, QRect(0, 0, 4, 4), row, 1);
        // The first painter is ended before a second one opens on the same image, since Qt allows
        // only one active painter per device.
        p.end();
        QColor text;
        QPainter p2(&img);
        win->ListOps_CellTextPaint(p2, QRect(0, 0, 4, 4), row, 1, text);
        // The background is read at an inner pixel, the text colour from the out parameter.
        return std::pair{QColor(img.pixel(1, 1)), text};
    };
    struct Case {
        int row;
        QColor background, text;
    } cases[] = {{0, a->colblack, a->colwhite},     {1, a->collightgrey, a->colblack},
                 {2, a->colmint, a->colblack},  // the current operator ("CC" matches "cc")
                 {3, a->collightgrey, a->colblack}, {4, a->colblack, a->colwhite},
                 {7, a->colgrey, a->colblack}};
    // Planner AA and active EE get black with white text, inactive BB and unnamed status 5 get
    // light grey, the current operator gets mint, and row 7, beyond the five rows, gets grey.
    for (const Case& c : cases) {
        const auto [background, text] = paint(c.row);
        EXPECT_EQ(background.rgb(), c.background.rgb()) << c.row;
        // Text colours are checked only for rows that exist.
        if (c.row < 5) {
            EXPECT_EQ(text.rgb(), c.text.rgb()) << c.row;
        }
    }
    l->selectRow(1);
    // A selected row takes the palette's active highlight while its text stays black.
    EXPECT_EQ(paint(1).first.rgb(), l->palette().color(QPalette::Active, QPalette::Highlight).rgb());
    EXPECT_EQ(paint(1).second.rgb(), a->colblack.rgb());
}

TEST_F(PrefsFill, TheOnlyRowIsMint) {
    // Without a connection the only row is the demonstration operator; it paints mint with white
    // text although userid does not match.
    startUp();
    a->userid = QStringLiteral("XY");  // an ID that is not the demonstration operator's
    WindowPrefs* win = w();
    QImage img(2, 2, QImage::Format_RGB32);
    QPainter p(&img);
    win->ListOps_CellBackgroundPaint(p, QRect(0, 0, 2, 2), 0, 0);
    p.end();
    EXPECT_EQ(QColor(img.pixel(0, 0)).rgb(), a->colmint.rgb());
    QColor text;
    // Only the colour handed back is checked, so an empty rect is enough.
    win->ListOps_CellTextPaint(p, QRect(), 0, 0, text);
    EXPECT_EQ(text.rgb(), a->colwhite.rgb());
}

}  // namespace
