#include <gtest/gtest.h>

#include "platform/platform.h"
#include "shell/startup_support.h"

using namespace startuptest;

namespace {

const QDateTime march5(QDate(2023, 3, 5), QTime(9, 7));

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetStart();
        scripted().clock = march5;
    }
    void TearDown() override { resetStart(); }
};

TEST_F(PrefsFile, FirstStartWritesTheDefaultsAtOnce) {
    App* a = app();
    a->PrefsRead();
    EXPECT_EQ(a->pVisits, 0);
    const QList<QByteArray> lines = prefsText().split('\n');
    ASSERT_EQ(lines.size(), 13);  // twelve lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "Zorvix Prefs");
    EXPECT_EQ(lines[1], "------------");
    EXPECT_EQ(lines[2], "Version: " + App::versionText().toUtf8());
    EXPECT_EQ(lines[3], "Visits: 1");
    EXPECT_EQ(lines[4], "Last: 5.3.2023,09:07");
    EXPECT_EQ(lines[5], "Panel: 0");
    EXPECT_EQ(lines[6], "YearMonth: 202303");
    EXPECT_EQ(lines[7], "Sliders: A055E055L055N055W055");
    EXPECT_EQ(lines[8], "Upgrade: True");
    EXPECT_EQ(lines[9], "Debug mode: False");
    EXPECT_TRUE(lines[10].startsWith("Windows: WM"));
    EXPECT_EQ(lines[11], "/*");
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(a->prefsfile.exists());
}

TEST_F(PrefsFile, CounterRisesByTwoPerRunAndStaysWithinARun) {
    App* a = app();
    a->PrefsRead();  // first run: 1 written
    a->PrefsRead();  // second run reads 1 and counts 2
    EXPECT_EQ(a->pVisits, 2);
    a->PrefsWrite();
    a->PrefsWrite();  // several writes of one run store the same count
    EXPECT_TRUE(prefsText().contains("\nVisits: 3\n"));
    a->PrefsRead();
    EXPECT_EQ(a->pVisits, 4);
}

