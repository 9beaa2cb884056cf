// Wishes typed in the own row and not stored yet: every way of quitting and a change of month ask first
// (save, discard or stay), and ask nothing when there is nothing to lose.

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <csignal>
#include <functional>
#include <optional>

#include "gridtest.h"
#include "planning/windowoptimizer.h"
#include "prefs/windowprefs.h"
#include "swaps/windowswitching.h"

namespace {

const QString kStored = QStringLiteral(" W") + QString(27, QLatin1Char(' '));  // CC's February as stored
const QString kQuestion = QStringLiteral(
    "Deine Eingaben für den Februar 2024 sind noch nicht abgespeichert.\nWillst du sie sichern oder verwerfen?");

class Unsaved : public GridTest {
protected:
    QString logBefore;

    void SetUp() override {
        GridTest::SetUp();
        logBefore = a->logOKValue();
        a->installQuitSignals();
    }
    void TearDown() override {
        a->setLogOK(logBefore);
        GridTest::TearDown();
    }

    // February 2024 (CC's row stored) and March 2024, both open; February shown, the editor on CC's day 1.
    void month() {
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addPeriod("202402", "N");
        addPeriod("202403", "N");
        addBidding("202402", "CC", kStored);
        build();
        ASSERT_EQ(a->userrow, 3);
        ASSERT_EQ(grid()->editColumn(), 1);
    }

    // What the user does to the own row before he quits or chooses another month.
    enum class Input { None, Typed, TypedBack, Refused, Filled, Saved };
    void enter(Input input) {
        switch (input) {
            case Input::None:
                break;
            case Input::Typed:
                key(Qt::Key_X, QStringLiteral("x"));
                break;
            case Input::TypedBack:  // "X" typed, then the blank that was stored
                key(Qt::Key_X, QStringLiteral("x"));
                key(Qt::Key_Space, QStringLiteral(" "));
                break;
            case Input::Refused:  // no code: a save refuses the row
                key(Qt::Key_Q, QStringLiteral("q"));
                break;
            case Input::Filled:
                a->_MenuEditFree_Action();
                break;
            case Input::Saved:
                key(Qt::Key_X, QStringLiteral("x"));
                w()->PushSave->click();
                scripted().messages.clear();
                break;
        }
    }
    // CC's February as stored.
    QString storedRow() { return storedBidding("202402", "CC"); }

    // Back to a program that has not quit, on a database of its own, for the next case of a table.
    void again() {
        delete a->mainWin_.data();
        a->wMain = false;
        a->endStarted = false;
        a->endRuns = 0;
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        a->fConnect = false;
        a->pYearMt.clear();
        t.reset();
        resetScriptedSeams();
        setToday(2024, 2, 14);
    }

    // Lets the event loop take in what is pending (a signal's wake-up) until the condition holds; the limit of two
    // minutes only ends a test whose condition never comes.
    static void settleUntil(const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// Each way of quitting with each answer. "Sichern" stores the row and quits; a refused save quits nothing;
// "Verwerfen" quits and stores nothing; "Abbrechen" stays with the typed row in place.
TEST_F(Unsaved, EveryWayOfQuittingAsksAboutTypedWishes) {
    REQUIRE_TEST_DB();
    a->pDebug = true;  // no usage log at the quit
    struct Way {
        const char* name;
        std::function<void()> quit;
    };
    const Way ways[] = {
        {"Beenden", [this] { w()->PushQuit->click(); }},
        {"Escape", [this] { key(Qt::Key_Escape); }},
        {"Beenden in the menu (Ctrl+Q)", [this] { a->_MenuAppQuit_Action(); }},
        {"closing the main window", [this] { w()->close(); }},
        {"the quit signal",
         [this] {
             std::raise(SIGTERM);
             settleUntil([this] { return a->endRuns > 0 || !scripted().questions.isEmpty(); });
         }},
    };
    struct Answer {
        const char* name;
        Input input;
        std::optional<SaveAnswer> answer;  // none: no question is asked
        bool quits;
        QString stored;
    };
    const QString typed = QStringLiteral("XW") + QString(27, QLatin1Char(' '));
    const Answer answers[] = {
        {"nothing typed", Input::None, std::nullopt, true, kStored},
        {"typed and saved before", Input::Saved, std::nullopt, true, typed},
        {"Sichern", Input::Typed, SaveAnswer::Save, true, typed},
        {"Sichern, refused", Input::Refused, SaveAnswer::Save, false, kStored},
        {"Verwerfen", Input::Typed, SaveAnswer::Discard, true, kStored},
        {"Abbrechen", Input::Typed, SaveAnswer::Cancel, false, kStored},
    };
    for (const Way& way : ways) {
        for (const Answer& c : answers) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            ASSERT_TRUE(connect());
            month();
            enter(c.input);
            const QString shown = ownRow();
            if (c.answer) scripted().saveAnswers.push_back(*c.answer);
            way.quit();

            EXPECT_EQ(scripted().questions, c.answer ? QStringList{kQuestion} : QStringList{});
            EXPECT_EQ(a->endRuns, c.quits ? 1 : 0);
            EXPECT_EQ(storedRow(), c.stored);
            if (!c.quits) {
                // Still running as before: the window open, the row as typed, "Sichern" the default button.
                ASSERT_TRUE(a->existingWindowMain());
                EXPECT_TRUE(a->wMain);
                EXPECT_TRUE(a->fConnect);
                EXPECT_EQ(ownRow(), shown);
                EXPECT_TRUE(w()->PushSave->isDefault());
                // Asked again, the user may still save or discard.
                EXPECT_TRUE(a->ownRowUnsaved());
            }
            again();
        }
    }
}

// The quit signal (a logout) while "Dein … wurde abgespeichert." is still open: the row is stored, so the quit
// asks nothing and quits.
TEST_F(Unsaved, AQuitWhileTheSavedMessageIsOpenAsksNothing) {
    REQUIRE_TEST_DB();
    a->pDebug = true;  // no usage log at the quit
    ASSERT_TRUE(connect());
    month();
    enter(Input::Typed);
    bool quitDuringMessage = false;
    scripted().onMessage = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("Dein Februar 2024 wurde abgespeichert."))) return;
        quitDuringMessage = true;
        std::raise(SIGTERM);
        settleUntil([this] { return a->endRuns > 0 || !scripted().questions.isEmpty(); });
    };
    w()->PushSave->click();
    scripted().onMessage = nullptr;
    EXPECT_TRUE(quitDuringMessage);
    EXPECT_EQ(scripted().questions, QStringList{});
    EXPECT_EQ(a->endRuns, 1);
    EXPECT_EQ(storedRow(), QStringLiteral("XW") + QString(27, QLatin1Char(' ')));
    again();
}

