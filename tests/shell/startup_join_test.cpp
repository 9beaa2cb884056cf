#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/errors.h"
#include "grid/biddinggrid.h"
#include "platform/platform.h"
#include "shell/prefsformat.h"
#include "shell/startup_support.h"
#include "support/testdb.h"

using namespace startuptest;

namespace {

class StartJoin : public ::testing::Test {
protected:
    void SetUp() override { resetStart(); }
    void TearDown() override { resetStart(); }

    // What the end of the data load does in demonstration mode: the flag, then the join.
    static void loadEnds() {
        App* a = app();
        a->fConnect = false;
        a->userid = "LV";
        a->fOpenDone = true;
        a->App10Start();
    }
};

TEST_F(StartJoin, LoadEndsBeforeTheSplash) {
    App* a = app();
    a->PrefsRead();
    a->App03Intro();
    WindowIntro* splash = a->existingWindowIntro();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    loadEnds();
    // Waiting for the splash: nothing is built, the menus stay hidden.
    EXPECT_EQ(a->joinRuns, 0);
    EXPECT_EQ(a->mainWindowBuilds, 0);
    EXPECT_FALSE(a->existingWindowMain());
    EXPECT_EQ(visibleBarMenus(), 0);

    splash->TimerIntroAction();
    EXPECT_TRUE(a->fIntroDone);
    EXPECT_EQ(a->joinRuns, 1);
    EXPECT_EQ(a->mainWindowBuilds, 1);
    ASSERT_TRUE(a->existingWindowMain());
    EXPECT_EQ(a->existingWindowMain()->windowTitle(), "Zorvix");
    EXPECT_TRUE(a->wMain);
    EXPECT_EQ(visibleBarMenus(), barMenus().size());
    EXPECT_TRUE(waitFor([a] { return !a->existingWindowIntro(); }));  // the splash closed itself

    // A further call of the join builds nothing more.
    WindowMain* first = a->existingWindowMain();
    a->App10Start();
    EXPECT_EQ(a->mainWindowBuilds, 1);
    EXPECT_EQ(a->existingWindowMain(), first);
}

TEST_F(StartJoin, SplashEndsBeforeTheLoad) {
    App* a = app();
    a->PrefsRead();
    a->App03Intro();
    a->existingWindowIntro()->TimerIntroAction();
    EXPECT_TRUE(a->fIntroDone);
    EXPECT_EQ(a->mainWindowBuilds, 0);
    EXPECT_FALSE(a->existingWindowMain());
    EXPECT_EQ(visibleBarMenus(), 0);
    EXPECT_TRUE(waitFor([a] { return !a->existingWindowIntro(); }));
    EXPECT_FALSE(a->existingWindowMain());  // closing the splash does not quit nor build anything

    loadEnds();
    EXPECT_EQ(a->joinRuns, 1);
    EXPECT_EQ(a->mainWindowBuilds, 1);
    ASSERT_TRUE(a->existingWindowMain());
    EXPECT_EQ(a->existingWindowMain()->windowTitle(), "Zorvix");
    EXPECT_EQ(a->userid, "LV");  // demonstration mode keeps the demonstration operator
    a->App10Start();
    EXPECT_EQ(a->mainWindowBuilds, 1);
}

TEST_F(StartJoin, SplashClosedEarlyStillEndsTheSplashTime) {
    App* a = app();
    a->pDebug = true;
    a->App03Intro();
    ASSERT_TRUE(a->existingWindowIntro());
    a->existingWindowIntro()->close();  // e.g. by the window manager
    loadEnds();
    ASSERT_TRUE(waitFor([a] { return a->fIntroDone; }));
    EXPECT_EQ(a->mainWindowBuilds, 1);
    EXPECT_TRUE(!a->existingWindowIntro() || !a->existingWindowIntro()->isVisible());
}

TEST_F(StartJoin, SplashTimeFollowsTheDebugMode) {
    for (const bool debug : {false, true}) {
        resetStart();
        App* a = app();
        a->pDebug = debug;
        a->App03Intro();
        WindowIntro* splash = a->existingWindowIntro();
        ASSERT_TRUE(splash);
        EXPECT_EQ(splash->TimerIntro->interval(), debug ? 500 : 3000);
        EXPECT_TRUE(splash->TimerIntro->isSingleShot());
        EXPECT_TRUE(splash->TimerIntro->isActive());
        EXPECT_EQ(splash->LabelVersion->text().endsWith(" DEBUG"), debug);
    }
}

TEST_F(StartJoin, SplashWindow) {
    App* a = app();
    a->App03Intro();
    WindowIntro* w = a->existingWindowIntro();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->size(), QSize(350, 250));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->LabelTitle->text(), "Zorvix");
    EXPECT_EQ(w->LabelTitle->pos(), QPoint(20, 12));
    EXPECT_EQ(w->LabelVersion->text(), "Version " + App::versionText());
    EXPECT_EQ(w->LabelSlogan->text(), "Das Tool des Planetariums-Operators um den montlichen Einsatz einzugeben.");
    EXPECT_EQ(w->LabelSlogan->geometry(), QRect(164, 90, 186, 106));
    EXPECT_TRUE(w->LabelSlogan->wordWrap());
    EXPECT_EQ(w->LabelC->text(), QString(QChar(0x00A9)));
    EXPECT_EQ(w->LabelCopyright->text(), App::noticeText());
    EXPECT_EQ(w->LabelCopyright->geometry(), QRect(20, 230, 310, 14));
    // The circled C stands right after the product name, never over it.
    const int nameEnd = w->LabelTitle->x() + w->LabelTitle->fontMetrics().horizontalAdvance("Zorvix");
    EXPECT_GE(w->LabelC->x() + 3, nameEnd - 3);
    // Centred: horizontally on the full width, vertically on the available height.
    const QRect full = platform::mainScreenGeometry();
    const QRect avail = platform::mainScreenAvailable();
    EXPECT_EQ(w->x(), full.x() + (full.width() - 350) / 2);
    EXPECT_EQ(w->y(), avail.y() + (avail.height() - 250) / 2);
    // The projector picture comes from the resources.
    EXPECT_FALSE(WindowIntro::projector().isNull());
    EXPECT_FALSE(QPixmap(":/images/ZorviProjector.png").isNull());
    const QImage shot = w->grab().toImage();
    EXPECT_NE(shot.pixelColor(300, 20), QColor(Qt::black));  // the backdrop is drawn, not just black
}

