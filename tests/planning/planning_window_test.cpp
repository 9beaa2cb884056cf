// The planner window: its controls, placement, keys, and a run started from it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "core/app.h"
#include "core/seams.h"
#include "golden_month.h"
#include "planning/gridaccess.h"
#include "planning/windowoptimizer.h"
#include "platform/platform.h"
#include "shell/menubar.h"
#include "support/scriptedseams.h"

using namespace plannertest;

namespace {

// Each test starts from fresh definitions with month 202702 open and the window offsets at zero;
// TearDown closes any planner window still open and flushes its deferred deletion, so the next
// test's windowOptimizer() builds a new window instead of returning the old one.
class PlannerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        App* a = app();
        a->App02Definitions();
        // The month the window's first label names and the one a run records in planYmt.
        a->ymt = QStringLiteral("202702");
        a->fBidding = true;  // the shown month is open
        // A top of 0 makes the window rule centre the window, as the first case of the placement
        // test shows.
        a->wot = a->wol = 0;
        // In debug mode a run shows no success box and does not beep, so the scripted message and
        // beep lists stay clear of it.
        a->pDebug = true;
    }
    void TearDown() override {
        // Closing posts the window's deletion; processing events and then sending DeferredDelete
        // events is what makes existingWindowOptimizer() return null afterwards.
        if (WindowOptimizer* w = app()->existingWindowOptimizer()) {
            w->close();
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The run test points the grid at a table local to that test; leaving the callback set
        // would hand later code a destroyed widget.
        app()->biddingGrid = nullptr;
        app()->pDebug = false;
    }
    // Sends only a key press, synchronously, straight to the widget; no release follows.
    static void key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &press);
    }
    // Closes and at once performs the deferred deletion, so wOpt and existingWindowOptimizer() can
    // be checked right after.
    static void closeAndFlush(WindowOptimizer* w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PlannerWindow, ControlsAsTheFormHasThem) {
    WindowOptimizer* w = app()->windowOptimizer();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Optimierung"));
    // The form's size, and the menu bar's height above it where the shared menu bar is attached.
    const QSize size(600, 630 + w->menuBarHeight());
    // Size, minimum and maximum are equal, so the window cannot be resized; with the maximize hint
    // removed it can only be minimized.
    EXPECT_EQ(w->size(), size);
    EXPECT_EQ(w->minimumSize(), size);
    EXPECT_EQ(w->maximumSize(), size);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Geometries are in the form's coordinates inside the content area, so they do not move with
    // the menu bar's height.
    struct Case {
        QWidget* control;
        QRect geometry;
        QString text;
    } cases[] = {
        {w->LabelOpt, {20, 20, 427, 20}, "Start to find the best schedule of month 202702:"},
        {w->PushRun, {480, 20, 100, 20}, "Run"},
        {w->Label1, {20, 64, 256, 20}, "Optimizer progress:"},
        {w->TextProg, {20, 89, 560, 195}, ""},
        {w->Label2, {20, 296, 256, 20}, "Optimizer messages:"},
        {w->TextMsgs, {20, 321, 560, 126}, ""},
        {w->LabelSave, {20, 500, 420, 20}, "Save this solution and prevent bidding:"},
        {w->PushSave, {480, 500, 100, 20}, "Save"},
        {w->LabelEmail, {20, 540, 420, 20}, "Send an email to all operators that the schedule is published:"},
        {w->PushEmails, {480, 540, 100, 20}, "Emailing"},
        {w->PushClose, {250, 588, 100, 20}, "Close"},
        {w->LabelTrace, {20, 620, 560, 20}, "-"},
    };
    // The text is read from whichever of the three types the control is; a plain text edit must
    // also be read-only.
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.text.toStdString();
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c.control)) text = l->text();
        if (auto* b = qobject_cast<QPushButton*>(c.control)) text = b->text();
        if (auto* t = qobject_cast<QPlainTextEdit*>(c.control)) {
            text = t->toPlainText();
            EXPECT_TRUE(t->isReadOnly());
        }
        EXPECT_EQ(text, c.text);
    }
    // A one-pixel rule separating the run part from the save and email part.
    EXPECT_EQ(w->Line1->geometry(), QRect(120, 475, 360, 1));
    EXPECT_EQ(w->Line1->palette().color(QPalette::Window), app()->collightblue);
    EXPECT_TRUE(w->PushRun->isEnabled());
    EXPECT_FALSE(w->PushSave->isEnabled());
    EXPECT_FALSE(w->PushEmails->isEnabled());
    EXPECT_TRUE(w->PushClose->isEnabled());
    // With Close as the default button, Return closes the window, as the key test checks.
    EXPECT_EQ(w->defaultButton(), w->PushClose);
    EXPECT_TRUE(w->LabelTrace->isHidden());
    EXPECT_TRUE(app()->wOpt);
}