TEST_F(PrefsFile, RoundTripThroughTheApplication) {
    App* a = app();
    writeConfig(true);
    a->App02Definitions();
    ASSERT_TRUE(a->fAdmin);
    a->PrefsRead();
    a->pPanel = 3;
    a->pYearMt = "202407";
    a->pSliderA = 10;
    a->pSliderW = 100;
    a->pUpgrade = false;
    a->pDebug = true;
    a->wmt = 120;
    a->wml = 45;
    a->wmh = 300;
    a->wmw = 400;
    a->wst = 200;
    a->wsl = 60;
    a->wsh = 100;
    a->wsw = 100;
    a->PrefsWrite();
    a->pPanel = 0;
    a->pSliderA = a->pSliderW = 0;
    a->wmt = a->wml = a->wst = a->wsl = 0;
    a->PrefsRead();
    EXPECT_EQ(a->pPanel, 3);
    EXPECT_EQ(a->pYearMt, "202407");
    EXPECT_EQ(a->pSliderA, 10);
    EXPECT_EQ(a->pSliderW, 100);
    EXPECT_FALSE(a->pUpgrade);
    EXPECT_TRUE(a->pDebug);
    EXPECT_EQ(a->pLast, "5.3.2023,09:07");
    EXPECT_EQ(std::tuple(a->wmt, a->wml, a->wst, a->wsl), std::tuple(120, 45, 200, 60));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(PrefsFile, DebugModeIsRestoredOnlyInAdministratorMode) {
    struct Case {
        bool admin;
        const char* value;
        bool debug;
    } cases[] = {{false, "True", false},
                 {true, "True", true},
                 {true, "true", true},
                 {true, "False", false},
                 {false, "False", false}};
    for (const auto& c : cases) {
        resetStart();
        writeConfig(c.admin);
        app()->App02Definitions();
        writePrefs(QByteArray("Zorvix Prefs\nDebug mode: ") + c.value + "\n/*\n");
        app()->PrefsRead();
        EXPECT_EQ(app()->pDebug, c.debug) << c.admin << " " << c.value;
        // What the next write stores follows the restored mode.
        app()->PrefsWrite();
        EXPECT_TRUE(prefsText().contains(c.debug ? "Debug mode: True" : "Debug mode: False"));
    }
}

TEST_F(PrefsFile, IncompleteFileIsDeletedAndTheDefaultsReturn) {
    const QByteArray samples[] = {
        "",
        "Zorvix Prefs\n------------\nVersion: 2022.1.0\nVisits: 7\nLast: 1.1.2022,08:00\nPanel: 4\n"
        "Sliders: A010E010L010N010W010\nUpgrade: False\nWindows: WM02000300\nYearMonth: 202201\n",
    };
    for (const QByteArray& text : samples) {
        resetStart();
        scripted().clock = march5;
        writePrefs(text);
        App* a = app();
        a->pVisits = 0;
        a->pLast.clear();
        a->wml = 0;
        a->PrefsRead();
        EXPECT_FALSE(QFile::exists(prefsPath()));
        ASSERT_EQ(scripted().messages.size(), 1);
        EXPECT_EQ(scripted().messages[0], QString::fromUtf8("Die Präferenzen Datei ist unvollständig oder kaputt!\n"
                                                            "Die Standardwerte werden wieder verwendet..."));
        // The defaults are back ...
        EXPECT_EQ(a->pPanel, 0);
        EXPECT_EQ(a->pSliderA, 55);
        EXPECT_TRUE(a->pUpgrade);
        EXPECT_EQ(a->wmt, 0);
        EXPECT_EQ(a->pYearMt, "202303");
        EXPECT_EQ(a->pVersion, App::versionText());
        // ... but the counter, the time and the left edges keep what the lines before the break set.
        if (!text.isEmpty()) {
            EXPECT_EQ(a->pVisits, 8);
            EXPECT_EQ(a->pLast, "1.1.2022,08:00");
            EXPECT_EQ(a->wml, 300);
        }
        scripted().messages.clear();
    }
}

// A place read from the file is used as it is when the window opens; the file itself gets it back on the
// screen when it is written (WrittenPlacesAreKeptOnTheMainScreen).
TEST_F(PrefsFile, WindowPlacesFromADamagedFile) {
    App* a = app();
    writePrefs("Windows: WM99999999,WP0-200-50\n/*\n");
    a->PrefsRead();
    EXPECT_EQ(a->wmt, 9999);
    QWidget w;
    w.resize(300, 200);
    platform::placeWindow(&w, a->wmt, a->wml, a->wmh, a->wmw);
    const QRect screen = platform::mainScreenGeometry();
    // No part of the window could be seen there: it is centred, and the centred place recorded.
    EXPECT_TRUE(screen.contains(w.geometry()));
    EXPECT_EQ(a->wmt, w.y());
    // A top of 0 or below means: no place remembered; the window is centred.
    QWidget p;
    p.resize(300, 200);
    platform::placeWindow(&p, a->wpt, a->wpl, a->wph, a->wpw);
    EXPECT_TRUE(screen.contains(p.geometry()));
}

// A remembered place is kept while any part of the window's title row (the strip above its content area)
// lies on a screen; otherwise the window opens centred, as without a place.
TEST_F(PrefsFile, APlaceThatHidesTheTitleRowCentresTheWindow) {
    const QRect screen = platform::mainScreenGeometry();
    QWidget reference;
    reference.resize(300, 200);
    qint64 t = 0, l = 0, h = 0, wd = 0;
    platform::placeWindow(&reference, t, l, h, wd);
    const QPoint centred = reference.pos();
    const struct {
        const char* what;
        qint64 top, left;
        QPoint expected;
    } cases[] = {
        {"far beyond the screen (WM30003000)", 3000, 3000, centred},
        {"below the screen", screen.bottom() + 40, 100, centred},
        {"right of the screen", 100, screen.right() + 5, centred},
        {"the title row's lower part at the bottom edge", screen.bottom() + 10, 100, QPoint(100, screen.bottom() + 10)},
        {"only the title row's left end on the screen", 100, screen.right() - 5, QPoint(screen.right() - 5, 100)},
        {"far to the left: held at 0", 100, -5000, QPoint(0, 100)},
        {"a plain place", 120, 45, QPoint(45, 120)},
    };
    for (const auto& c : cases) {
        QWidget w;
        w.resize(300, 200);
        qint64 top = c.top, left = c.left, height = 0, width = 0;
        platform::placeWindow(&w, top, left, height, width);
        EXPECT_EQ(w.pos(), c.expected) << c.what;
        EXPECT_EQ(QPoint(static_cast<int>(left), static_cast<int>(top)), c.expected) << c.what;
    }
}

TEST_F(PrefsFile, WrittenPlacesAreKeptOnTheMainScreen) {
    App* a = app();
    const QRect screen = platform::mainScreenGeometry();
    a->PrefsRead();
    a->wmt = screen.height() + 500;
    a->wml = screen.width() + 500;
    a->wmh = 200;
    a->wmw = 300;
    a->PrefsWrite();
    a->PrefsRead();
    EXPECT_EQ(a->wmt, screen.height() - 200);
    EXPECT_EQ(a->wml, screen.width() - 300);
}

TEST_F(PrefsFile, AFailedWriteIsReportedAndTheProgramGoesOn) {
    App* a = app();
    // A folder in the place of the file: the new file cannot take its place.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    a->PrefsWrite();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0],
              QString::fromUtf8("Die Einstellungen können leider nicht abgespeichert werden..."));
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir());
    QDir(prefsPath()).removeRecursively();
}

TEST_F(PrefsFile, ReplacingTheFileLeavesNoTemporaryFiles) {
    App* a = app();
    a->PrefsRead();
    a->PrefsWrite();
    a->PrefsWrite();
    const QStringList entries = QFileInfo(prefsPath()).dir().entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries.filter("Zorvix Prefs").size(), 1) << entries.join(", ").toStdString();
}

}  // namespace
