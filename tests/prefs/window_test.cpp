// The preferences window as a window: its form, place, pages, keys, change tracking and reset.

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMoveEvent>

#include "platform/platform.h"
#include "prefs/prefsrules.h"
#include "prefstest.h"

namespace {

using PrefsWindow = PrefsTest;

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

// The state of the two window buttons: enabled and holding the default flag.
struct Buttons {
    bool saveEnabled, saveDefault, closeDefault;
    bool operator==(const Buttons&) const = default;
};
Buttons buttons(WindowPrefs* w) {
    return {w->PushSave->isEnabled(), w->hasDefaultFlag(w->PushSave), w->hasDefaultFlag(w->PushClose)};
}
std::ostream& operator<<(std::ostream& o, const Buttons& b) {
    return o << "save " << (b.saveEnabled ? "on" : "off") << (b.saveDefault ? " default" : "") << ", close"
             << (b.closeDefault ? " default" : "");
}

// The maker's tables on the test server, which show each step of the usage log: a start counted, a usage record
// written. The log is closed again when the test ends.
class UsageLog {
public:
    UsageLog(App* a, TestDatabase& t) : a_(a), t_(t) { t_.createMakerTables("9999.01", 10); }
    ~UsageLog() {
        a_->logDB.close();
        a_->setLogOK(QString());
        a_->setLogProgVers(QString());
    }
    // This run's log open, as the start leaves it, with the stored version option; false when it did not open.
    bool openWith(bool option) {
        a_->pUpgrade = option;
        a_->fUpgrade = false;
        a_->logDB.close();
        a_->setLogOK(QString());
        a_->LogOpen();
        return a_->logOKValue() == QLatin1String("Y");
    }
    int starts() { return t_.scalar(QStringLiteral("SELECT ProgHits AS v FROM ProgTable")).toInt(); }
    int records() { return t_.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM LogTable")).toInt(); }

private:
    App* a_;
    TestDatabase& t_;
};

TEST_F(PrefsWindow, FormAsCreated) {
    std::unique_ptr<WindowPrefs> w(new WindowPrefs);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Präferenzen"));
    EXPECT_EQ(w->Content->size(), QSize(700, 450));
    EXPECT_EQ(w->PanelPrefs->count(), 5);
    EXPECT_EQ(w->PanelPrefs->tabText(3), QString::fromUtf8("Änderungen"));
    EXPECT_EQ(w->PanelPrefs->currentIndex(), 0);
    EXPECT_EQ(buttons(w.get()), (Buttons{false, false, true}));
    EXPECT_TRUE(w->LabelTrace->text().isEmpty());
    EXPECT_EQ(w->ListOps->objectName(), "ListOps");
    EXPECT_EQ(w->ListOps->columnCount(), 4);
    EXPECT_EQ(w->ListOps->rowCount(), 0);
    QStringList headings;
    for (int c = 0; c < 4; ++c) headings << w->ListOps->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, (QStringList{"ID", "Name", "Email", "Status"}));
    for (QPushButton* b : {w->PushNew, w->PushEdit, w->PushDelete, w->PushUpdate, w->PushAbort})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Own wishes as the form creates them.
    EXPECT_TRUE(w->RadioAmt3->isChecked());
    EXPECT_TRUE(w->RadioWkd5->isChecked());
    EXPECT_TRUE(w->RadioInt5->isChecked());
    EXPECT_TRUE(w->RadioEve2->isChecked());
    EXPECT_TRUE(w->CheckLang1->isChecked());
    EXPECT_FALSE(w->CheckLang2->isChecked() || w->CheckLang3->isChecked() || w->CheckLang4->isChecked());
    // One row in each pop-up, chosen.
    for (auto [popup, text] : {std::pair{w->PopupXMtYear, "Jahr & Monat"},
                               {w->PopupXDay, "Tag"},
                               {w->PopupXLang, "Sprache"},
                               {w->PopupYUserid, "User-ID"}}) {
        EXPECT_EQ(popup->count(), 1);
        EXPECT_EQ(popup->currentText(), QString(text));
    }
    EXPECT_FALSE(w->PopupXDay->isEnabled());
    EXPECT_FALSE(w->PopupYMtYear->isEnabled());
    EXPECT_FALSE(w->PushOkay->isEnabled());
    EXPECT_TRUE(w->hasDefaultFlag(w->PushOkay));
    // Sliders 10 to 100, arrow keys by 1, a click in the track by 20, reported on release.
    for (QSlider* s : {w->SliderN, w->SliderW, w->SliderE, w->SliderA, w->SliderL}) {
        EXPECT_EQ(s->minimum(), 10);
        EXPECT_EQ(s->maximum(), 100);
        EXPECT_EQ(s->value(), 55);
        EXPECT_EQ(s->singleStep(), 1);
        EXPECT_EQ(s->pageStep(), 20);
        EXPECT_FALSE(s->hasTracking());
    }
    // Controls lie at their places in window coordinates.
    EXPECT_EQ(w->LabelXList->mapTo(w->Content, QPoint(0, 0)), QPoint(100, 169));
    EXPECT_EQ(w->RadioAmt1->mapTo(w->Content, QPoint(0, 0)), QPoint(206, 131));
    EXPECT_EQ(w->ListOps->mapTo(w->Content, QPoint(0, 0)), QPoint(65, 96));
    // Radio buttons exclude each other within their row only.
    w->RadioAmt1->setChecked(true);
    EXPECT_FALSE(w->RadioAmt3->isChecked());
    EXPECT_TRUE(w->RadioWkd5->isChecked());
}

TEST_F(PrefsWindow, OpensAtItsPlaceByTheRule) {
    const QRect screen = platform::mainScreenGeometry();
    {
        WindowPrefs* w = this->w();
        const QPoint expected =
            prefsrules::openingPlace(0, 0, screen.width(), screen.height(), w->width(), w->height());
        EXPECT_EQ(a->wpt, expected.y());
        EXPECT_EQ(a->wpl, expected.x());
        EXPECT_EQ(a->wph, w->height());
        EXPECT_EQ(a->wpw, w->width());
        EXPECT_TRUE(a->wPrefs);
        // Moving the window records its top and left edge, not its size.
        w->move(w->x() + 10, w->y() + 20);
        QMoveEvent moved(w->pos(), w->pos());
        QApplication::sendEvent(w, &moved);
        EXPECT_EQ(a->wpt, platform::windowTop(w));
        EXPECT_EQ(a->wpl, platform::windowLeft(w));
        w->close();
        EXPECT_FALSE(a->wPrefs);
        EXPECT_EQ(a->existingWindowPrefs(), nullptr);
    }
    a->wpt = 30;
    a->wpl = -20;
    WindowPrefs* w = this->w();
    EXPECT_EQ(a->wpt, 45);
    // The window's content went to the left edge; a platform that keeps the frame on the screen shifts it
    // by the frame's width.
    EXPECT_LE(a->wpl, w->geometry().x() - w->frameGeometry().x());
}

TEST_F(PrefsWindow, EscapeAndCtrlPeriodCloseOtherKeysDoNot) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool closes;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
                 {Qt::Key_Period, Qt::ControlModifier, true},
                 {Qt::Key_Period, Qt::NoModifier, false},
                 {Qt::Key_A, Qt::NoModifier, false}};
    for (const Case& c : cases) {
        pressKey(w(), c.key, c.mods);
        EXPECT_EQ(a->existingWindowPrefs() == nullptr, c.closes) << c.key;
        EXPECT_EQ(a->wPrefs, !c.closes);
        delete a->prefsWin_.data();
    }
}