// Cases give the stored top and left and the expected (left, top): top 0 centres; top 10, left
// -300 gives (0, 45), with left raised to 0 and top to 45; top 200, left 150 is kept as it is.
TEST_F(PlannerWindow, PlacedByTheWindowRuleAndRecordsMoves) {
    struct Case {
        qint64 top, left;
        bool centred;
        QPoint expected;
    } cases[] = {
        {0, 700, true, {}},
        {10, -300, false, {0, 45}},
        {200, 150, false, {150, 200}},
    };
    for (const auto& c : cases) {
        app()->wot = c.top;
        app()->wol = c.left;
        WindowOptimizer* w = app()->windowOptimizer();
        QPoint expected = c.expected;
        if (c.centred) {
            const QRect screen = platform::mainScreenGeometry();
            // The centred position is clamped the same way: x at least 0 and y at least 45, on the
            // window's frame size.
            expected = QPoint(std::max(0, screen.x() + (screen.width() - w->frameGeometry().width()) / 2),
                              std::max(45, screen.y() + (screen.height() - w->frameGeometry().height()) / 2));
        }
        EXPECT_EQ(QPoint(int(app()->wol), int(app()->wot)), expected) << c.top;
        EXPECT_EQ(app()->woh, 630 + w->menuBarHeight());
        EXPECT_EQ(app()->wow, 600);
        // After the move the stored offsets follow the content area's corner, here left 300 and
        // top 260.
        w->setGeometry(QRect(QPoint(300, 260), w->size()));  // moved: the content area's corner is recorded
        EXPECT_EQ(app()->wot, 260);
        EXPECT_EQ(app()->wol, 300);
        // The window is fully deleted before the next case, whose windowOptimizer() call must
        // apply the rule anew.
        closeAndFlush(w);
        EXPECT_FALSE(app()->wOpt);
    }
}

// A second windowOptimizer() call returns the open window unchanged: its label keeps 202702
// although ymt is now 202703, and a position set by hand is kept.
TEST_F(PlannerWindow, OpeningAgainKeepsItsMonthAndPlace) {
    WindowOptimizer* w = app()->windowOptimizer();
    w->move(310, 270);
    app()->ymt = QStringLiteral("202703");
    EXPECT_EQ(app()->windowOptimizer(), w);
    EXPECT_EQ(w->LabelOpt->text(), QStringLiteral("Start to find the best schedule of month 202702:"));
    EXPECT_EQ(w->pos(), QPoint(310, 270));
}

// Control with the period is the macOS Command-period in Qt's mapping; a plain period or letter
// must leave the window open.
TEST_F(PlannerWindow, EscapeCommandDotAndReturnClose) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool closes;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
                 {Qt::Key_Period, Qt::ControlModifier, true},
                 {Qt::Key_Period, Qt::NoModifier, false},
                 {Qt::Key_Return, Qt::NoModifier, true},  // "Close" is the default button
                 {Qt::Key_A, Qt::NoModifier, false}};
    for (const auto& c : cases) {
        WindowOptimizer* w = app()->windowOptimizer();
        key(w, c.key, c.mods);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app()->existingWindowOptimizer() == nullptr, c.closes) << c.key;
        EXPECT_EQ(app()->wOpt, !c.closes) << c.key;
        // A window a case left open is closed here so the next case starts with a new one.
        if (auto* open = app()->existingWindowOptimizer()) closeAndFlush(open);
    }
}

// The fixture month goes in rows 1, 3 and 5 under the day tags of row 0; here the three operators
// are numbers 1 to 3 with no hidden planner before them.
TEST_F(PlannerWindow, RunShowsTheTraceAndReadiesSave) {
    QTableWidget table(6, 32);
    TableGridAccess g(&table);
    const planner::Input month = fixtureMonth();
    for (int d = 1; d <= 28; ++d) g.setCellTag(0, d, month.dayTags[d]);
    for (int k = 1; k <= 3; ++k) {
        g.setCell(2 * k - 1, 0, QStringLiteral("Operator %1").arg(k));
        g.setCellTag(2 * k - 1, 0, month.operators[k - 1].tag);
        for (int d = 1; d <= 28; ++d) g.setCell(2 * k - 1, d, month.operators[k - 1].cells[d]);
        // Status 0 makes each of them an ordinary planned operator.
        app()->pops[k] = 0;
        app()->opids[k] = month.operators[k - 1].tag;
        app()->radioAmt[k] = month.operators[k - 1].wishes.amount;
        app()->radioWkd[k] = month.operators[k - 1].wishes.weekend;
        app()->radioInt[k] = month.operators[k - 1].wishes.interval;
        app()->radioEve[k] = month.operators[k - 1].wishes.evening;
    }
    app()->daynbrs = 28;
    // Captures the local table by reference; TearDown clears the callback before the table goes
    // out of scope.
    app()->biddingGrid = [&] { return static_cast<QWidget*>(&table); };
    // The scripted draws make the run's random choices match the golden trace.
    for (int v : fixtureDraws()) scripted().randoms.push_back(v);

    WindowOptimizer* w = app()->windowOptimizer();
    // The run replaces this leftover text with its own trace rather than appending to it.
    w->TextProg->setPlainText(QStringLiteral("left from before"));
    w->resize(600, 630);
    w->PushRun->click();
    EXPECT_EQ(w->TextProg->toPlainText(), QString::fromUtf8(kGoldenTrace));
    // After the run the progress view is scrolled to its end.
    EXPECT_EQ(w->TextProg->verticalScrollBar()->value(), w->TextProg->verticalScrollBar()->maximum());
    EXPECT_TRUE(w->PushSave->isEnabled());
    EXPECT_EQ(w->defaultButton(), w->PushClose);
    // Run is not made default by being clicked; Return still closes.
    EXPECT_FALSE(w->PushRun->isDefault());
    EXPECT_TRUE(w->TextMsgs->toPlainText().isEmpty());
    EXPECT_FALSE(w->PushEmails->isEnabled());
    // The month the plan was computed for, which the publish later compares with the shown month.
    EXPECT_EQ(app()->planYmt, QStringLiteral("202702"));
    // A screenshot is saved only when that environment variable names a directory.
    if (!qEnvironmentVariableIsEmpty("ZORVIX_SHOT_DIR"))
        w->grab().save(qEnvironmentVariable("ZORVIX_SHOT_DIR") + QStringLiteral("/planner-window.png"));
}

