// The usage log and the version check against the maker's tables on the test server.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/app.h"
#include "core/errors.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"

namespace {

const QString downloadPage = QStringLiteral("https://example.org/zorvix/download");
// How long a test waits for a pass of the log thread: only a pass that never ends takes that long, however busy
// the machine.
constexpr int kPassLimitMs = 120000;

class UsageLog : public ::testing::Test {
public:
    void SetUp() override {
        REQUIRE_TEST_DB();
        resetScriptedSeams();
        a = app();
        a->App02Definitions();
        a->config = t.config();
        a->itsite = downloadPage;
        a->setLogOK(QString());
        a->setLogProgVers(QString());
        a->pDebug = false;
        a->pUpgrade = true;
        a->pLast = QStringLiteral("5.3.2023,14:07");
        a->fNewVers = false;
        a->logpln = false;
        a->userid = QStringLiteral("AB");
        a->ymt = QStringLiteral("202305");
        a->logDB.close();
        delete a->logTimer;
        a->logTimer = nullptr;
        scripted().clock = QDateTime(QDate(2023, 5, 14), QTime(9, 8, 7));
    }

    void TearDown() override {
        if (!a) return;
        EXPECT_TRUE(a->waitForLogPass(kPassLimitMs));
        a->logDB.close();
        delete a->logTimer;
        a->logTimer = nullptr;
        a->pDebug = false;
        a->App02Definitions();
    }

    // One pass of the log thread, waited for.
    void pass() {
        a->ThreadLogRun();
        ASSERT_TRUE(a->waitForLogPass(kPassLimitMs));
    }

    // The start counter of the table's one row.
    QString hits() { return t.scalar("SELECT ProgHits AS v FROM ProgTable"); }
    qint64 records() { return t.scalar("SELECT COUNT(*) AS v FROM LogTable").toLongLong(); }

    void unreachable() { a->config.port = 1; }

    App* a = nullptr;
    TestDatabase t;
};

// Stands in for the main window: a window with a label named LabelVersion.
struct MainWindowStandIn {
    MainWindowStandIn() : window(std::make_unique<QWidget>()), label(new QLabel("2023.1.0", window.get())) {
        label->setObjectName("LabelVersion");
        previous = app()->mainWin_;
        app()->mainWin_ = window.get();
    }
    ~MainWindowStandIn() { app()->mainWin_ = previous; }
    QColor colour() const { return label->palette().color(QPalette::WindowText); }

