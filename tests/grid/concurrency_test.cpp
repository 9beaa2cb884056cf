// Many copies on one server: a second connection (or other processes) plays the other copies of the program.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "gridtest.h"
#include "support/stallproxy.h"

namespace {

class Concurrency : public GridTest {
protected:
    static QString connectionId(Database& db) { return TestDatabase::connectionId(db); }
    static bool waitsForALock(const QString& id) { return TestDatabase::waitsForALock(id); }

    // The planner's summary line of each grid operator: "User k (ID) wanted ...".
    QStringList wantedLines() {
        a->pDebug = true;
        a->App40Planning();
        a->pDebug = false;
        QStringList lines;
        for (const QString& line : a->optLines)
            if (line.startsWith(QLatin1String("User "))) lines << line.section(QStringLiteral(" days and"), 0, 0);
        return lines;
    }

    // February 2024 with Bea and Chris (the user, row 3), who has typed "X" and "W" on the first two days.
    void typeWishes() {
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addPeriod("202402", "N");
        build();
        if (a->userrow != 3) return;
        grid()->setCell(3, 1, QStringLiteral("X"));
        grid()->setCell(3, 2, QStringLiteral("W"));
    }
};

// Another copy publishes the month while this one saves it: the save waits for the publishing transaction,
// then finds the month published, stores nothing and says so.
TEST_F(Concurrency, ASaveBlockedBehindAPublishOfTheMonthStoresNothingAndSaysSo) {
    CONNECT_OR_SKIP();
    typeWishes();
    ASSERT_EQ(a->userrow, 3);

    const QString marks = QStringLiteral("1A") + QString(27, QLatin1Char(' '));
    Database& other = t->db();
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    other.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402' FOR UPDATE"));
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = ") + other.quote(marks) +
                              QStringLiteral(" WHERE ZorviID = 'CC' AND ZorviYearMonth = '202402'")));
    ASSERT_TRUE(other.execute(
        QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'")));

    // The other copy commits once this one's save waits for it (with a lock wait that lasts until then).
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString saver = connectionId(a->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::thread publisher([&] {
        sawTheWait = waitsForALock(saver);
        other.execute(QStringLiteral("COMMIT"));
    });
    a->App30Save();
    publisher.join();

    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(storedBidding("202402", "CC"), marks);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_EQ(scripted().messages.first(), QStringLiteral("Der Februar 2024 wurde inzwischen publiziert.\nDeine "
                                                          "Eingaben wurden deshalb nicht abgespeichert..."));
    for (const QString& m : scripted().messages) EXPECT_FALSE(m.contains(QStringLiteral("abgespeichert.\n")));
    EXPECT_FALSE(a->fBidding);  // the grid shows the published month
}

// Another copy's registry deletes the user's operator record (and his rows) while this one saves: the save waits
// for the delete, then finds his record gone, stores nothing (no row inserted anew for him) and says whose.
TEST_F(Concurrency, ASaveBlockedBehindTheDeleteOfTheOwnOperatorStoresNothingAndSaysSo) {
    CONNECT_OR_SKIP();
    typeWishes();
    ASSERT_EQ(a->userrow, 3);
    Database& other = t->db();
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'")));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC'")));

    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString saver = connectionId(a->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::thread registry([&] {
        sawTheWait = waitsForALock(saver);
        other.execute(QStringLiteral("COMMIT"));
    });
    EXPECT_FALSE(a->App30Save());
    registry.join();

    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("Du bist als Operator 'CC' (Chris) nicht mehr im Einsatzplan.\nDeine "
                                            "Eingaben für den Februar 2024 wurden deshalb nicht abgespeichert...")});
    EXPECT_EQ(count(QStringLiteral("ZorviScheduleTable WHERE ZorviID = 'CC'")), 0);
    EXPECT_EQ(grid()->cell(3, 1), QStringLiteral("X"));
}

// Another copy holds the shown month's period row through the whole save, as one whose network went away in the
// middle of a change would. This copy's save waits for the row until its lock wait runs out, which is shorter than
// the connection's read time-out, and ends with the plain message: the program goes on, the typed wishes stay in
// the grid, and a save once the other copy has let go stores them.
TEST_F(Concurrency, APeriodRowHeldThroughTheSaveEndsInAMessageBeforeTheReadTimeOutAndTheWishStays) {
    CONNECT_OR_SKIP();
    typeWishes();
    ASSERT_EQ(a->userrow, 3);

    Database& other = t->db();
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    other.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402' FOR UPDATE"));
    ASSERT_EQ(other.errorCode(), 0u);
    EXPECT_NO_THROW(a->App30Save());
    ASSERT_TRUE(other.execute(QStringLiteral("ROLLBACK")));
    // The plain message, never the fatal one nor the lost connection's, and nothing stored.
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    EXPECT_FALSE(t->scalar(QStringLiteral("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviID = 'CC' AND "
                                          "ZorviYearMonth = '202402'"))
                     .startsWith(QLatin1String("XW")));
    EXPECT_EQ(grid()->cell(3, 1), QStringLiteral("X"));
    EXPECT_EQ(grid()->cell(3, 2), QStringLiteral("W"));
    EXPECT_TRUE(a->zorviDB.connectAgain());

    scripted().messages.clear();
    a->App30Save();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().contains(QStringLiteral("wurde abgespeichert")));
    EXPECT_TRUE(t->scalar(QStringLiteral("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviID = 'CC' AND "
                                         "ZorviYearMonth = '202402'"))
                    .startsWith(QLatin1String("XW")));
}