// The publishing question of the real seams: Return must not answer it, only a click does.
TEST_F(PlannerWindow, ReturnDoesNotAnswerThePublishingQuestion) {
    // Both flags start at the value that fails the test, so a box that never appears cannot pass.
    bool stillOpenAfterReturn = false;
    bool anyDefault = true;
    // A zero timer fires inside the modal loop that question() runs, once its box is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        anyDefault = false;
        for (QAbstractButton* b : box->buttons())
            if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault()) anyDefault = true;
        // The keys go where a user's keys would: to the focused button, or to the box itself.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        for (int k : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
        }
        stillOpenAfterReturn = box->isVisible();
        // Clicking No ends the modal loop, so question() returns false below.
        if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
    });
    QtSeams real;
    EXPECT_FALSE(real.question(QStringLiteral("Jawohl, der Zorvi Monat  Februar  2027 soll so fixiert werden!")));
    EXPECT_TRUE(stillOpenAfterReturn);
    EXPECT_FALSE(anyDefault);
}

// The window carries the shared menu bar, above its controls, and the Window menu lists it.
TEST_F(PlannerWindow, CarriesTheMenuBarAndIsListedInTheWindowMenu) {
    // Builds the menus first, as start-up does, so the window can carry the shared bar.
    app()->App11Menuitems();  // the start-up shows the menus before any window comes up
    WindowOptimizer* w = app()->windowOptimizer();
    app()->enableMenuItems();
    QApplication::processEvents();

    auto* bar = w->findChild<QMenuBar*>(QStringLiteral("MenuBidding"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QStringList titles;
    for (QAction* a : bar->actions())
        if (a->isVisible()) titles << a->text().remove(QLatin1Char('&')).trimmed();
    EXPECT_EQ(titles, (QStringList{"Datei", "Editieren", "Fenster", "Hilfe"}));
    EXPECT_GT(bar->height(), 0);
    // The window is the form plus the bar: every control where the form puts it, below the bar, and every
    // visible one inside the window.
    EXPECT_EQ(w->menuBarHeight(), bar->height());
    EXPECT_EQ(w->size(), QSize(600, 630 + bar->height()));
    // The content area starts on the pixel row just below the bar and keeps the form's 600 by 630.
    EXPECT_EQ(w->Content->geometry(), QRect(0, bar->geometry().bottom() + 1, 600, 630));
    EXPECT_EQ(w->PushRun->geometry(), QRect(480, 20, 100, 20));
    EXPECT_EQ(w->PushClose->geometry(), QRect(250, 588, 100, 20));
    const QList<QWidget*> controls = w->Content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Thirteen direct children: the twelve controls of the geometry test plus the rule Line1.
    EXPECT_EQ(controls.size(), 13);
    for (QWidget* c : controls) {
        const QRect inWindow(c->mapTo(w, QPoint()), c->size());
        EXPECT_GT(inWindow.top(), bar->geometry().bottom()) << c->metaObject()->className();
        // The hidden LabelTrace at 620 with height 20 ends at 640, past the 630-high content, so
        // only visible controls must lie inside the window.
        if (c->isVisibleTo(w)) {
            EXPECT_TRUE(w->rect().contains(inWindow)) << c->metaObject()->className();
        }
    }

    QStringList entries;
    // The Window menu lists open windows by title, so the entry is the window title "Optimierung".
    for (QAction* a : MenuBidding::instance()->menu(QStringLiteral("MenuWindow"))->actions())
        if (!a->isSeparator()) entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Optimierung"))) << entries.join(", ").toStdString();
}

}  // namespace