TEST_F(PrefsWindow, ReturnPressesTheLatestEnabledShownHolder) {
    WindowPrefs* win = w();
    // A fresh window on "Generell": "Schliessen" is the only enabled default button shown.
    EXPECT_EQ(win->returnButton(), win->PushClose);
    // After the default move "Abspeichern" holds the flag while disabled: Return presses nothing.
    win->defaultMove();
    EXPECT_EQ(win->returnButton(), nullptr);
    pressKey(win, Qt::Key_Return);
    EXPECT_NE(a->existingWindowPrefs(), nullptr);
    win->changedState();
    EXPECT_EQ(win->returnButton(), win->PushSave);
    win->unchangedState();
    pressKey(win, Qt::Key_Return);
    EXPECT_EQ(a->existingWindowPrefs(), nullptr);
}

TEST_F(PrefsWindow, PageRuleAndButtonTransitionsWithTheConnection) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(buttons(win), (Buttons{false, false, true}));  // opened on "Generell"
    struct Step {
        const char* what;
        std::function<void()> act;
        Buttons after;
        qint64 panel;
    } steps[] = {
        {"to Operators", [&] { win->PanelPrefs->setCurrentIndex(1); }, {true, false, true}, 1},
        {"a wish changed",
         [&] { win->PanelPrefs->setCurrentIndex(2), win->RadioAmt4->setChecked(true); },
         {true, true, false},
         2},
        {"to Änderungen", [&] { win->PanelPrefs->setCurrentIndex(3); }, {false, true, true}, 3},
        {"back to Bidding", [&] { win->PanelPrefs->setCurrentIndex(2); }, {true, true, false}, 2},
        {"the version box", [&] { win->CheckUpgrade->setChecked(false); }, {true, true, false}, 2},
        {"SliderW", [&] { win->SliderW->setValue(80); }, {true, true, false}, 2},
        {"saved", [&] { win->PushSave_Action(); }, {false, false, true}, 2},
        {"SliderW alone", [&] { win->SliderW->setValue(20); }, {false, false, true}, 2},
        {"SliderN", [&] { win->SliderN->setValue(20); }, {true, true, false}, 2},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(buttons(win), s.after) << s.what;
        EXPECT_EQ(a->pPanel, s.panel) << s.what;
    }
}

