/*
 * Tests of editing the user's own row in the grid: moving the editor between days with keys, which
 * typed codes are shown upper-cased or beep, how a change enables the save button and who holds
 * the default role, keys ignored while fFIll is set, how a day's text is normalised and centred,
 * and which clicks open the editor. EditingDb fills a test database and builds the window for
 * tests that need a connection; EditingTest builds the window without one. click drives the grid's
 * own mouse handling, so tests see the same path as a user's click.
 */
#include <QMouseEvent>

#include "gridtest.h"

namespace {

using EditingTest = GridTest;

// Operators BB and CC (the current one) with an open February 2024 and a published January.
class EditingDb : public GridTest {
protected:
    // The open months are chosen to give 28, 29, 30 and 31 days for the wrap test; 202401 is
    // published, so its row must refuse editing.
    void fill() {
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addPeriod("202401", "Y");
        addPeriod("202402", "N");
        addPeriod("202302", "N");
        addPeriod("202404", "N");
        addPeriod("202403", "N");
        build();
    }
    void click(int row, int col) {
        const QRect r = grid()->visualRect(grid()->model()->index(row, col));
        const QPointF at = r.center();
        // A press followed by a release at the cell's centre is sent to the viewport. Both are
        // delivered synchronously, so the editor's state can be checked straight after.
        QMouseEvent press(QEvent::MouseButtonPress, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &release);
    }
};

// Traced for 202402 (29 days), starting on day 1: Left wraps to 29, Tab wraps to 1, Backspace goes
// back to 29, Return to 1, Right to 2, Enter to 3, and Backspace back to 2.
TEST_F(EditingDb, MoveKeysWrapAroundTheMonth) {
    CONNECT_OR_SKIP();
    fill();
    struct Case {
        QString month;
        int days;
    } cases[] = {{"202302", 28}, {"202402", 29}, {"202404", 30}, {"202403", 31}};
    for (const Case& c : cases) {
        choose(c.month);
        ASSERT_EQ(grid()->editRow(), 3);
        struct Step {
            int key;
            int day;
        } steps[] = {{Qt::Key_Left, c.days}, {Qt::Key_Tab, 1},   {Qt::Key_Backspace, c.days}, {Qt::Key_Return, 1},
                     {Qt::Key_Right, 2},     {Qt::Key_Enter, 3}, {Qt::Key_Backspace, 2}};
        for (const Step& s : steps) {
            key(s.key);
            EXPECT_EQ(grid()->editColumn(), s.day) << c.month.toStdString() << " key " << s.key;
            EXPECT_EQ(grid()->editRow(), 3);
        }
        // Moving never changes a day's code.
        EXPECT_EQ(ownRow(), QString(c.days, ' '));
        EXPECT_TRUE(a->wMain) << "return in the editor does not press the default button";
    }
}

TEST_F(EditingDb, TypedCodesAreUpperCasedAndArmTheSaveButton) {
    CONNECT_OR_SKIP();
    fill();
    WindowMain* m = w();
    struct Case {
        int key;
        QString text;
        QString shown;
        bool beep;
    } cases[] = {
        {Qt::Key_X, "x", "X", false}, {Qt::Key_Period, ".", "X", false}, {Qt::Key_Slash, "/", "/", false},
        {Qt::Key_W, "W", "W", false}, {Qt::Key_Space, " ", " ", false},  {Qt::Key_A, "a", "A", false},
        {Qt::Key_Q, "q", "Q", true},  {Qt::Key_1, "1", "1", true},       {Qt::Key_Question, "?", "?", true},
    };
    for (const Case& c : cases) {
        // Each key on a freshly loaded row: the code typed before is given up.
        if (a->ownRowUnsaved()) scripted().saveAnswers.push_back(SaveAnswer::Discard);
        a->App22Listbox();
        ASSERT_FALSE(m->PushSave->isEnabled());
        ASSERT_TRUE(m->PushQuit->isDefault());
        const int beeps = scripted().beeps;
        key(c.key, c.text);
        EXPECT_EQ(grid()->cell(3, 1), c.shown) << c.text.toStdString();
        EXPECT_EQ(scripted().beeps - beeps, c.beep ? 1 : 0) << c.text.toStdString();
        // Connected, every change of the day's text hands the default role to the save button.
        EXPECT_TRUE(m->PushSave->isEnabled()) << c.text.toStdString();
        EXPECT_TRUE(m->PushSave->isDefault()) << c.text.toStdString();
        EXPECT_FALSE(m->PushQuit->isDefault()) << c.text.toStdString();
        EXPECT_EQ(grid()->editColumn(), 1) << "a code keeps the editor on its day";
    }
}

// Without a connection, a refused key leaves the save button disabled. An accepted one enables it,
// but the default role moves neither to save nor to quit.
TEST_F(EditingTest, WithoutConnectionTypingArmsSaveButNeverMakesItTheDefault) {
    build();
    WindowMain* m = w();
    ASSERT_FALSE(m->PushSave->isEnabled());
    key(Qt::Key_Q, "q");
    EXPECT_EQ(grid()->cell(1, 1), "Q");
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_FALSE(m->PushSave->isEnabled()) << "a refused key leaves a disabled save button disabled";
    EXPECT_FALSE(m->PushQuit->isDefault());
    key(Qt::Key_W, "w");
    EXPECT_EQ(grid()->cell(1, 1), "W");
    EXPECT_TRUE(m->PushSave->isEnabled());
    EXPECT_FALSE(m->PushSave->isDefault());
    EXPECT_FALSE(m->PushQuit->isDefault());
}

// While fFIll is set, a code, a refused key and Tab are all ignored: no text, no move, no beep,
// and the buttons stay as they were.
TEST_F(EditingTest, KeysWhileFillingChangeNothing) {
    build();
    a->fFIll = true;
    key(Qt::Key_X, "x");
    key(Qt::Key_Q, "q");
    key(Qt::Key_Tab);
    a->fFIll = false;
    EXPECT_EQ(grid()->cell(1, 1), " ");
    EXPECT_EQ(grid()->editColumn(), 1);
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_FALSE(w()->PushSave->isEnabled());
    EXPECT_TRUE(w()->PushQuit->isDefault());
}

// Leaving day 1 turns "." into "X", and leaving day 2 turns "w" into "W". Arriving on day 3
// centres its left-aligned text.
TEST_F(EditingTest, LeavingADayNormalisesItsTextAndArrivingCentresIt) {
    build();
    grid()->setCell(1, 1, ".");
    grid()->setCell(1, 2, "w");
    grid()->item(1, 3)->setTextAlignment(Qt::AlignLeft);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid()->cell(1, 1), "X");
    key(Qt::Key_Tab);
    EXPECT_EQ(grid()->cell(1, 2), "W");
    EXPECT_EQ(grid()->item(1, 3)->textAlignment(), int(Qt::AlignCenter));
}