// Another month chosen in the pop-up: the same question, about the month shown. "Sichern" stores the row in
// that month and loads the other one; "Abbrechen" and a refused save stay on the shown month, and the pop-up
// shows it again.
TEST_F(Unsaved, ChoosingAnotherMonthAsksAboutTypedWishes) {
    REQUIRE_TEST_DB();
    struct Case {
        const char* name;
        Input input;
        std::optional<SaveAnswer> answer;  // none: no question is asked
        bool switches;
        QString stored;
    };
    const QString typed = QStringLiteral("XW") + QString(27, QLatin1Char(' '));
    const QString filled = QString(29, QLatin1Char(' '));
    const Case cases[] = {
        {"nothing typed", Input::None, std::nullopt, true, kStored},
        {"typed and saved before", Input::Saved, std::nullopt, true, typed},
        {"Sichern", Input::Typed, SaveAnswer::Save, true, typed},
        {"Sichern after a test fill", Input::Filled, SaveAnswer::Save, true, filled},
        {"Sichern, refused", Input::Refused, SaveAnswer::Save, false, kStored},
        {"Verwerfen", Input::Typed, SaveAnswer::Discard, true, kStored},
        {"Abbrechen", Input::Typed, SaveAnswer::Cancel, false, kStored},
        // Typing counts, also when it ends where the stored row was.
        {"typed back, Abbrechen", Input::TypedBack, SaveAnswer::Cancel, false, kStored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect());
        month();
        enter(c.input);
        const QString shown = ownRow();
        if (c.answer) scripted().saveAnswers.push_back(*c.answer);
        choose("202403");

        EXPECT_EQ(scripted().questions, c.answer ? QStringList{kQuestion} : QStringList{});
        EXPECT_EQ(storedRow(), c.stored);
        EXPECT_EQ(storedBidding("202403", "CC"), c.switches ? QString(31, QLatin1Char(' ')) : QString());
        const QString month = c.switches ? QStringLiteral("202403") : QStringLiteral("202402");
        EXPECT_EQ(a->ymt, month);
        EXPECT_EQ(a->pYearMt, month);  // the month loaded is remembered, not a choice that was not taken
        EXPECT_EQ(w()->PopupMtYear->currentData().toString().left(6), month);
        if (!c.switches) {
            EXPECT_EQ(ownRow(), shown);
            EXPECT_TRUE(a->ownRowUnsaved());
            EXPECT_TRUE(w()->PushSave->isDefault());
        } else {
            EXPECT_FALSE(a->ownRowUnsaved());
        }
        again();
    }
}

