// A server that goes away after the start (stopped for an update, or the connection killed while the login cannot
// connect again, as during a restart) ends no window: every action that reads or changes the database gives the
// plain message, the program goes on, and what was typed stays; once the server is back the same action works.
// The App's connection goes to a server of the test's own, with a login the test makes there.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

#include "core/app.h"
#include "core/errors.h"
#include "core/exchange.h"
#include "grid/windowmain.h"
#include "planning/windowoptimizer.h"
#include "prefs/windowprefs.h"
#include "support/ownserver.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"
#include "swaps/windowswitching.h"

namespace {

enum class Away {
    Stopped,      // the server is stopped, and started again
    LoginLocked,  // the App's connection is killed while its login is locked, and the login unlocked again
};

const QString kLogin = QStringLiteral("'zorvixcopy'@'127.0.0.1'");
const QString kPassword = QStringLiteral("copy-of-zorvix");

// The App on the test's own server, with the main window built; the server goes away in one of the two ways.
class AppOnOwnServer : public ::testing::Test {
protected:
    static inline OwnServer* server = nullptr;
    Away away = Away::Stopped;
    App* a = app();
    Database admin;  // the server's administrator, and the other copies
    QTemporaryDir folder;

    static void SetUpTestSuite() {
        if (OwnServer::available()) server = new OwnServer;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server) GTEST_SKIP() << "no mariadbd to start a server of its own";
        // A test that failed while the server was away left it stopped.
        if (!server->isRunning()) server->start();
        ASSERT_TRUE(server->isRunning()) << server->log().toStdString();
        ASSERT_TRUE(admin.connect(server->settings())) << admin.errorMessage().toStdString();
        exec("DROP USER IF EXISTS " + kLogin);
        exec("CREATE USER " + kLogin + " IDENTIFIED BY '" + kPassword + "'");
        exec("GRANT ALL PRIVILEGES ON zorvixown.* TO " + kLogin);
    }

    void TearDown() override {
        closeWindows();
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        a->planYmt.clear();
        a->resetState();
        a->App02Definitions();
        if (server && server->isRunning() && (admin.isOpen() || admin.connect(server->settings())))
            admin.execute("DROP USER IF EXISTS " + kLogin);
    }

    void exec(const QString& sql) {
        ASSERT_TRUE(admin.execute(sql)) << sql.toStdString() << ": " << admin.errorMessage().toStdString();
    }
    QString scalar(const QString& sql) { return admin.select(sql).field(QStringLiteral("v")); }

    static void closeWindows() {
        App* a = app();
        delete a->prefsWin_.data();
        delete a->switchWin_.data();
        delete a->optWin_.data();
        delete a->mainWin_.data();
        a->wMain = a->wPrefs = a->wOpt = a->wSwitch = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tables anew with May 2024: April and May published, June open (a special show on the 12th); the user CC
    // on duty on the 4th of April and the 3rd of May, Anna on the 2nd of April and the 10th of May, Bea on the 5th of
    // May. Bea asks CC to swap her 5th for his 3rd; Anna gives away her 2nd of April. Then the App connected with
    // the test's login, and the main window built on June.
    void freshStart() {
        closeWindows();
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        a->resetState();
        a->App02Definitions();
        a->PrefsDefaults();
        for (const QString& name : exchange::tableNames()) exec("DROP TABLE IF EXISTS " + name);
        for (const QString& sql : exchange::createStatements()) exec(sql);
        const auto duty = [](int days, std::initializer_list<int> on) {
            QString bidding(days, QLatin1Char(' '));
            for (int d : on) bidding[d - 1] = QLatin1Char('1');
            return bidding;
        };
        for (const auto& [id, name, mail] :
             {std::tuple{"AA", "Anna Alt", "anna@alt.ch"}, std::tuple{"BB", "Bea Brun", "bea@brun.ch"},
              std::tuple{"CC", "Carla Conti", "carla@conti.ch"}})
            exec(QStringLiteral("INSERT INTO ZorviOperatorTable VALUES ('%1', '%2', '%3', 'S0A1W5I1E1L1')")
                     .arg(QString::fromLatin1(id), a->setSQLout(QString::fromLatin1(name)),
                          a->setSQLout(QString::fromLatin1(mail))));
        exec("INSERT INTO ZorviPeriodTable VALUES ('202404', 'Y', ''), ('202405', 'Y', ''), ('202406', 'N', '12 ')");
        const auto bidding = [&](const char* month, const char* id, const QString& text) {
            exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('%1', '%2', %3)")
                     .arg(QString::fromLatin1(month), QString::fromLatin1(id), admin.quote(a->setSQLout(text))));
        };
        bidding("202404", "AA", duty(30, {2}));
        bidding("202404", "CC", duty(30, {4}));
        bidding("202405", "AA", duty(31, {10}));
        bidding("202405", "BB", duty(31, {5}));
        bidding("202405", "CC", duty(31, {3}));
        for (const char* id : {"AA", "BB", "CC"}) bidding("202406", id, QString(30, QLatin1Char(' ')));
        exec(
            "INSERT INTO ZorviSwitchingTable VALUES ('BB', 'CC', '202405', '05', '03'), "
            "('AA', '--', '202404', '02', '')");

        scripted().clock = QDateTime(QDate(2024, 5, 14), QTime(10, 0));
        a->userid = QStringLiteral("CC");
        a->pDebug = true;
        a->pYearMt = QStringLiteral("202406");
        ConnectionSettings s = server->settings();
        s.user = QStringLiteral("zorvixcopy");
        s.password = kPassword;
        ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
        a->fConnect = true;
        a->windowMain();
        ASSERT_TRUE(a->App21Popup());
        ASSERT_TRUE(a->App22Listbox());
        ASSERT_EQ(a->ymt, "202406");
        ASSERT_EQ(a->userrow, 5);
    }