TEST_F(PrefsWindow, PageSwitchWithoutConnectionDisablesSavingAndThePeriodPopups) {
    a->pPanel = 2;
    startUp();
    WindowPrefs* win = w();
    EXPECT_EQ(win->PanelPrefs->currentIndex(), 2);
    win->RadioWkd1->setChecked(true);
    EXPECT_EQ(buttons(win), (Buttons{true, true, false}));
    win->PanelPrefs->setCurrentIndex(4);
    EXPECT_EQ(buttons(win), (Buttons{false, true, false}));
    EXPECT_FALSE(win->PopupXMtYear->isEnabled());
    EXPECT_FALSE(win->PopupPeriodFix->isEnabled());
    EXPECT_FALSE(win->PopupPeriodUnfix->isEnabled());
    EXPECT_EQ(a->pPanel, 2);
}

TEST_F(PrefsWindow, OpeningOnAnotherPageAppliesThePageRule) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    a->pPanel = 1;
    startUp();
    EXPECT_EQ(buttons(w()), (Buttons{true, false, true}));
}

TEST_F(PrefsWindow, DeutschTicksEnglischAndMarksTheChange) {
    startUp();
    WindowPrefs* win = w();
    win->CheckLang2->setChecked(false);
    win->unchangedState();
    win->CheckLang1->setChecked(false);
    EXPECT_FALSE(win->CheckLang1->isChecked());
    EXPECT_TRUE(win->CheckLang2->isChecked());
    EXPECT_EQ(buttons(win), (Buttons{true, true, false}));
    win->CheckLang2->setChecked(false);
    win->CheckLang1->setChecked(true);
    EXPECT_TRUE(win->CheckLang2->isChecked());
    // With "Englisch" ticked, "Deutsch" leaves it ticked.
    win->CheckLang1->setChecked(false);
    EXPECT_TRUE(win->CheckLang2->isChecked());
}

TEST_F(PrefsWindow, TheVersionBoxSetsTheFlagOnly) {
    a->pUpgrade = false;
    startUp();
    WindowPrefs* win = w();
    EXPECT_FALSE(a->fUpgrade);
    win->CheckUpgrade->setChecked(true);
    EXPECT_TRUE(a->fUpgrade);
    EXPECT_EQ(buttons(win), (Buttons{false, false, true}));
    win->CheckUpgrade->setChecked(false);
    EXPECT_FALSE(a->fUpgrade);
}