TEST_F(EditingDb, ClicksOpenTheEditorOnlyOnDaysOfTheOwnRowOfAnOpenMonth) {
    CONNECT_OR_SKIP();
    fill();
    click(3, 9);
    EXPECT_EQ(grid()->editColumn(), 9);
    struct Case {
        int row, col;
    } refused[] = {{3, 0}, {1, 5}, {2, 5}, {0, 5}};
    for (const Case& c : refused) {
        click(c.row, c.col);
        EXPECT_EQ(grid()->editRow(), 3) << c.row << "," << c.col;
        EXPECT_EQ(grid()->editColumn(), 9) << c.row << "," << c.col;
    }
    key(Qt::Key_F, "f");
    EXPECT_EQ(grid()->cell(3, 9), "F");
    EXPECT_EQ(grid()->cell(1, 9), " ");

    scripted().saveAnswers.push_back(SaveAnswer::Discard);  // the typed "F" goes with the month
    choose("202401");
    EXPECT_EQ(scripted().questions.size(), 1);
    click(3, 4);
    EXPECT_FALSE(grid()->isEditing());
    key(Qt::Key_X, "x");
    EXPECT_EQ(ownRow(), QString(31, ' '));

    // An id with no operator record leaves the month without an own row (userrow 0), so no row
    // opens the editor.
    a->userid = "ZZ";
    choose("202402");
    EXPECT_EQ(a->userrow, 0);
    click(3, 4);
    click(1, 4);
    EXPECT_FALSE(grid()->isEditing());
}

}  // namespace