    void goAway() {
        if (away == Away::Stopped) {
            ASSERT_TRUE(server->stop());
            admin.close();
            return;
        }
        const QString id = TestDatabase::connectionId(a->zorviDB);
        exec("ALTER USER " + kLogin + " ACCOUNT LOCK");
        exec("KILL " + id);
    }
    void comeBack() {
        if (away == Away::Stopped) {
            ASSERT_TRUE(server->start()) << server->log().toStdString();
            ASSERT_TRUE(admin.connect(server->settings())) << admin.errorMessage().toStdString();
            return;
        }
        exec("ALTER USER " + kLogin + " ACCOUNT UNLOCK");
    }

    // ---- What the windows show ----
    WindowMain* main() { return a->existingWindowMain(); }
    WindowSwitching* swaps() { return a->existingWindowSwitching(); }
    WindowPrefs* prefs() { return a->existingWindowPrefs(); }
    QString ownRow() { return main()->ListBidding->cell(static_cast<int>(a->userrow), 1); }
    static int rowStarting(const QComboBox* p, const QString& tag) {
        for (int i = 0; i < p->count(); ++i)
            if (!tag.isEmpty() && p->itemData(i, Qt::UserRole).toString().startsWith(tag)) return i;
        return -1;
    }
    static QString chosenTag(const QComboBox* p) { return p->currentData(Qt::UserRole).toString(); }
    QString stored(const QString& sql) { return scalar(sql); }
};

class ServerAway : public AppOnOwnServer, public ::testing::WithParamInterface<Away> {
protected:
    void SetUp() override {
        away = GetParam();
        AppOnOwnServer::SetUp();
    }
};

// One action of the user that reads or changes the database.
struct Row {
    const char* what;
    std::function<void()> before;  // brings the windows where the action starts, with the server there
    std::function<void()> act;     // the action
    QString message;               // the plain message while the server is away
    std::function<void()> kept;    // what the windows still show while it is away
    std::function<void()> works;   // what the action did once the server was back
    bool typeWish = true;          // a wish typed in the own row first (not for actions that build the grid anew)
};