TEST_F(StartJoin, VersionLineOfTheSplash) {
    struct Case {
        qint64 stage;
        bool debug;
        const char* line;
    } cases[] = {{3, false, "Version 2023.1.0"},
                 {2, false, "Version 2023.1.0 (Beta)"},
                 {3, true, "Version 2023.1.0 DEBUG"},
                 {2, true, "Version 2023.1.0 (Beta) DEBUG"}};
    for (const auto& c : cases) EXPECT_EQ(WindowIntro::versionLine("2023.1.0", c.stage, c.debug), c.line);
}

TEST_F(StartJoin, VersionDataOfTheBuild) {
    const QString v = App::versionText();
    EXPECT_EQ(v, "2023.1.0");
    EXPECT_EQ(v.left(4).toInt(), 2023);              // the year in characters 1 to 4
    EXPECT_EQ(prefsformat::number(v.mid(5, 2)), 1);  // the release in characters 6 and 7 ("1.")
    EXPECT_EQ(App::stageCode(), 3);
    EXPECT_FALSE(App::noticeText().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationVersion(), v);
}

// The whole open event, in administrator mode with debug mode restored, against a test database.
TEST_F(StartJoin, OpenEventInDebugMode) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    Config cfg = t.config();
    cfg.operatorId = "AB";
    writeConfig(true, cfg);
    writePrefs("Zorvix Prefs\nDebug mode: True\nVisits: 3\n/*\n");
    App* a = app();
    a->App00Init();
    EXPECT_NE(a->qtTranslator, nullptr) << "Qt's own texts in German";
    EXPECT_TRUE(a->fAdmin);
    EXPECT_TRUE(a->pDebug);
    EXPECT_EQ(a->pVisits, 4);
    WindowIntro* splash = a->existingWindowIntro();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->TimerIntro->interval(), 500);
    EXPECT_TRUE(splash->LabelVersion->text().endsWith(" DEBUG"));
    EXPECT_TRUE(a->fOpenDone);
    EXPECT_EQ(a->mainWindowBuilds, 0);
    // The splash timer ends the waiting.
    ASSERT_TRUE(waitFor([a] { return a->mainWindowBuilds > 0; }));
    EXPECT_EQ(a->mainWindowBuilds, 1);
    EXPECT_TRUE(a->existingWindowMain());
    if (a->fConnect) {
        EXPECT_EQ(a->userid, "AB");
    }
    // Reading the file wrote nothing: the start is counted only when the program quits.
    EXPECT_TRUE(prefsText().contains("Visits: 3"));
}