    std::unique_ptr<QWidget> window;
    QLabel* label;
    QPointer<QWidget> previous;
};

TEST_F(UsageLog, StartPassCountsTheStartAndReadsTheNewestVersion) {
    t.createMakerTables("2023.02", 41);
    pass();
    EXPECT_EQ(a->logOKValue(), "Y");
    EXPECT_EQ(a->logProgVersValue(), "2023.02");
    EXPECT_EQ(hits(), "42");
    EXPECT_TRUE(a->logDB.isOpen());
    EXPECT_TRUE(scripted().messages.isEmpty());
    // Another copy starting later counts on top of this one.
    a->setLogOK(QString());
    pass();
    EXPECT_EQ(hits(), "43");
}

// Every way of having no usage log: logOK ends at "X" without a message, nothing is counted, the timer gives
// up without a check, and the pass at quit writes no record.
TEST_F(UsageLog, NoLogWithoutAMessage) {
    const struct {
        const char* name;
        std::function<void(UsageLog&)> arrange;
        bool tablesExist;
    } cases[] = {
        {"debug mode",
         [](UsageLog& f) {
             f.t.createMakerTables("2023.02", 41);
             f.a->pDebug = true;
         },
         true},
        {"server unreachable",
         [](UsageLog& f) {
             f.t.createMakerTables("2023.02", 41);
             f.unreachable();
         },
         true},
        {"a configured port beyond 65535, which the client would take round to the server's",
         [](UsageLog& f) {
             f.t.createMakerTables("2023.02", 41);
             f.a->config.port += 65536;
         },
         true},
        {"no row for the program",
         [](UsageLog& f) {
             f.t.createMakerTables("2023.02", 41);
             f.t.exec("DELETE FROM ProgTable");
             f.t.exec("INSERT INTO ProgTable VALUES ('Zorvox', '2023.02', '41')");
         },
         true},
        {"no maker's tables", [](UsageLog&) {}, false},
        {"no program table",
         [](UsageLog& f) {
             f.t.exec("CREATE TABLE LogTable (LogProg TEXT, LogUser TEXT, LogOS TEXT, LogDateTime TEXT, LogData TEXT)");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(*this);
        a->fNewVers = true;  // a check would reset it
        MainWindowStandIn main;
        const QColor before = main.colour();
        ASSERT_NO_THROW(pass());
        EXPECT_EQ(a->logOKValue(), "X");
        EXPECT_FALSE(a->logDB.isOpen());
        if (c.tablesExist) {
            EXPECT_EQ(hits(), "41");
        }
        a->startTimerLog();
        if (a->pDebug) {
            EXPECT_EQ(a->logTimer, nullptr);
        } else {
            ASSERT_NE(a->logTimer, nullptr);
            a->TimerLog_Action();
            EXPECT_FALSE(a->logTimer->isActive());
        }
        EXPECT_TRUE(a->fNewVers);
        EXPECT_EQ(main.colour(), before);
        ASSERT_NO_THROW(pass());  // the pass at quit
        if (c.tablesExist) {
            EXPECT_EQ(records(), 0);
        }
        EXPECT_TRUE(scripted().messages.isEmpty());
        EXPECT_TRUE(scripted().questions.isEmpty());
        TearDown();
        t.exec("DROP TABLE IF EXISTS ProgTable");
        t.exec("DROP TABLE IF EXISTS LogTable");
    }
}

TEST_F(UsageLog, UsageRecordOfTheRun) {
    const struct {
        bool planned;
        const char* account;
        const char* data;
    } cases[] = {
        {true, "lena", "AB 202305 P."}, {false, "O'Brien", "AB 202305."},  // an apostrophe is stored as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        SetUp();
        t.createMakerTables("2023.01", 0);
        a->osUser = QString::fromUtf8(c.account);
        pass();
        ASSERT_EQ(a->logOKValue(), "Y");
        a->logpln = c.planned;
        scripted().clock = QDateTime(QDate(2023, 5, 31), QTime(17, 4, 3));
        pass();  // the pass at quit
        RecordSet rs = t.db().select("SELECT * FROM LogTable");
        ASSERT_EQ(rs.rowCount(), 1);
        EXPECT_EQ(rs.field("LogProg"), "Zorvix" + QCoreApplication::applicationVersion());
        EXPECT_EQ(rs.field("LogUser"), QString::fromUtf8(c.account));
        EXPECT_EQ(rs.field("LogOS"), a->osName);
        EXPECT_EQ(rs.field("LogDateTime"), "2023-05-31 17:04:03");
        EXPECT_EQ(rs.field("LogData"), QString::fromUtf8(c.data));
        EXPECT_FALSE(a->logDB.isOpen());
        EXPECT_EQ(a->logOKValue(), "Y");
        EXPECT_TRUE(scripted().messages.isEmpty());
        TearDown();
        t.exec("DROP TABLE ProgTable");
        t.exec("DROP TABLE LogTable");
    }
}

TEST_F(UsageLog, ThePassAtQuitIsWaitedFor) {
    t.createMakerTables("2023.01", 0);
    pass();
    ASSERT_EQ(a->logOKValue(), "Y");
    a->ThreadLogRun();  // the pass at quit: the record is written when it returns
    EXPECT_EQ(records(), 1);
    EXPECT_FALSE(a->logDB.isOpen());
}

TEST_F(UsageLog, MissingLogTableLosesOnlyTheRecord) {
    t.exec("CREATE TABLE ProgTable (ProgName TEXT, ProgVers TEXT, ProgHits TEXT)");
    t.exec("INSERT INTO ProgTable VALUES ('Zorvix', '2023.01', '7')");
    pass();
    EXPECT_EQ(a->logOKValue(), "Y");
    EXPECT_EQ(hits(), "8");
    ASSERT_NO_THROW(pass());
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_FALSE(a->logDB.isOpen());
}

// Switching the version check on and off in the preferences runs the log on the user-interface thread.
TEST_F(UsageLog, SwitchingTheCheckOpensAndClosesTheLog) {
    t.createMakerTables("2023.01", 10);
    pass();
    EXPECT_EQ(hits(), "11");
    a->LogOpen();  // switched on: a new connection counts once more
    EXPECT_EQ(a->logOKValue(), "Y");
    EXPECT_EQ(hits(), "12");
    a->LogClose();  // switched off: the record is written now
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(a->logOKValue(), "Y");
    pass();  // the pass at quit writes no second record
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(UsageLog, TimerWaitsForTheStartPassThenChecksOnce) {
    t.createMakerTables("2023.01", 0);
    a->startTimerLog();
    ASSERT_NE(a->logTimer, nullptr);
    EXPECT_TRUE(a->logTimer->isActive());
    EXPECT_EQ(a->logTimer->interval(), 3000);
    EXPECT_FALSE(a->logTimer->isSingleShot());
    a->TimerLog_Action();  // the start pass has not run yet
    EXPECT_TRUE(a->logTimer->isActive());
    pass();
    a->fNewVers = true;
    a->TimerLog_Action();
    EXPECT_FALSE(a->logTimer->isActive());
    EXPECT_FALSE(a->fNewVers);  // the check ran
    // Each build of the main window starts a new timer in place of the old one.
    QPointer<QTimer> old = a->logTimer;
    a->LogVersion();
    EXPECT_NE(a->logTimer, old.data());
    EXPECT_TRUE(a->logTimer->isActive());
}

TEST_F(UsageLog, VersionCheck) {
    const struct {
        const char* progVers;  // null: the server cannot be reached
        bool newer;
    } cases[] = {{"2023.02", true}, {"2023.01", false}, {"2022.12", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progVers ? c.progVers : "unreachable");
        SetUp();
        if (c.progVers)
            t.createMakerTables(c.progVers, 0);
        else
            unreachable();
        MainWindowStandIn main;
        a->fNewVers = !c.newer;
        pass();
        a->startTimerLog();
        a->TimerLog_Action();
        if (!c.progVers) {
            // No newest version read in this run: switching the check on compares with 0.
            EXPECT_TRUE(scripted().messages.isEmpty());
            a->verifyVersion();
        }
        EXPECT_EQ(a->fNewVers, c.newer);
        EXPECT_EQ(main.colour(), c.newer ? a->coldarkred : a->colblack);
        if (c.newer) {
            ASSERT_EQ(scripted().messages.size(), 1);
            EXPECT_EQ(scripted().messages[0], QString::fromUtf8("Eine neue Zorvix Version 2023.02 ist verfügbar!\n"
                                                                "Einfach Menu 'Hilfe / Neue Version...' anwählen um "
                                                                "zur Download-Seite zu gelangen..."));
        } else {
            EXPECT_TRUE(scripted().messages.isEmpty());
        }
        EXPECT_TRUE(scripted().questions.isEmpty());
        TearDown();
        t.exec("DROP TABLE IF EXISTS ProgTable");
        t.exec("DROP TABLE IF EXISTS LogTable");
    }
}

TEST_F(UsageLog, YearlyQuestionWhenTheCheckIsOff) {
    const struct {
        const char* pLast;
        bool answer;
        bool asked;
    } cases[] = {
        {"5.3.2022,14:07", true, true},
        {"5.3.2022,14:07", false, true},
        {"5.3.2023,14:07", true, false},
        {"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pLast);
        SetUp();
        t.createMakerTables("2023.02", 0);
        a->pUpgrade = false;
        a->pLast = QString::fromUtf8(c.pLast);
        scripted().answers = {c.answer};
        pass();
        a->startTimerLog();
        a->TimerLog_Action();
        EXPECT_FALSE(a->logTimer->isActive());  // asks once and stops
        EXPECT_EQ(scripted().questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(scripted().questions[0],
                      QString::fromUtf8("Zorvix wird ständig verbessert.\nLeider hast du die Option gewählt, dass "
                                        "nicht getestet wird ob eine neuere Version verfügbar wäre...\nMöchtest du "
                                        "dies gleich überprüfen?"));
        }
        if (c.asked && c.answer) {
            ASSERT_EQ(scripted().openedUrls.size(), 1);
            EXPECT_EQ(scripted().openedUrls[0], QUrl(downloadPage));
        } else {
            EXPECT_TRUE(scripted().openedUrls.isEmpty());
        }
        EXPECT_FALSE(a->fNewVers);
        EXPECT_TRUE(scripted().messages.isEmpty());
        TearDown();
        t.exec("DROP TABLE ProgTable");
        t.exec("DROP TABLE LogTable");
    }
}

}  // namespace