TEST_P(ServerAway, NoActionEndsTheProgramAndEachWorksOnceTheServerIsBack) {
    const QString unread = App::unreadableText();
    const QString unsaved = App::disconnectedText();
    const QString exported = folder.filePath(QStringLiteral("Zorvix Data.txt"));
    const auto openSwaps = [&] { a->App60Request(); };
    const auto openConfirm = [&] { a->App70Confirm(); };
    const auto openPrefs = [&] { a->_MenuAppPrefs_Action(); };
    QList<Row> rows = {
        {"Abtauschen", nullptr, openSwaps, unread, [&] { EXPECT_EQ(swaps(), nullptr); },
         [&] {
             ASSERT_NE(swaps(), nullptr);
             EXPECT_EQ(chosenTag(swaps()->PopupReqMonth), "202405");
             EXPECT_GT(swaps()->PopupReqDay->findText("3."), 0);
         }},
        {"Bestätigen", nullptr, openConfirm, unread, [&] { EXPECT_EQ(swaps(), nullptr); },
         [&] {
             ASSERT_NE(swaps(), nullptr);
             EXPECT_EQ(swaps()->PopupConfMonth->count(), 3);
         }},
        {"Abtauschen: a month chosen", openSwaps,
         [&] { swaps()->choose(swaps()->PopupReqMonth, swaps()->PopupReqMonth->findData("202404")); }, unread,
         [&] {
             EXPECT_EQ(chosenTag(swaps()->PopupReqMonth), "202405");
             EXPECT_GT(swaps()->PopupReqDay->findText("3."), 0);
         },
         [&] {
             EXPECT_EQ(chosenTag(swaps()->PopupReqMonth), "202404");
             EXPECT_GT(swaps()->PopupReqDay->findText("4."), 0);
         }},
        {"Abtauschen: the wanted day chosen", openSwaps,
         [&] { swaps()->choose(swaps()->PopupReqDay1, swaps()->PopupReqDay1->findText("10.")); }, unread,
         [&] {
             EXPECT_EQ(swaps()->PopupReqDay->currentText(), "3.");
             EXPECT_EQ(swaps()->PopupReqDay1->currentIndex(), 0);
             EXPECT_FALSE(swaps()->PushReq->isEnabled());
         },
         [&] {
             EXPECT_EQ(swaps()->FieldReqUser1->text(), "Anna Alt");
             EXPECT_TRUE(swaps()->PushReq->isEnabled());
         }},
        {"Bestätigen: a month chosen", openConfirm,
         [&] { swaps()->choose(swaps()->PopupConfMonth, swaps()->PopupConfMonth->findData("202404")); }, unread,
         [&] {
             EXPECT_EQ(chosenTag(swaps()->PopupConfMonth), "202405");
             EXPECT_EQ(swaps()->PopupConfDay->count(), 2);
             EXPECT_EQ(chosenTag(swaps()->PopupConfDay), "BBCC0503");
         },
         [&] {
             EXPECT_EQ(chosenTag(swaps()->PopupConfMonth), "202404");
             EXPECT_EQ(chosenTag(swaps()->PopupConfDay), "AA--02");
         }},
        {"Bestätigen: a request chosen",
         [&] {
             openConfirm();
             swaps()->choose(swaps()->PopupConfDay, 0);
         },
         [&] { swaps()->choose(swaps()->PopupConfDay, 1); }, unread,
         [&] {
             EXPECT_EQ(swaps()->PopupConfDay->currentIndex(), 0);
             EXPECT_FALSE(swaps()->PushConf->isEnabled());
         },
         [&] {
             EXPECT_EQ(swaps()->FieldConfUser1->text(), "Bea Brun");
             EXPECT_TRUE(swaps()->PushConf->isEnabled());
         }},
        {"Einstellungen again (Ctrl+,) with a name typed in the list",
         [&] {
             openPrefs();
             prefs()->ListOps->setCell(0, 1, "Anna Neu");
         },
         openPrefs, unread, [&] { EXPECT_EQ(prefs()->ListOps->cell(0, 1), "Anna Neu"); },
         [&] { EXPECT_EQ(prefs()->ListOps->cell(0, 1), "Anna Alt"); }},
        {"Einstellungen: Abbrechen in the list",
         [&] {
             openPrefs();
             prefs()->ListOps->setCell(0, 1, "Anna Neu");
         },
         [&] { prefs()->PushAbort_Action(); }, unread, [&] { EXPECT_EQ(prefs()->ListOps->cell(0, 1), "Anna Neu"); },
         [&] { EXPECT_EQ(prefs()->ListOps->cell(0, 1), "Anna Alt"); }},
        {"Spezial-Einsätze: a month chosen", openPrefs,
         [&] { prefs()->PopupXMtYear->setCurrentIndex(rowStarting(prefs()->PopupXMtYear, "202407")); }, unread,
         [&] {
             EXPECT_EQ(prefs()->PopupXMtYear->currentIndex(), 0);
             EXPECT_FALSE(prefs()->PopupXDay->isEnabled());
         },
         [&] {
             EXPECT_TRUE(chosenTag(prefs()->PopupXMtYear).startsWith("202407"));
             EXPECT_TRUE(prefs()->PopupXDay->isEnabled());
         }},
        {"Spezial-Einsatz hinzufügen",
         [&] {
             openPrefs();
             ASSERT_TRUE(chosenTag(prefs()->PopupXMtYear).startsWith("202406"));
             prefs()->PopupXDay->setCurrentIndex(prefs()->PopupXDay->findText("5."));
         },
         [&] { prefs()->PushXAdd->click(); }, unsaved,
         [&] {
             EXPECT_EQ(prefs()->PopupXDay->currentText(), "5.");
             EXPECT_TRUE(prefs()->PushXAdd->isEnabled());
         },
         [&] {
             EXPECT_EQ(stored("SELECT ZorviSpecials AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202406'"),
                       "05 12 ");
         },
         false},
        {"Spezial-Einsatz entfernen",
         [&] {
             openPrefs();
             prefs()->PopupXDay->setCurrentIndex(prefs()->PopupXDay->findText("12."));
         },
         [&] { prefs()->PushXRemove->click(); }, unsaved,
         [&] {
             EXPECT_EQ(prefs()->PopupXDay->currentText(), "12.");
             EXPECT_TRUE(prefs()->PushXRemove->isEnabled());
         },
         [&] {
             EXPECT_EQ(stored("SELECT ZorviSpecials AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202406'"), "");
         },
         false},
        {"Abtauschen: the request sent",
         [&] {
             openSwaps();
             swaps()->choose(swaps()->PopupReqDay1, swaps()->PopupReqDay1->findText("10."));
         },
         [&] { swaps()->PushReq->click(); }, unsaved,
         [&] {
             ASSERT_NE(swaps(), nullptr);
             EXPECT_EQ(swaps()->FieldReqUser1->text(), "Anna Alt");
             EXPECT_TRUE(swaps()->PushReq->isEnabled());
         },
         [&] {
             EXPECT_EQ(swaps(), nullptr);
             EXPECT_EQ(stored("SELECT COUNT(*) AS v FROM ZorviSwitchingTable WHERE ZorviID1 = 'CC'"), "1");
         }},
        {"Bestätigen: the answer", openConfirm, [&] { swaps()->PushConf->click(); }, unsaved,
         [&] {
             ASSERT_NE(swaps(), nullptr);
             EXPECT_EQ(chosenTag(swaps()->PopupConfDay), "BBCC0503");
             EXPECT_TRUE(swaps()->PushConf->isEnabled());
         },
         [&] { EXPECT_EQ(stored("SELECT COUNT(*) AS v FROM ZorviSwitchingTable WHERE ZorviID1 = 'BB'"), "0"); }, false},
        {"Planung: publishing the plan",
         [&] {
             a->fPlanner = true;
             a->windowOptimizer()->PushRun->click();
             ASSERT_EQ(a->planYmt, "202406");
         },
         [&] {
             scripted().answers.push_back(true);
             a->existingWindowOptimizer()->PushSave->click();
         },
         unsaved, [&] { EXPECT_TRUE(a->existingWindowOptimizer()->PushSave->isEnabled()); },
         [&] {
             EXPECT_EQ(stored("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202406'"), "Y");
         },
         false},
        {"the main window's month chosen", nullptr,
         [&] { main()->PopupMtYear->setCurrentIndex(rowStarting(main()->PopupMtYear, "202407")); }, unread,
         [&] {
             EXPECT_EQ(a->ymt, "202406");
             EXPECT_TRUE(chosenTag(main()->PopupMtYear).startsWith("202406"));
         },
         [&] { EXPECT_EQ(a->ymt, "202407"); }, false},
        {"Sichern", nullptr, [&] { a->App30Save(); }, unsaved, [&] { EXPECT_TRUE(a->ownRowUnsaved()); },
         [&] {
             EXPECT_EQ(stored("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviYearMonth = '202406' AND "
                              "ZorviID = 'CC'")
                           .left(1),
                       "W");
         }},
        {"Exportieren", nullptr,
         [&] {
             scripted().fileNames.push_back(exported);
             a->_MenuFileExport_Action();
         },
         unread, [&] { EXPECT_FALSE(QFile::exists(exported)); }, [&] { EXPECT_TRUE(QFile::exists(exported)); }},
        // The import first reads the login's rights: not read, nothing is asked and no file dialog opens; read,
        // the question about the typed wish comes next (Abbrechen: no import, the wish stays).
        {"Daten importieren...", nullptr, [&] { a->_MenuFileImport_Action(); }, unread,
         [&] {
             EXPECT_TRUE(scripted().questions.isEmpty());
             EXPECT_TRUE(scripted().dialogs.isEmpty());
         },
         [&] { EXPECT_EQ(scripted().questions.size(), 1); }},
    };
    // "Plan korrigieren": fixing an open month, unfixing a published one.
    for (const auto& [month, unfix, flag] : {std::tuple{"202407", false, "Y"}, std::tuple{"202405", true, "N"}}) {
        const auto popup = [&, unfix] { return unfix ? prefs()->PopupPeriodUnfix : prefs()->PopupPeriodFix; };
        const QString chosen = QString::fromLatin1(month);
        rows << Row{unfix ? "Plan korrigieren: Okay on a published month" : "Plan korrigieren: Okay on an open month",
                    [&, popup, chosen] {
                        openPrefs();
                        popup()->setCurrentIndex(rowStarting(popup(), chosen));
                    },
                    [&] {
                        scripted().answers.push_back(true);
                        prefs()->PushOkay->click();
                    },
                    unsaved,
                    [&, popup, chosen] {
                        EXPECT_TRUE(chosenTag(popup()).startsWith(chosen));
                        EXPECT_TRUE(prefs()->PushOkay->isEnabled());
                    },
                    [&, chosen, flag = QString::fromLatin1(flag)] {
                        EXPECT_EQ(stored("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '" +
                                         chosen + "'"),
                                  flag);
                    },
                    false};
    }
    // The preferences open on the page last chosen, each with the same reads, from the menu and from the main
    // window's button.
    const auto prefsRow = [&](const char* what, int page, const std::function<void()>& open) {
        return Row{what,
                   [&, page] { a->pPanel = page; },
                   open,
                   unread,
                   [&] { EXPECT_EQ(prefs(), nullptr); },
                   [&, page] {
                       ASSERT_NE(prefs(), nullptr);
                       EXPECT_EQ(prefs()->PanelPrefs->currentIndex(), page);
                       EXPECT_EQ(prefs()->ListOps->rowCount(), 3);
                   }};
    };
    for (int page = 0; page <= 4; ++page) rows << prefsRow("Einstellungen", page, openPrefs);
    rows << prefsRow("the main window's button Präferenzen", 1, [&] { main()->PushPrefs->click(); });

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(freshStart());
        if (row.before) row.before();
        if (row.typeWish) {
            main()->ListBidding->setCell(static_cast<int>(a->userrow), 1, QStringLiteral("W"));
            main()->ownRowEdited = true;
        }
        resetScriptedSeams();
        scripted().clock = QDateTime(QDate(2024, 5, 14), QTime(10, 0));
        ASSERT_NO_FATAL_FAILURE(goAway());
        EXPECT_NO_THROW(row.act());
        EXPECT_EQ(scripted().messages, QStringList{row.message});
        row.kept();
        if (row.typeWish) {
            EXPECT_EQ(ownRow(), "W");
            EXPECT_TRUE(a->ownRowUnsaved());
        }

        ASSERT_NO_FATAL_FAILURE(comeBack());
        resetScriptedSeams();
        scripted().clock = QDateTime(QDate(2024, 5, 14), QTime(10, 0));
        EXPECT_NO_THROW(row.act());
        EXPECT_FALSE(scripted().messages.contains(row.message)) << scripted().messages.join('|').toStdString();
        row.works();
        if (row.typeWish) {
            EXPECT_EQ(ownRow(), "W");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Away, ServerAway, ::testing::Values(Away::Stopped, Away::LoginLocked),
                         [](const ::testing::TestParamInfo<Away>& info) {
                             return info.param == Away::Stopped ? "ServerStopped" : "ConnectionKilledLoginLocked";
                         });

// A publish is refused because a wish changed since the run; while that message is open the server stops, so the
// rebuild after it cannot read. The month pop-up keeps its months and the month it named; once the server is back
// a load and a save use that month, and nothing is stored under a month that does not exist.
TEST_F(AppOnOwnServer, AFailedRebuildAfterARefusedPublishKeepsTheMonthPopup) {
    ASSERT_NO_FATAL_FAILURE(freshStart());
    a->fPlanner = true;
    const int listed = main()->PopupMtYear->count();
    ASSERT_GT(listed, 3);
    WindowOptimizer* o = a->windowOptimizer();
    o->PushRun->click();
    ASSERT_EQ(a->planYmt, "202406");
    exec("UPDATE ZorviScheduleTable SET ZorviBidding = 'X' WHERE ZorviID = 'AA' AND ZorviYearMonth = '202406'");
    bool stopped = false;
    scripted().onMessage = [&](const QString& text) {
        if (stopped || !text.startsWith("Since the plan was computed")) return;
        stopped = true;
        goAway();
    };
    scripted().answers.push_back(true);
    EXPECT_NO_THROW(o->PushSave->click());
    scripted().onMessage = nullptr;
    ASSERT_TRUE(stopped);
    ASSERT_EQ(scripted().messages.size(), 2);
    EXPECT_TRUE(scripted().messages[0].startsWith("Since the plan was computed, these changed: Anna Alt."));
    EXPECT_EQ(scripted().messages[1], App::unreadableText());
    EXPECT_EQ(main()->PopupMtYear->count(), listed);
    EXPECT_TRUE(chosenTag(main()->PopupMtYear).startsWith("202406"));

    ASSERT_NO_FATAL_FAILURE(comeBack());
    resetScriptedSeams();
    EXPECT_TRUE(a->App22Listbox());
    EXPECT_EQ(a->ymt, "202406");
    EXPECT_EQ(main()->ListBidding->cell(1, 1), "X");
    main()->ListBidding->setCell(static_cast<int>(a->userrow), 1, QStringLiteral("W"));
    main()->ownRowEdited = true;
    EXPECT_TRUE(a->App30Save());
    EXPECT_EQ(scripted().messages, QStringList{QString::fromUtf8("Dein Juni 2024 wurde abgespeichert.\nMögen dann alle "
                                                                 "GPs gut laufen...")});
    EXPECT_EQ(stored("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviYearMonth = '202406' AND ZorviID = "
                     "'CC'")
                  .left(1),
              "W");
    EXPECT_EQ(stored("SELECT COUNT(*) AS v FROM ZorviScheduleTable WHERE ZorviYearMonth NOT LIKE '20240_'"), "0");
}

// A pop-up that names no month (nothing was ever listed) makes neither a load nor a save use an empty month: a load
// reads the months again and loads the month they name; a save uses the month shown, and without one the user is
// told that none is chosen.
TEST_F(AppOnOwnServer, NoLoadOrSaveRunsWithoutARealMonth) {
    ASSERT_NO_FATAL_FAILURE(freshStart());
    main()->PopupMtYear->clear();
    EXPECT_TRUE(a->App22Listbox());
    EXPECT_EQ(a->ymt, "202406");
    EXPECT_GE(main()->rowOfMonth("202406"), 0);
    main()->ListBidding->setCell(static_cast<int>(a->userrow), 1, QStringLiteral("W"));
    main()->ownRowEdited = true;
    main()->PopupMtYear->clear();
    EXPECT_TRUE(a->App30Save());
    EXPECT_EQ(stored("SELECT COUNT(*) AS v FROM ZorviScheduleTable WHERE ZorviYearMonth NOT LIKE '20240_'"), "0");

    a->ymt.clear();
    resetScriptedSeams();
    EXPECT_FALSE(a->App30Save());
    EXPECT_EQ(scripted().messages, QStringList{App::noMonthText()});
    EXPECT_TRUE(a->App22Listbox());
    EXPECT_EQ(a->ymt, "202406");
    EXPECT_EQ(scripted().messages, QStringList{App::noMonthText()});
    EXPECT_EQ(stored("SELECT COUNT(*) AS v FROM ZorviScheduleTable WHERE ZorviYearMonth NOT LIKE '20240_'"), "0");
}

}  // namespace
