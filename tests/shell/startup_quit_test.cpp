/*
 * Tests that every way of quitting the program runs the end steps exactly once and writes the
 * preferences file, that quitting closes the database connection, and what a quit before the
 * preferences are read or during the splash leaves behind. SetUp and TearDown reset the start
 * state, and SetUp installs the quit signal handlers so raised signals reach the app. waitFor and
 * settle then spin the event loop until the end steps have run.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <csignal>

#include "shell/startup_support.h"
#include "support/testdb.h"

using namespace startuptest;

namespace {

class Quit : public ::testing::Test {
protected:
    void SetUp() override {
        resetStart();
        // Must run before any test raises SIGTERM or SIGINT, since the signal's default action
        // would end the test process.
        app()->installQuitSignals();
    }
    void TearDown() override { resetStart(); }

    // A started program in demonstration mode with its main window.
    static void started() {
        App* a = app();
        a->PrefsRead();
        a->userid = "LV";
        a->fIntroDone = true;
        a->fOpenDone = true;
        a->App10Start();
        ASSERT_TRUE(a->existingWindowMain());
    }

    // Lets the event loop take in what is pending, e.g. a signal's wake-up.
    static void settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// Every way of quitting runs the close steps, and runs them once even when a second way follows.
TEST_F(Quit, EveryWayRunsTheCloseStepsOnce) {
    struct Way {
        const char* name;
        std::function<void()> quit;
    };
    const std::vector<Way> ways = {
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"session manager",
         [] {
             QEvent e(QEvent::Quit);
             QCoreApplication::sendEvent(app(), &e);
         }},
        {"button Beenden", [] { app()->existingWindowMain()->PushQuit->click(); }},
        {"closing the main window", [] { app()->existingWindowMain()->close(); }},
        {"platform quit", [] { app()->quitApp(0); }},
    };
    // Six ways give 36 ordered pairs, each way also followed by itself.
    for (const Way& first : ways) {
        for (const Way& second : ways) {
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            resetStart();
            started();
            App* a = app();
            // Removed first so that the existence check proves this quit wrote the file.
            QFile::remove(prefsPath());
            first.quit();
            ASSERT_TRUE(waitFor([a] { return a->endRuns > 0; }));
            EXPECT_TRUE(QFile::exists(prefsPath()));  // the preferences file was written
            const std::string n = second.name;
            // The button and window close need a main window, which the first quit may have
            // removed; the second way is then skipped and the count must still be 1.
            const bool needsWindow = n == "button Beenden" || n == "closing the main window";
            if (!needsWindow || a->existingWindowMain()) second.quit();
            settle();
            EXPECT_EQ(a->endRuns, 1);
        }
    }
}

TEST_F(Quit, PreferencesFileOfTheQuitHasItsTwelveLines) {
    started();
    App* a = app();
    a->pPanel = 2;
    std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([a] { return a->endRuns > 0; }));
    const QList<QByteArray> lines = prefsText().split('\n');
    // Twelve lines each ending in a newline split into 13 pieces, the last one empty.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[3], "Visits: 1");
    EXPECT_EQ(lines[5], "Panel: 2");
    EXPECT_EQ(lines[11], "/*");
    // The next start counts the visit.
    a->PrefsRead();
    // The quit wrote "Visits: 1", and reading counts this start on top of it, giving 2.
    EXPECT_EQ(a->pVisits, 2);
}

TEST_F(Quit, QuitClosesTheDatabaseConnection) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    App* a = app();
    a->PrefsRead();
    ASSERT_TRUE(a->zorviDB.connect(t.settings()));
    a->fConnect = true;
    a->quitApp(0);
    EXPECT_EQ(a->endRuns, 1);
    EXPECT_FALSE(a->zorviDB.isOpen());
    EXPECT_FALSE(a->fConnect);
    EXPECT_TRUE(QFile::exists(prefsPath()));
}

TEST_F(Quit, QuitBeforeThePreferencesAreReadKeepsTheFile) {
    const QByteArray before = "Zorvix Prefs\nVisits: 8\nSliders: A010E020L030N040W050\n/*\n";
    writePrefs(before);
    App* a = app();
    std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([a] { return a->endRuns > 0; }));
    // The preferences were never read, so the quit leaves the file byte for byte as written.
    EXPECT_EQ(prefsText(), before);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Quit, QuitDuringTheSplashBuildsNoMainWindowAfterwards) {
    App* a = app();
    a->PrefsRead();
    a->App03Intro();
    WindowIntro* splash = a->existingWindowIntro();
    ASSERT_TRUE(splash);
    std::raise(SIGTERM);
    ASSERT_TRUE(waitFor([a] { return a->endRuns > 0; }));
    a->fOpenDone = true;
    a->App10Start();
    // Fires the splash's timer step by hand, as it would after the quit; it still must build no
    // main window.
    if (a->existingWindowIntro()) a->existingWindowIntro()->TimerIntroAction();
    EXPECT_EQ(a->mainWindowBuilds, 0);
    EXPECT_FALSE(a->existingWindowMain());
    EXPECT_EQ(a->endRuns, 1);
}

}  // namespace