// A save opens or closes the usage log only for a version box that differs from the stored option in the
// window being saved: a box changed in a window closed unsaved, or set back by a second fill, counts for
// nothing. The maker's tables on the test server show each step: a start counted, a usage record written,
// the newer version announced.
TEST_F(PrefsWindow, SavingRunsTheLogStepOnlyForTheBoxOfTheSavedWindow) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter");
    startUp();
    UsageLog log(a, *t);
    const auto tick = [](bool on) { return [on](WindowPrefs* w) { w->CheckUpgrade->setChecked(on); }; };
    struct Case {
        const char* what;
        bool stored;
        std::function<void(WindowPrefs*)> closedUnsaved;  // done in a first window closed without saving
        std::function<void(WindowPrefs*)> beforeSave;     // done in the window that is saved
        int starts, records, announcements;
    } cases[] = {
        {"unticked in a window closed unsaved", true, tick(false), nullptr, 0, 0, 0},
        {"ticked in a window closed unsaved", false, tick(true), nullptr, 0, 0, 0},
        {"unticked, then filled again by the menu command", true, nullptr,
         [&](WindowPrefs* w) {
             w->CheckUpgrade->setChecked(false);
             a->_MenuAppPrefs_Action();
         },
         0, 0, 0},
        {"ticked and saved", false, nullptr, tick(true), 1, 0, 1},
        {"unticked and saved", true, nullptr, tick(false), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(log.openWith(c.stored));
        const int starts = log.starts();
        const int records = log.records();
        scripted().messages.clear();
        if (c.closedUnsaved) {
            c.closedUnsaved(w());
            w()->close();
        }
        WindowPrefs* win = w();
        if (c.beforeSave) c.beforeSave(win);
        win->PanelPrefs->setCurrentIndex(2);
        (win->RadioAmt4->isChecked() ? win->RadioAmt2 : win->RadioAmt4)->setChecked(true);
        ASSERT_TRUE(win->PushSave->isEnabled());
        win->PushSave->click();
        EXPECT_EQ(a->pUpgrade, win->CheckUpgrade->isChecked());
        EXPECT_EQ(log.starts() - starts, c.starts);
        EXPECT_EQ(log.records() - records, c.records);
        EXPECT_EQ(scripted().messages.filter(QStringLiteral("Eine neue Zorvix Version 9999.01")).size(),
                  c.announcements);
        win->close();
    }
}

// The version option takes effect only with the store: while another copy holds the operator rows past the
// lock wait, "Abspeichern" stores nothing, and the option, the usage log and the maker's tables stay as they were
// until a save goes through.
TEST_F(PrefsWindow, TheVersionOptionFollowsOnlyAStoredSave) {
    CONNECT_OR_SKIP();
    ConnectionSettings quick = t->settings();
    quick.lockWaitSeconds = 1;  // so that the try runs out soon
    ASSERT_TRUE(a->zorviDB.connect(quick));
    addOperator("CC", "Chris Carter");
    startUp();
    UsageLog log(a, *t);
    Database& other = t->db();
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "unticked" : "ticked");
        ASSERT_TRUE(log.openWith(stored));
        const int starts = log.starts();
        const int records = log.records();
        scripted().messages.clear();
        WindowPrefs* win = w();
        win->CheckUpgrade->setChecked(!stored);
        (win->RadioAmt4->isChecked() ? win->RadioAmt2 : win->RadioAmt4)->setChecked(true);
        ASSERT_TRUE(other.execute("START TRANSACTION"));
        other.select("SELECT * FROM ZorviOperatorTable FOR UPDATE");
        ASSERT_EQ(other.errorCode(), 0u);
        win->PushSave->click();
        EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
        EXPECT_EQ(a->pUpgrade, stored) << "the option as it was";
        EXPECT_EQ(log.starts(), starts);
        EXPECT_EQ(log.records(), records);
        EXPECT_EQ(a->logOKValue(), "Y");
        EXPECT_TRUE(win->PushSave->isEnabled());
        ASSERT_TRUE(other.execute("ROLLBACK"));

        scripted().messages.clear();
        win->PushSave->click();
        EXPECT_EQ(a->pUpgrade, !stored);
        EXPECT_EQ(log.starts() - starts, stored ? 0 : 1);
        EXPECT_EQ(log.records() - records, stored ? 1 : 0);
        win->close();
    }
}