// Every action that builds the grid anew asks the same question first, before it changes anything: "Sichern"
// stores the row and acts (a refused save leaves the action undone), "Verwerfen" acts and the grid drops the
// input, "Abbrechen" leaves the action undone, the input in the grid and what was chosen in the action's window.
// The grid load itself asks too, for a caller that did not.
TEST_F(Unsaved, EveryActionThatBuildsTheGridAnewAsksAboutTypedWishes) {
    REQUIRE_TEST_DB();
    a->pDebug = true;  // no box after a planner run
    a->fPlanner = true;
    auto prefs = [this] { return a->windowPrefs(); };
    auto scalar = [this](const QString& sql) { return t->scalar(sql); };
    auto flagOf = [scalar](const char* month) {
        return scalar(
            QStringLiteral("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '%1'").arg(month));
    };
    auto specialsOf = [scalar](const char* month) {
        return scalar(
            QStringLiteral("SELECT ZorviSpecials AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '%1'").arg(month));
    };
    auto chooseRow = [](QComboBox* p, const QString& startsWith) {
        p->setCurrentIndex(p->findData(startsWith, Qt::UserRole, Qt::MatchStartsWith));
        ASSERT_GT(p->currentIndex(), 0) << startsWith.toStdString();
    };
    auto chooseDay = [](QComboBox* p, int day) {
        p->setCurrentIndex(p->findText(QString::number(day) + QStringLiteral(".")));
        ASSERT_GT(p->currentIndex(), 0) << day;
    };
    // March's special shows on the page "Änderungen", a day chosen.
    auto specialsPage = [=, this](int day) {
        WindowPrefs* p = prefs();
        p->PanelPrefs->setCurrentIndex(3);
        chooseRow(p->PopupXMtYear, QStringLiteral("202403"));
        chooseDay(p->PopupXDay, day);
    };
    auto planner = [this] { return a->windowOptimizer(); };
    auto publish = [=, this] {
        scripted().answers.push_back(true);
        planner()->PushSave->click();
    };
    bool loaded = false;
    struct Action {
        const char* name;
        std::function<void()> before;  // before the user types
        std::function<void()> act;
        std::function<bool()> acted;
        std::function<bool()> kept;  // what was chosen in the action's window is still there
        // "Sichern" stores a row that the plan was not computed on: the publish that follows is refused.
        bool refusedOnSave = false;
    };
    const Action actions[] = {
        {"Abspeichern in the preferences", nullptr,
         [=, this] {
             prefs()->PanelPrefs->setCurrentIndex(2);
             prefs()->RadioAmt3->setChecked(true);
             prefs()->PushSave->click();
         },
         [=, this] {
             return scalar("SELECT ZorviData AS v FROM ZorviOperatorTable WHERE ZorviID = 'CC'").contains("A3");
         },
         [this] { return a->existingWindowPrefs() && a->existingWindowPrefs()->RadioAmt3->isChecked(); }},
        {"a special show added", nullptr,
         [=, this] {
             specialsPage(9);
             prefs()->PushXAdd->click();
         },
         [=, this] { return specialsOf("202403") == "05E09 "; },
         [=, this] { return prefs()->PopupXDay->currentText() == "9." && prefs()->PushXAdd->isEnabled(); }},
        {"a special show removed", nullptr,
         [=, this] {
             specialsPage(5);
             prefs()->PushXRemove->click();
         },
         [=, this] { return specialsOf("202403").isEmpty(); },
         [=, this] { return prefs()->PopupXDay->currentText() == "5." && prefs()->PushXRemove->isEnabled(); }},
        {"a month fixed", nullptr,
         [=, this] {
             chooseRow(prefs()->PopupPeriodFix, QStringLiteral("202403"));
             scripted().answers.push_back(true);
             prefs()->PushOkay->click();
         },
         [=, this] { return flagOf("202403") == "Y"; },
         [=, this] {
             return prefs()->PopupPeriodFix->currentData().toString().startsWith("202403") &&
                    prefs()->PushOkay->isEnabled();
         }},
        {"a month unfixed", nullptr,
         [=, this] {
             chooseRow(prefs()->PopupPeriodUnfix, QStringLiteral("202401"));
             scripted().answers.push_back(true);
             prefs()->PushOkay->click();
         },
         [=, this] { return flagOf("202401") == "N"; },
         [=, this] {
             return prefs()->PopupPeriodUnfix->currentData().toString().startsWith("202401") &&
                    prefs()->PushOkay->isEnabled();
         }},
        {"a swap request answered",
         [this] {
             a->App70Confirm();
             ASSERT_TRUE(a->existingWindowSwitching());
             ASSERT_GT(a->existingWindowSwitching()->PopupConfDay->currentIndex(), 0);
         },
         [this] { a->existingWindowSwitching()->PushConf->click(); },
         [=, this] { return scalar("SELECT COUNT(*) AS v FROM ZorviSwitchingTable") == "0"; },
         [this] {
             return a->existingWindowSwitching() && a->existingWindowSwitching()->PopupConfDay->currentIndex() > 0;
         }},
        {"Daten importieren..., its file dialog cancelled", nullptr, [this] { a->_MenuFileImport_Action(); },
         [] { return !scripted().fileDialogs.isEmpty(); }, [] { return true; }},
        {"a plan run", [=, this] { planner(); }, [=, this] { planner()->PushRun->click(); },
         [this] { return a->planYmt == "202402"; },
         [=, this] { return !planner()->PushSave->isEnabled() && planner()->TextProg->toPlainText().isEmpty(); }},
        {"a publish", [=, this] { planner()->PushRun->click(); }, publish, [=] { return flagOf("202402") == "Y"; },
         [=, this] { return planner()->PushSave->isEnabled(); }, true},
        {"a publish refused: Bea's wishes changed since the run",
         [=, this] {
             planner()->PushRun->click();
             t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = 'W' WHERE ZorviID = 'BB'");
         },
         publish, [] { return !scripted().messages.filter("these changed: Bea").isEmpty(); },
         [=, this] { return planner()->PushSave->isEnabled(); }},
        {"the grid load itself", nullptr, [this, &loaded] { loaded = a->App22Listbox(); }, [&loaded] { return loaded; },
         [] { return true; }},
    };
    struct Answer {
        const char* name;
        Input input;
        SaveAnswer answer;
        bool acts;
    };
    const Answer answers[] = {
        {"Sichern", Input::Typed, SaveAnswer::Save, true},
        {"Sichern, refused", Input::Refused, SaveAnswer::Save, false},
        {"Verwerfen", Input::Typed, SaveAnswer::Discard, true},
        {"Abbrechen", Input::Typed, SaveAnswer::Cancel, false},
    };
    const QString typed = QStringLiteral("XW") + QString(27, QLatin1Char(' '));
    for (const Action& action : actions) {
        for (const Answer& c : answers) {
            SCOPED_TRACE(std::string(action.name) + ", " + c.name);
            ASSERT_TRUE(connect());
            addOperator("BB", "Bea");
            addOperator("CC", "Chris");
            addPeriod("202401", "Y");
            addPeriod("202402", "N");
            addPeriod("202403", "N", QStringLiteral("05E"));
            addBidding("202401", "BB", QStringLiteral("    1") + QString(26, QLatin1Char(' ')));
            addBidding("202401", "CC", QString(31, QLatin1Char(' ')));
            addBidding("202402", "CC", kStored);
            t->insertRequest("BB", "--", "202401", "05");  // BB gives his 5 January away
            build();
            ASSERT_EQ(a->ymt, "202402");
            ASSERT_EQ(a->userrow, 3);
            loaded = false;
            if (action.before) action.before();
            scripted().questions.clear();
            scripted().messages.clear();
            enter(c.input);
            const QString shown = ownRow();
            scripted().saveAnswers.push_back(c.answer);
            action.act();

            const bool stores = c.acts && c.answer == SaveAnswer::Save;
            const bool acts = c.acts && !(action.refusedOnSave && stores);
            EXPECT_EQ(scripted().questions.filter("noch nicht abgespeichert"), QStringList{kQuestion});
            EXPECT_EQ(storedRow().startsWith("X"), stores);
            // A publish puts its marks into the stored rows.
            if (flagOf("202402") == "N") {
                EXPECT_EQ(storedRow(), stores ? typed : kStored);
            }
            EXPECT_EQ(action.acted(), acts);
            if (c.acts) {
                EXPECT_FALSE(a->ownRowUnsaved());
            } else {
                // Nothing done: the input in place and still not stored, the action's window as it was.
                EXPECT_EQ(a->ymt, "202402");
                EXPECT_EQ(ownRow(), shown);
                EXPECT_TRUE(a->ownRowUnsaved());
                EXPECT_TRUE(w()->PushSave->isDefault());
                EXPECT_TRUE(action.kept());
            }
            if (c.answer == SaveAnswer::Discard) {
                EXPECT_NE(ownRow().left(1), "X") << "the typed day went with the load";
            }
            delete a->existingWindowPrefs();
            delete a->existingWindowSwitching();
            delete a->existingWindowOptimizer();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            a->wPrefs = a->wSwitch = a->wOpt = false;
            a->planYmt.clear();
            again();
        }
    }
}

// Input that could never be stored is not asked about: the demonstration mode has no database.
TEST_F(Unsaved, TheDemonstrationModeAsksNothing) {
    a->pDebug = true;
    build();
    ASSERT_FALSE(a->fConnect);
    key(Qt::Key_X, QStringLiteral("x"));
    ASSERT_EQ(ownRow().left(1), QStringLiteral("X"));
    EXPECT_FALSE(a->ownRowUnsaved());
    w()->PushQuit->click();
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_EQ(a->endRuns, 1);
}

}  // namespace