// Qt's own buttons speak German once the start-up has installed Qt's German catalogue (the open event does
// it first): the questions' "Ja" and "Nein", a message's "OK", a dialog's "Abbrechen", the print dialog's
// "Drucken".
TEST_F(StartJoin, QtsOwnButtonsSpeakGermanAfterTheStart) {
    const auto caption = [](QAbstractButton* b) { return b ? b->text().remove(QLatin1Char('&')) : QString("(none)"); };
    QMessageBox english(QMessageBox::Question, "Zorvix", "?", QMessageBox::Yes | QMessageBox::No);
    ASSERT_EQ(caption(english.button(QMessageBox::Yes)), "Yes") << "Qt speaks English before the start";

    App* a = app();
    ASSERT_TRUE(a->installQtTranslations()) << "Qt's German catalogue (Debian qt6-translations-l10n) is missing";
    QTranslator* installed = a->qtTranslator;
    EXPECT_TRUE(a->installQtTranslations());
    EXPECT_EQ(a->qtTranslator, installed) << "installed once";

    QMessageBox question(QMessageBox::Question, "Zorvix", "?", QMessageBox::Yes | QMessageBox::No);
    QMessageBox message(QMessageBox::NoIcon, "Zorvix", "!", QMessageBox::Ok);
    QDialogButtonBox dialog(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const struct {
        QAbstractButton* button;
        QString german;
    } cases[] = {
        {question.button(QMessageBox::Yes), "Ja"},
        {question.button(QMessageBox::No), "Nein"},
        {message.button(QMessageBox::Ok), "OK"},
        {dialog.button(QDialogButtonBox::Cancel), "Abbrechen"},
    };
    for (const auto& c : cases) EXPECT_EQ(caption(c.button), c.german);
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "&Print").remove(QLatin1Char('&')), "Drucken");
}

// userid and fPlanner at the join, connected to a database.
TEST_F(StartJoin, CurrentOperatorIsSettledFromTheConfiguration) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    struct Case {
        const char* id;
        bool planner;
        const char* expected;
    } cases[] = {{"AB", true, "AB"}, {"", false, ""}, {"cd", false, "cd"}};
    for (const auto& c : cases) {
        resetStart();
        App* a = app();
        Config cfg = t.config();
        cfg.operatorId = c.id;
        cfg.planner = c.planner;
        a->config = cfg;
        ASSERT_TRUE(a->zorviDB.connect(t.settings()));
        a->fConnect = true;
        a->userid = "ZZ";  // what the load left behind must not become the user's ID
        a->fIntroDone = true;
        a->fOpenDone = true;
        a->App10Start();
        EXPECT_EQ(a->userid, c.expected);
        EXPECT_EQ(a->fPlanner, c.planner);
        EXPECT_EQ(a->mainWindowBuilds, 1);
    }
}

TEST_F(StartJoin, TheDemonstrationModeHasNoPlannerRight) {
    App* a = app();
    a->config.planner = true;
    a->fIntroDone = true;
    loadEnds();
    EXPECT_FALSE(a->fPlanner);
    WindowMain* w = a->existingWindowMain();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->PushPlanner->isEnabled()) << "Planung stays disabled without a database";
}