TEST_F(PrefsWindow, ResetBeepsAndSetsTheResetValues) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter", "S0A1W1I1E1L2");
    for (int m = 1; m <= 6; ++m) addPeriod(QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')), "N");
    a->pYearMt = QStringLiteral("202401");
    a->pUpgrade = false;
    a->wmt = 11;
    a->wht = 12;
    a->wot = 13;
    a->wst = 14;
    a->pSliderN = 90;
    a->pPanel = 0;
    startUp();
    WindowPrefs* win = w();
    win->PushReset_Action();
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_TRUE(win->CheckUpgrade->isChecked());
    EXPECT_TRUE(a->fUpgrade);
    EXPECT_TRUE(win->RadioAmt3->isChecked());
    EXPECT_TRUE(win->RadioWkd5->isChecked());
    EXPECT_TRUE(win->RadioInt2->isChecked());
    EXPECT_TRUE(win->RadioEve5->isChecked());
    EXPECT_TRUE(win->CheckLang2->isChecked());
    EXPECT_TRUE(win->CheckLang3->isChecked());  // left as it was
    for (QSlider* s : {win->SliderA, win->SliderE, win->SliderL, win->SliderN, win->SliderW}) EXPECT_EQ(s->value(), 55);
    EXPECT_EQ(win->PanelPrefs->currentIndex(), 0);
    EXPECT_EQ(a->wmt, 0);
    EXPECT_EQ(a->wpt, 0);
    EXPECT_EQ(a->wht, 0);
    EXPECT_EQ(a->wot, 0);
    EXPECT_EQ(a->wst, 14);
    EXPECT_EQ(buttons(win), (Buttons{true, true, false}));
    // The main pop-up went to the fourth row from its end, and the grid shows that month.
    auto* main = a->mainWin_->findChild<QComboBox*>(QStringLiteral("PopupMtYear"));
    EXPECT_EQ(main->currentIndex(), prefsrules::resetRow([&] {
                  QStringList t;
                  for (int i = 0; i < main->count(); ++i) t << main->itemText(i);
                  return t;
              }()));
    EXPECT_EQ(a->ymt, main->currentData(Qt::UserRole).toString().left(6));
    EXPECT_EQ(a->pYearMt, a->ymt);
}

TEST_F(PrefsWindow, ResetOfAWindowThatHoldsTheResetValuesOnlyMovesTheDefault) {
    startUp();
    WindowPrefs* win = w();
    win->RadioAmt3->setChecked(true);
    win->RadioWkd5->setChecked(true);
    win->RadioInt2->setChecked(true);
    win->RadioEve5->setChecked(true);
    win->CheckLang2->setChecked(true);
    win->unchangedState();
    win->PushReset_Action();
    EXPECT_EQ(buttons(win), (Buttons{false, true, false}));
    EXPECT_EQ(win->returnButton(), nullptr);
}

TEST_F(PrefsWindow, OpeningByTheMenuCommandArmsNoButton) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Chris Carter", "S0A2W1I1E1L7");
    addPeriod("202402", "N");
    a->pYearMt = QStringLiteral("202402");
    for (qint64 page : {0, 2}) {
        a->pPanel = page;
        startUp();
        a->_MenuAppPrefs_Action();
        WindowPrefs* win = a->existingWindowPrefs();
        ASSERT_NE(win, nullptr);
        EXPECT_FALSE(a->fFIll);
        EXPECT_EQ(a->prefsFillDepth, 0);
        EXPECT_FALSE(win->hasDefaultFlag(win->PushSave)) << page;
        EXPECT_TRUE(win->hasDefaultFlag(win->PushClose)) << page;
        EXPECT_TRUE(win->RadioAmt2->isChecked());
        delete a->prefsWin_.data();
    }
}

// The main window's button creates the window, filled; pressed again it only brings the window to the front.
TEST_F(PrefsWindow, TheMainWindowsButtonOpensOrFronts) {
    startUp();
    auto* button = a->mainWin_->findChild<QPushButton*>();
    for (QPushButton* b : a->mainWin_->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("Präferenzen")) button = b;
    button->click();
    WindowPrefs* win = a->existingWindowPrefs();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->ListOps->rowCount(), 1);
    win->SliderN->setValue(30);
    button->click();
    EXPECT_EQ(a->existingWindowPrefs(), win);
    EXPECT_EQ(win->SliderN->value(), 30);
}