// Another copy keeps the tables locked while this one starts: the months and blank rows it cannot create now are
// left for later, the program goes on, and the next load creates them.
TEST_F(Concurrency, ALoadWhileAnotherCopyKeepsTheTablesLockedGoesOnAndCreatesTheRowsLater) {
    CONNECT_OR_SKIP();
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    ASSERT_TRUE(a->zorviDB.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    Database& other = t->db();
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    other.select(QStringLiteral("SELECT * FROM ZorviPeriodTable FOR UPDATE"));
    other.select(QStringLiteral("SELECT * FROM ZorviScheduleTable FOR UPDATE"));
    ASSERT_EQ(other.errorCode(), 0u);
    EXPECT_NO_THROW(build());
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(count(QStringLiteral("ZorviScheduleTable")), 0);
    EXPECT_EQ(grid()->cell(3, 0), QStringLiteral("Chris"));
    EXPECT_EQ(a->userrow, 3);
    ASSERT_TRUE(other.execute(QStringLiteral("ROLLBACK")));

    build();
    EXPECT_EQ(count(QStringLiteral("ZorviScheduleTable WHERE ZorviYearMonth = '202402'")), 2);
    EXPECT_GT(count(QStringLiteral("ZorviPeriodTable")), 1);
}

// Another copy publishes, reopens or adds special shows to a month after this copy filled its pop-up: the next
// load of that month shows it as stored, with the pop-up row's tag and dot brought up to date.
TEST_F(Concurrency, EachLoadShowsTheMonthAsAnotherCopyStoredIt) {
    CONNECT_OR_SKIP();
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addPeriod("202401", "Y");
    addPeriod("202402", "N");
    addPeriod("202403", "N");
    addBidding("202401", "CC", QStringLiteral("1A") + QString(29, QLatin1Char(' ')));
    build();
    ASSERT_EQ(a->ymt, QStringLiteral("202402"));
    ASSERT_TRUE(a->fBidding);

    const QString marks = QStringLiteral("1 G") + QString(26, QLatin1Char(' '));
    struct Case {
        const char* name;
        QStringList otherCopy;  // what the other copy stores
        QString month;          // the month then loaded
        bool open;
        QString tag;
        QColor dot;
        QString ownDays;  // the first days of the own row as loaded
        bool specials;    // days 5 and 12 (weekdays in all three months) tagged "s"
    };
    const Case cases[] = {
        {"the shown month published",
         {"UPDATE ZorviScheduleTable SET ZorviBidding = '" + marks +
              "' WHERE ZorviYearMonth = '202402' AND ZorviID = 'CC'",
          "UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'"},
         "202402",
         false,
         "202402Y",
         a->coldarkred,
         "1 G",
         false},
        {"a published month reopened",
         {"UPDATE ZorviScheduleTable SET ZorviBidding = REPEAT(' ', 31) WHERE ZorviYearMonth = '202401'",
          "UPDATE ZorviPeriodTable SET ZorviPublished = 'N' WHERE ZorviYearMonth = '202401'"},
         "202401",
         true,
         "202401N",
         a->colmint,
         "   ",
         false},
        {"special shows added",
         {"UPDATE ZorviPeriodTable SET ZorviSpecials = '05E12 ' WHERE ZorviYearMonth = '202403'"},
         "202403",
         true,
         "202403N05E12 ",
         a->colmint,
         "   ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.otherCopy) t->exec(sql);
        if (a->ymt == c.month)
            a->App22Listbox();  // the shown month loaded again (as after a save of the preferences)
        else
            choose(c.month);
        ASSERT_EQ(a->ymt, c.month);
        EXPECT_EQ(a->fBidding, c.open);
        EXPECT_EQ(w()->PopupMtYear->currentData().toString(), c.tag);
        EXPECT_EQ(w()->PopupMtYear->currentData(WindowMain::DotRole).value<QColor>(), c.dot);
        EXPECT_EQ(ownRow().left(3), c.ownDays);
        EXPECT_EQ(grid()->isEditing(), c.open);
        for (int d : {5, 12}) EXPECT_EQ(grid()->cellTag(0, d).toString(), c.specials ? "s" : "") << d;
        EXPECT_FALSE(w()->PushSave->isEnabled());
        if (!c.open) {
            // Nothing typed reaches a published month, and "Sichern" is not offered.
            key(Qt::Key_X, QStringLiteral("x"));
            EXPECT_FALSE(w()->PushSave->isEnabled());
            EXPECT_EQ(ownRow().left(3), c.ownDays);
        }
    }
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// The operator table changes in another copy between two loads of the month: every grid operator is planned
// with his own standing wishes.
TEST_F(Concurrency, ThePlannerTakesEachOperatorsOwnWishesAfterTheOperatorTableChanged) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna", QStringLiteral("S0A3W5I1E1L1"));
    addOperator("BB", "Bea", QStringLiteral("S0A1W5I1E1L1"));
    addOperator("CC", "Chris", QStringLiteral("S0A2W5I1E1L1"));
    addOperator("DD", "Dora", QStringLiteral("S0A4W5I1E1L1"));
    addPeriod("202402", "N");
    build();
    EXPECT_EQ(wantedLines(), (QStringList{"User 1 (AA) wanted 5-6", "User 2 (BB) wanted 1-2", "User 3 (CC) wanted 3-4",
                                          "User 4 (DD) wanted > 6"}));

    struct Change {
        const char* name;
        QString sql;
        QStringList wanted;
        qint64 usernr;
    };
    const Change changes[] = {
        {"AA becomes a planner (status 3, not shown)",
         "UPDATE ZorviOperatorTable SET ZorviData = 'S3A3W5I1E1L1' WHERE ZorviID = 'AA'",
         {"User 1 (BB) wanted 1-2", "User 2 (CC) wanted 3-4", "User 3 (DD) wanted > 6"},
         3},
        {"an operator added before CC",
         "INSERT INTO ZorviOperatorTable VALUES ('BC', 'Ben', '', 'S0A5W5I1E1L1')",
         {"User 1 (BB) wanted 1-2", "User 2 (BC) wanted ca. 4", "User 3 (CC) wanted 3-4", "User 4 (DD) wanted > 6"},
         4},
        {"AA deleted",
         "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AA'",
         {"User 1 (BB) wanted 1-2", "User 2 (BC) wanted ca. 4", "User 3 (CC) wanted 3-4", "User 4 (DD) wanted > 6"},
         3},
        {"BB's wishes changed",
         "UPDATE ZorviOperatorTable SET ZorviData = 'S0A4W5I1E1L1' WHERE ZorviID = 'BB'",
         {"User 1 (BB) wanted > 6", "User 2 (BC) wanted ca. 4", "User 3 (CC) wanted 3-4", "User 4 (DD) wanted > 6"},
         3},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        t->exec(c.sql);
        a->App22Listbox();  // the month loaded again, as after any change of month
        EXPECT_EQ(a->usernr, c.usernr);
        EXPECT_EQ(a->opids[static_cast<size_t>(a->usernr)], QStringLiteral("CC"));
        EXPECT_EQ(a->radioAmt[static_cast<size_t>(a->usernr)], 2);
        EXPECT_EQ(wantedLines(), c.wanted);
    }
    // Slots no operator holds any more are empty.
    EXPECT_TRUE(a->opids[5].isEmpty());
    EXPECT_EQ(a->radioAmt[5], 0);
}

// The main window built by several processes at the same moment, as several copies of the program starting
// at once: only when ZORVIX_CONCURRENT_DB names the database (the test below starts them).
TEST(ConcurrentStartChild, BuildsTheMainWindow) {
    const QString database = qEnvironmentVariable("ZORVIX_CONCURRENT_DB");
    if (database.isEmpty()) GTEST_SKIP() << "runs only as one of the copies that the concurrent-start test starts";
    App* a = app();
    a->App02Definitions();
    ConnectionSettings s = TestDatabase::serverSettings();
    s.database = database;
    ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
    a->fConnect = true;
    a->userid = QStringLiteral("BB");
    scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));
    a->windowMain();  // made before the start, so that the copies reach the server together
    // All copies start together: each says it is ready, then waits for the word to go.
    const QDir barrier(qEnvironmentVariable("ZORVIX_CONCURRENT_BARRIER"));
    QFile ready(barrier.filePath(QStringLiteral("ready.%1").arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    QElapsedTimer waited;  // a bound only for a test that went away without the word
    waited.start();
    while (!barrier.exists(QStringLiteral("go")) && waited.elapsed() < 600000) QThread::usleep(200);
    a->App21Popup();
    a->App22Listbox();
    EXPECT_EQ(a->ymt, QStringLiteral("202402"));
    delete a->mainWin_.data();
    a->zorviDB.close();
    a->fConnect = false;
}

TEST_F(Concurrency, CopiesStartingAtOnceCreateEachMonthAndEachRowOnce) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna", QStringLiteral("S3A1W5I1E1L1"));  // not shown: gets no row
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addOperator("DD", "Dora");
    addPeriod("202401", "Y");  // a published month before today's
    addPeriod("202402", "N");  // today's month, which every copy shows; the next four are missing

    QTemporaryDir dir;
    constexpr int copies = 12;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < copies; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORVIX_CONCURRENT_DB"), t->name());
        env.insert(QStringLiteral("ZORVIX_CONCURRENT_BARRIER"), dir.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ConcurrentStartChild.*"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(p->waitForStarted(30000));
        processes.push_back(std::move(p));
    }
    // Go once every copy is ready, however long a busy machine takes to start them (or once one of them has ended
    // without getting ready, so that the others are not left waiting).
    const auto waiting = [&] {
        if (QDir(dir.path()).entryList({QStringLiteral("ready.*")}, QDir::Files).size() >= copies) return false;
        for (auto& p : processes)
            if (p->state() == QProcess::NotRunning || p->waitForFinished(0)) return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (waiting() && waited.elapsed() < 600000) QThread::msleep(50);
    QFile go(dir.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }

    EXPECT_EQ(count("ZorviPeriodTable"), 6);
    EXPECT_EQ(t->scalar("SELECT COUNT(DISTINCT ZorviYearMonth) AS v FROM ZorviPeriodTable"), "6");
    EXPECT_EQ(t->scalar("SELECT GROUP_CONCAT(ZorviYearMonth, ZorviPublished ORDER BY ZorviYearMonth) AS v FROM "
                        "ZorviPeriodTable"),
              "202401Y,202402N,202403N,202404N,202405N,202406N");
    EXPECT_EQ(t->scalar("SELECT GROUP_CONCAT(ZorviID ORDER BY ZorviID) AS v FROM ZorviScheduleTable WHERE "
                        "ZorviYearMonth = '202402'"),
              "BB,CC,DD");
    EXPECT_EQ(count("ZorviScheduleTable"), 3);
}

// The server stops answering: a month load ends in the fatal database message within the read time-out
// (instead of freezing the program), and the quit that follows asks the hung server nothing that waits.
// Another copy publishes the month while this one loads it: the load reads the period record and the rows as
// one moment, so the grid shows the open month with the wishes, never an open month with plan marks; the save
// that follows finds the month published and says so.
TEST_F(Concurrency, ALoadSeesAPublishOfAnotherCopyWholeOrNotAtAll) {
    CONNECT_OR_SKIP();
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    addBidding("202402", "BB", "W");
    addBidding("202402", "CC", "X");
    a->pYearMt = QStringLiteral("202402");
    build();
    ASSERT_EQ(a->userrow, 3);

    bool published = false;
    a->loadWatch = [&] {
        if (published) return;
        published = true;
        Database& other = t->db();
        other.execute(QStringLiteral("START TRANSACTION"));
        other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = '1' WHERE ZorviID = 'BB'"));
        other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = 'G' WHERE ZorviID = 'CC'"));
        other.execute(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y'"));
        other.execute(QStringLiteral("COMMIT"));
    };
    EXPECT_TRUE(a->App22Listbox());
    a->loadWatch = nullptr;
    ASSERT_TRUE(published);
    EXPECT_TRUE(a->fBidding) << "read before the publish";
    EXPECT_EQ(grid()->cell(1, 1), "W");
    EXPECT_EQ(grid()->cell(3, 1), "X");

    // The next load shows it published, with the marks.
    EXPECT_TRUE(a->App22Listbox());
    EXPECT_FALSE(a->fBidding);
    EXPECT_EQ(grid()->cell(1, 1), "1");
    EXPECT_EQ(grid()->cell(3, 1), "G");
}

// A load gives the operators shown without a row of the month a blank one. Another copy that removes the month's
// record (an import) or deletes an operator while the load reads leaves nothing behind: the blank rows are made only
// for a month that still has its record and for operators the grid still lists, so no row stands where no copy
// would ever list it.
TEST_F(Concurrency, TheBlankRowsOfALoadAreNotMadeForAMonthOrAnOperatorGoneMeanwhile) {
    CONNECT_OR_SKIP();
    addOperator("BB", "Bea");
    addOperator("CC", "Chris");
    addOperator("DD", "Dora");
    addPeriod("202402", "N");
    addPeriod("202403", "N");
    addPeriod("202404", "N");
    addBidding("202402", "CC", "X");
    a->pYearMt = QStringLiteral("202402");
    build();
    ASSERT_EQ(a->ymt, "202402");

    struct Case {
        const char* month;
        QStringList otherCopy;
        int rowsAfter;  // rows of the month stored after the load
    };
    const Case cases[] = {
        {"202403", {"DELETE FROM ZorviOperatorTable WHERE ZorviID = 'BB'"}, 2},  // CC's and DD's, none for BB
        {"202404", {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202404'"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        bool done = false;
        a->loadWatch = [&] {
            if (done) return;
            done = true;
            for (const QString& sql : c.otherCopy) t->exec(sql);
        };
        choose(QString::fromLatin1(c.month));
        a->loadWatch = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviYearMonth = '" + QString::fromLatin1(c.month) + "'"),
                  c.rowsAfter);
    }
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'BB' AND ZorviYearMonth = '202403'"), 0);
}

// A server that stops answering: the load's read ends after the read time-out, the connection is made again
// once and that fails too; the user gets the plain message, the grid goes on showing the month and its typed
// wishes, and the quit waits for nothing (the lost connection is not tried again).
TEST_F(Concurrency, AServerThatStopsAnsweringEndsInAPlainMessageAndTheQuitStillEnds) {
    REQUIRE_TEST_DB();
    t = std::make_unique<TestDatabase>();
    t->createPlanningTables();
    addOperator("CC", "Chris");
    addPeriod("202402", "N");
    ConnectionSettings s = t->settings();
    // A plain link (the proxy hides the server's TLS), so that what the client sends can be read.
    StallProxy proxy(s.host, s.port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    s.connectTimeoutSeconds = 2;
    s.readTimeoutSeconds = 2;
    s.writeTimeoutSeconds = 2;
    ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
    a->fConnect = true;
    build();
    ASSERT_EQ(a->userrow, 1);
    grid()->setCell(1, 1, QStringLiteral("W"));
    a->windowMain()->ownRowEdited = true;

    proxy.stall();
    // The month loaded again, the typed wish given up for it.
    scripted().saveAnswers.push_back(SaveAnswer::Discard);
    EXPECT_FALSE(a->App22Listbox());
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0], App::unreadableText());
    EXPECT_EQ(a->ymt, "202402");
    EXPECT_EQ(grid()->cell(1, 1), "W") << "the typed wish stays";
    EXPECT_TRUE(a->ownRowUnsaved());
    EXPECT_FALSE(a->fFIll);

    // The quit sends nothing to the server that could wait for an answer.
    const QByteArray before = proxy.sentWhileStalled();
    a->TablesClose();
    EXPECT_FALSE(a->zorviDB.isOpen());
    EXPECT_TRUE(proxy.sentWhileStalled().mid(before.size()).isEmpty());
}

}  // namespace