// The configured operator ID names the stored record as the server compares IDs, or without regard to case also on a
// database whose collation tells case apart; the run then uses the record's spelling: the grid shows his row as his
// own, and a save writes that row, never a second one under the configured spelling. An ID that the database's
// character set cannot hold names no record and no row: a plain message names the key, and the run has no own row.
TEST_F(StartJoin, TheConfiguredIdIsUsedInTheSpellingOfItsStoredRecord) {
    REQUIRE_TEST_DB();
    const struct {
        const char* collation;
        QString stored;
        QString configured;
        bool named;  // the configured ID names the stored record
    } cases[] = {
        {"utf8mb4_bin", "BE", "be", true},
        {"utf8mb4_general_ci", QString::fromUtf8("ÉM"), "em", true},
        {"latin1_swedish_ci", "EM", QString::fromUtf8("ém"), true},
        {"latin1_swedish_ci", "EM", QString::fromUtf8("𠮷M"), false},
    };
    const QString remembered = app()->pYearMt;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.collation) + " " + c.configured.toStdString());
        resetStart();
        resetScriptedSeams();
        scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));
        TestDatabase t;
        t.exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t.name(), c.collation));
        t.createPlanningTables();
        t.insertOperator("AA", "Anna A", "", "S0A1W5I1E1L1");
        t.insertOperator(c.stored, "Bert E", "", "S0A1W5I1E1L1");
        t.insertPeriod("202402", "N");
        t.insertBidding("202402", "AA", "");
        t.insertBidding("202402", c.stored, "");
        App* a = app();
        Config cfg = t.config();
        cfg.operatorId = c.configured;
        a->config = cfg;
        a->pYearMt = "202402";
        a->fIntroDone = true;
        EXPECT_NO_THROW(a->TablesOpen());
        ASSERT_TRUE(a->fConnect);
        ASSERT_EQ(a->mainWindowBuilds, 1);
        ASSERT_EQ(a->ymt, "202402");
        if (!c.named) {
            EXPECT_EQ(a->userid, "");
            EXPECT_EQ(a->userrow, 0);
            EXPECT_EQ(scripted().messages,
                      QStringList{"Die Operator-ID '" + c.configured +
                                  "' hat ein Zeichen, das die Datenbank nicht speichern kann: Zorvix zeigt dir deshalb "
                                  "keine eigene Zeile.\nBitte operator/id in der Zorvix Konfiguration prüfen."});
            continue;
        }
        EXPECT_EQ(a->userid, c.stored);
        WindowMain* w = a->existingWindowMain();
        ASSERT_TRUE(w);
        ASSERT_EQ(a->userrow, 3) << "his row is the own one";
        w->ListBidding->setCell(3, 1, "W");
        w->ownRowEdited = true;
        resetScriptedSeams();
        EXPECT_TRUE(a->App30Save());
        EXPECT_EQ(t.scalar("SELECT COUNT(*) AS v FROM ZorviScheduleTable"), "2");
        EXPECT_EQ(t.scalar(QStringLiteral("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE BINARY ZorviID = %1")
                               .arg(t.db().quote(c.stored)))
                      .left(1),
                  "W");
    }
    resetStart();
    app()->pYearMt = remembered;
}

TEST_F(StartJoin, AFatalStartWritesNoPreferencesFile) {
    REQUIRE_TEST_DB();
    TestDatabase t;  // no planning tables: building the main window fails
    const QByteArray before = "Zorvix Prefs\nVisits: 5\nPanel: 2\n/*\n";
    writePrefs(before);
    App* a = app();
    a->PrefsRead();
    a->config = t.config();
    ASSERT_TRUE(a->zorviDB.connect(t.settings()));
    a->fConnect = true;
    a->fIntroDone = true;
    a->fOpenDone = true;
    EXPECT_THROW(a->App10Start(), FatalExit);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_TRUE(scripted().messages.last().contains("!\n"));
    EXPECT_EQ(prefsText(), before);
    EXPECT_EQ(a->endRuns, 0);
    EXPECT_TRUE(a->zorviDB.isOpen());  // no quit step ran
}

}  // namespace