// The names of the controls that have the focus after each of a number of Tab (or Shift-Tab) keys.
QStringList tabWalk(WindowPrefs* win, int keys, bool forward = true) {
    QStringList seen;
    for (int i = 0; i < keys; ++i) {
        QWidget* from = win->focusWidget();
        pressKey(from ? from : win, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                 forward ? Qt::NoModifier : Qt::ShiftModifier);
        seen << (win->focusWidget() ? win->focusWidget()->objectName() : QStringLiteral("(none)"));
    }
    return seen;
}

QString focusName(QWidget* win) {
    return win->focusWidget() ? win->focusWidget()->objectName() : QStringLiteral("(none)");
}

// The keyboard focus goes through each page's controls in the form's order, then to "Abspeichern" and
// "Schliessen" and round again to the page; Shift-Tab goes the other way. A row of radio buttons is one stop, as
// the platforms have it, at the button that is on. A window's first focus is on the first control of its page
// that is enabled (on "Bidding" the form's "5-6x", which is on; without the connection "Änderungen" has no
// control enabled); for the walks every control is enabled, so that none is passed by.
TEST_F(PrefsWindow, TheTabKeyFollowsTheFormsOrderPageByPage) {
    struct Case {
        int page;
        const char* first;
        QStringList stops;
        QStringList on;  // radio buttons switched on before the walks
    } cases[] = {
        {0, "PushReset", {"PushReset"}, {}},
        {1, "ListOps", {"ListOps", "PushNew", "PushEdit", "PushDelete", "PushUpdate", "PushAbort"}, {}},
        {2,
         "RadioAmt3",
         {"RadioAmt4", "RadioWkd2", "RadioInt5", "RadioEve1", "CheckLang1", "CheckLang2", "CheckLang3", "CheckLang4"},
         {"RadioAmt4", "RadioWkd2", "RadioInt5", "RadioEve1"}},
        {3,
         "PushClose",
         {"PopupXMtYear", "PopupXDay", "PopupXLang", "PushXAdd", "PushXRemove", "PopupYMtYear", "PopupYDay",
          "PopupYUserid"},
         {}},
        {4,
         "SliderN",
         {"SliderN", "SliderW", "SliderE", "SliderA", "SliderL", "PopupPeriodUnfix", "PushOkay", "PopupPeriodFix"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        a->pPanel = c.page;
        WindowPrefs* win = w();
        win->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(win->PanelPrefs->currentIndex(), c.page);
        EXPECT_EQ(focusName(win).toStdString(), c.first);
        for (QWidget* control : win->findChildren<QWidget*>()) control->setEnabled(true);
        for (const QString& name : c.on) win->findChild<QRadioButton*>(name)->setChecked(true);
        if (QWidget* focused = win->focusWidget()) focused->clearFocus();
        // From the window itself round the ring, and back from the page's first control.
        const QStringList order = c.stops + QStringList{"PushSave", "PushClose"};
        EXPECT_EQ(tabWalk(win, order.size() + 1).join(' ').toStdString(),
                  (order + order.mid(0, 1)).join(' ').toStdString());
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(tabWalk(win, back.size(), false).join(' ').toStdString(), back.join(' ').toStdString());
        delete a->prefsWin_.data();
    }
}

// A focus on the page left behind goes to the first enabled control of the page chosen; a focus on the window's
// buttons stays where it is.
TEST_F(PrefsWindow, APageSwitchTakesTheFocusAlong) {
    a->pPanel = 2;
    WindowPrefs* win = w();
    win->activateWindow();
    QApplication::processEvents();
    // Without the connection nothing on "Änderungen" is enabled; on "Bidding" the first row's stop is the button
    // that is on.
    struct Step {
        QWidget* focused;
        int page;
        const char* after;
    } steps[] = {
        {win->CheckLang3, 4, "SliderN"},  {win->SliderE, 0, "PushReset"}, {win->PushReset, 3, "PushClose"},
        {win->PushClose, 1, "PushClose"}, {win->ListOps, 2, "RadioAmt3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        s.focused->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(win->focusWidget(), s.focused);
        win->PanelPrefs->setCurrentIndex(s.page);
        EXPECT_EQ(focusName(win).toStdString(), s.after);
    }
}

// Within a row of radio buttons and among the languages the arrow keys go in the form's order.
TEST_F(PrefsWindow, ArrowKeysGoThroughARowInTheFormsOrder) {
    a->pPanel = 2;
    WindowPrefs* win = w();
    const QList<QList<QWidget*>> rows = {
        {win->RadioAmt1, win->RadioAmt2, win->RadioAmt3, win->RadioAmt4, win->RadioAmt5},
        {win->RadioWkd1, win->RadioWkd2, win->RadioWkd5},
        {win->RadioInt1, win->RadioInt2, win->RadioInt5},
        {win->RadioEve1, win->RadioEve2, win->RadioEve5},
    };
    for (const QList<QWidget*>& row : rows) {
        row.front()->setFocus(Qt::TabFocusReason);
        QStringList expected, seen;
        for (QWidget* b : row) expected << b->objectName();
        seen << win->focusWidget()->objectName();
        for (int i = 1; i < row.size(); ++i) {
            pressKey(win->focusWidget(), Qt::Key_Right);
            seen << win->focusWidget()->objectName();
        }
        EXPECT_EQ(seen.join(' ').toStdString(), expected.join(' ').toStdString());
    }
}

// The pixels of a control's picture drawn exactly in a colour: the full strokes of its text.
int pixelsIn(QWidget* w, const QColor& colour) {
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// A disabled label is drawn dimmed in the platform's colour for disabled text, as the disabled pop-ups beside
// it are; enabled, it is drawn in its own colour.
TEST_F(PrefsWindow, DisabledLabelsAreDrawnDimmed) {
    WindowPrefs* win = w();
    const QColor black(0, 0, 0);
    const QColor red(0xFF, 0x26, 0x00);
    const QColor dimmed = QApplication::palette(win->LabelXList).color(QPalette::Disabled, QPalette::WindowText);
    ASSERT_NE(dimmed.rgb(), black.rgb());
    auto showPageOf = [&](QWidget* control) {
        for (int p = 0; p < 5; ++p)
            if (win->page(p)->isAncestorOf(control)) win->PanelPrefs->setCurrentIndex(p);
    };
    // The special-show lists as the form makes them.
    win->PanelPrefs->setCurrentIndex(3);
    win->LabelXList->setText(QStringLiteral("05E,14 ,17F"));
    for (QLabel* l : {win->LabelXList, win->LabelYList}) {
        ASSERT_FALSE(l->isEnabled());
        EXPECT_GT(pixelsIn(l, dimmed), 0) << l->objectName().toStdString();
        EXPECT_EQ(pixelsIn(l, black), 0) << l->objectName().toStdString();
    }
    // Every label of the window, enabled and disabled, with a text of broad strokes.
    const QList<QLabel*> labels = win->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 18);
    QFont broad = QApplication::font();
    broad.setPixelSize(20);
    broad.setBold(true);
    for (QLabel* l : labels) {
        SCOPED_TRACE(l->objectName().toStdString());
        const QColor own = l == win->LabelTrace ? red : black;
        showPageOf(l);
        l->setFont(broad);
        l->setText(QStringLiteral("HEH"));
        for (bool enabled : {true, false}) {
            l->setEnabled(enabled);
            EXPECT_EQ(pixelsIn(l, own) > 0, enabled);
            EXPECT_EQ(pixelsIn(l, dimmed) > 0, !enabled);
        }
    }
}

TEST_F(PrefsWindow, ThePicturesAreDrawn) {
    WindowPrefs* win = w();
    win->PanelPrefs->setCurrentIndex(4);
    const QImage sliders = win->CanvasSliders->grab().toImage();
    EXPECT_EQ(sliders.size(), QSize(130, 110));
    EXPECT_NE(sliders.pixel(65, 55), sliders.pixel(2, 2)) << "the picture fills the canvas";
    win->PanelPrefs->setCurrentIndex(0);
    const QImage projector = win->CanvasZorvi->grab().toImage();
    EXPECT_NE(projector.pixel(90, 200), projector.pixel(5, 5));
}

}  // namespace
