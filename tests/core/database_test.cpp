#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/app.h"
#include "support/ownserver.h"
#include "support/scriptedseams.h"
#include "support/stallproxy.h"
#include "support/testdb.h"

#include <QCursor>
#include <QList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

TEST(Database, HostileValuesRoundTripThroughEncodingAndQuoting) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec("CREATE TABLE T (v TEXT, short TEXT(2))");
    App* a = app();
    const QString hostile[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("back\\slash\\"),
        QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("'; DROP TABLE T; --"),
        QStringLiteral("100% _under_"),
        QStringLiteral("tab\there"),
        QStringLiteral("line\nfeed\r\n"),
        QStringLiteral("Grüße aus Zürich"),
        QString::fromUtf8("Sternwarte \xF0\x9F\x94\xAD"),
        QStringLiteral("\"quoted\" (brackets) 1.5/2: x; y"),
        QString(300, QLatin1Char('x')),
    };
    int id = 0;
    for (const QString& v : hostile) {
        ++id;
        const QString sql = QStringLiteral("INSERT INTO T (v) VALUES (%1)").arg(t.db().quote(a->setSQLout(v)));
        ASSERT_TRUE(t.db().execute(sql)) << t.db().errorMessage().toStdString();
        RecordSet rs = t.db().select(QStringLiteral("SELECT v FROM T WHERE v = ") + t.db().quote(a->setSQLout(v)));
        ASSERT_FALSE(rs.eof()) << v.toStdString();
        EXPECT_EQ(a->setSQLin(rs.field("V")), v);
    }
    // The table is still there and holds exactly one row per value.
    RecordSet rs = t.db().select("SELECT COUNT(*) AS n FROM T");
    EXPECT_EQ(rs.fieldInt("n"), id);
    // Quoting alone (no encoding) keeps a hostile value as it is, too.
    ASSERT_TRUE(t.db().execute(QStringLiteral("INSERT INTO T (v) VALUES (%1)").arg(t.db().quote(hostile[3]))));
    EXPECT_EQ(t.db().select(QStringLiteral("SELECT v FROM T WHERE v = ") + t.db().quote(hostile[3])).field("v"), hostile[3]);
    // A value longer than its column is refused by the server, not cut into another statement.
    EXPECT_FALSE(t.db().execute(QStringLiteral("INSERT INTO T (short) VALUES (%1)").arg(t.db().quote(QString(70000, 'y')))));
}

TEST(Database, ClientErrorCodesPassUnchanged) {
    REQUIRE_TEST_DB();
    // A port on loopback that nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int closedPort = ntohs(addr.sin_port);
    ::close(fd);

    Database db;
    ConnectionSettings s = TestDatabase::serverSettings();
    s.port = closedPort;
    EXPECT_FALSE(db.connect(s));
    EXPECT_EQ(db.errorCode(), 2003u);
    EXPECT_FALSE(db.isOpen());

    // A login of the test's own making: a server whose root logs in by socket answers root otherwise.
    {
        TestDatabase t;
        const QString login = QStringLiteral("zx_wrongpw_") + t.name().right(8);
        t.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'right-one'").arg(login));
        s = TestDatabase::serverSettings();
        s.user = login;
        s.password = QStringLiteral("definitely-wrong");
        EXPECT_FALSE(db.connect(s));
        EXPECT_EQ(db.errorCode(), 1045u);
        t.exec(QStringLiteral("DROP USER '%1'@'%'").arg(login));
    }

    s = TestDatabase::serverSettings();
    s.host = QStringLiteral("no-such-host.invalid");
    EXPECT_FALSE(db.connect(s));
    EXPECT_EQ(db.errorCode(), 2005u);
}

TEST(Database, SelectReadsFieldsByNameAndReportsStatementErrors) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));
    ASSERT_TRUE(db.execute("CREATE TABLE R (Name TEXT, N TEXT)"));
    ASSERT_TRUE(db.execute("INSERT INTO R VALUES ('a', '12'), ('b', '7x'), (NULL, NULL)"));
    RecordSet rs = db.select("SELECT * FROM R ORDER BY N DESC");
    ASSERT_TRUE(rs.isValid());
    EXPECT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.field("name"), "b");
    EXPECT_EQ(rs.fieldInt("N"), 7);
    rs.next();
    EXPECT_EQ(rs.fieldInt("n"), 12);
    rs.next();
    EXPECT_EQ(rs.field("Name"), "");
    rs.next();
    EXPECT_TRUE(rs.eof());

    RecordSet missing = db.select("SELECT * FROM NoSuchTable");
    EXPECT_EQ(db.errorCode(), 1146u);
    EXPECT_TRUE(missing.eof());
    EXPECT_TRUE(db.execute("SELECT 1"));
    EXPECT_EQ(db.errorCode(), 0u);
    EXPECT_TRUE(db.connectAgain());
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.connectAgain());
}

}  // namespace

namespace {

// The rows of the test table as the other copy of the program sees them.
qint64 rowsSeenByOther(TestDatabase& t) { return t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx")).toLongLong(); }

TEST(Transaction, CommitStoresLeavingTheScopeRollsBackAndAFailedCommitKeepsItsError) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));

    {
        Transaction tx(db);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Tx VALUES (1)")));
        EXPECT_EQ(rowsSeenByOther(t), 0) << "nothing is visible before the commit";
        EXPECT_TRUE(tx.commit());
        EXPECT_FALSE(tx.isOpen());
    }
    EXPECT_EQ(rowsSeenByOther(t), 1);

    {
        Transaction tx(db);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Tx VALUES (2)")));
        // A failing statement, then the scope ends without a commit.
        EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (3)")));
        tx.rollback();
        EXPECT_EQ(db.errorCode(), 1146u) << "the rollback keeps the error that led to it";
    }
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Tx VALUES (4)")));
    }
    EXPECT_EQ(rowsSeenByOther(t), 1) << "rolled back on scope exit";

    // A commit on a connection the server has ended fails, and its error is there to report.
    Transaction tx(db);
    ASSERT_TRUE(tx.begin());
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Tx VALUES (5)")));
    const QString id = db.select(QStringLiteral("SELECT CONNECTION_ID() AS id")).field(QStringLiteral("id"));
    t.exec(QStringLiteral("KILL ") + id);
    EXPECT_FALSE(tx.commit());
    EXPECT_NE(db.errorCode(), 0u);
    const QString text = databaseErrorText(QStringLiteral("Error updating Zorvi Schedule table."), db);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error updating Zorvi Schedule table.\n") +
                                QString::number(db.errorCode()) + QStringLiteral(" / ")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('!')));
    EXPECT_EQ(rowsSeenByOther(t), 1);
}

}  // namespace

namespace {

// Runs runTransaction without pauses, counting the tries.
TxResult runCounted(Database& db, int& tries, const std::function<TxStep(Transaction&)>& body) {
    tries = 0;
    TxRetry retry;
    retry.pause = [](int) {};
    return runTransaction(
        db,
        [&](Transaction& tx) {
            ++tries;
            return body(tx);
        },
        retry);
}

TEST(TransactionGuard, ADeadlockStartsTheWholeTransactionAgainALockWaitOrAnotherFailureEndsIt) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    t.exec(QStringLiteral("CREATE TABLE Ty (v INT) ENGINE=InnoDB"));
    t.exec(QStringLiteral("INSERT INTO Tx VALUES (1)"));
    t.exec(QStringLiteral("INSERT INTO Ty VALUES (1)"));
    ConnectionSettings s = t.settings();
    s.lockWaitSeconds = 1;
    Database db;
    ASSERT_TRUE(db.connect(s));
    EXPECT_EQ(db.lockWaitSeconds(), 1);
    int tries = 0;

    // Committed at once; a refusal of the body rolls back without an error.
    TxResult r = runCounted(db, tries, [&](Transaction&) {
        db.execute(QStringLiteral("INSERT INTO Tx VALUES (2)"));
        return TxStep::Commit;
    });
    EXPECT_EQ(r.end, TxEnd::Committed);
    EXPECT_EQ(tries, 1);
    r = runCounted(db, tries, [&](Transaction&) {
        db.execute(QStringLiteral("INSERT INTO Tx VALUES (3)"));
        return TxStep::Rollback;
    });
    EXPECT_EQ(r.end, TxEnd::RolledBack);
    EXPECT_EQ(rowsSeenByOther(t), 2);

    // Another copy keeps the rows locked past the lock wait: the one try that waited is rolled back and the end
    // is Busy at once, instead of waiting the same wait out again.
    Database& other = t.db();
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    other.select(QStringLiteral("SELECT * FROM Tx FOR UPDATE"));
    r = runCounted(db, tries, [&](Transaction& tx) {
        db.select(QStringLiteral("SELECT * FROM Ty"));
        if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (4)"))) return tx.fail(QStringLiteral("Error x."));
        return TxStep::Commit;
    });
    EXPECT_EQ(r.end, TxEnd::Busy);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(r.failureText.startsWith(QStringLiteral("Error x.\n1205 / "))) << r.failureText.toStdString();
    ASSERT_TRUE(other.execute(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(rowsSeenByOther(t), 2);

    // A deadlock: this copy holds Ty and waits for Tx, which the other copy holds; the other copy, which has done
    // more work, then asks for Ty. The server ends this copy's try as the victim; it starts again at once, with
    // its reads, waits for the other copy and stores once.
    Database patient;
    s.lockWaitSeconds = 25;  // long enough for the watcher to see each wait; the other copy ends each one
    ASSERT_TRUE(patient.connect(s));
    const QString id = TestDatabase::connectionId(patient);
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(other.execute(QStringLiteral("INSERT INTO Ty VALUES (9)")));
    other.select(QStringLiteral("SELECT * FROM Tx FOR UPDATE"));
    std::atomic<bool> sawBothWaits{false};
    std::thread collide([&] {
        if (!TestDatabase::waitsForALock(id)) return;
        other.select(QStringLiteral("SELECT * FROM Ty WHERE v = 1 FOR UPDATE"));  // the deadlock; this copy wins
        sawBothWaits = TestDatabase::waitsForALock(id);
        other.execute(QStringLiteral("ROLLBACK"));
    });
    int reads = 0;
    r = runCounted(patient, tries, [&](Transaction& tx) {
        ++reads;
        patient.select(QStringLiteral("SELECT * FROM Ty WHERE v = 1 FOR UPDATE"));
        if (patient.errorCode() != 0) return tx.fail(QStringLiteral("Error z."));
        patient.select(QStringLiteral("SELECT * FROM Tx FOR UPDATE"));
        if (patient.errorCode() != 0) return tx.fail(QStringLiteral("Error z."));
        if (!patient.execute(QStringLiteral("INSERT INTO Tx VALUES (5)"))) return tx.fail(QStringLiteral("Error z."));
        return TxStep::Commit;
    });
    collide.join();
    EXPECT_TRUE(sawBothWaits);
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(rowsSeenByOther(t), 3);

    // Deadlocks through every try end in Busy.
    r = runCounted(db, tries, [&](Transaction& tx) {
        db.execute(QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock'"));
        return tx.fail(QStringLiteral("Error d."));
    });
    EXPECT_EQ(r.end, TxEnd::Busy);
    EXPECT_EQ(tries, 3);

    // Any other failure ends at once, rolled back, with its text.
    r = runCounted(db, tries, [&](Transaction& tx) {
        db.execute(QStringLiteral("INSERT INTO Tx VALUES (6)"));
        if (!db.execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")))
            return tx.fail(QStringLiteral("Error y."), QStringLiteral(": "));
        return TxStep::Commit;
    });
    EXPECT_EQ(r.end, TxEnd::Failed);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(r.failureText.startsWith(QStringLiteral("Error y.\n1146: "))) << r.failureText.toStdString();
    EXPECT_EQ(rowsSeenByOther(t), 3);
}

// The server ends this copy's connection (an idle time-out, a restart, KILL): the guard connects again once, with
// the same settings, and runs the whole body again; a server that cannot be reached ends in Disconnected with
// nothing stored, and a later run stores.
TEST(TransactionGuard, ALostConnectionIsMadeAgainOnceAndTheWholeTransactionRunsAgain) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = t.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    s.lockWaitSeconds = 7;
    Database db;
    ASSERT_TRUE(db.connect(s));
    int tries = 0;
    const auto insert = [&](int v) {
        return [&db, v](Transaction& tx) {
            db.select(QStringLiteral("SELECT * FROM Tx"));
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error r."));
            if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (%1)").arg(v))) return tx.fail(QStringLiteral("Error w."));
            return TxStep::Commit;
        };
    };

    // Ended while idle: the next transaction finds it gone, connects again and stores.
    t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(db));
    TxResult r = runCounted(db, tries, insert(1));
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_LE(r.reconnects, 1);
    EXPECT_EQ(rowsSeenByOther(t), 1);
    // The new connection has the settings of the old one.
    EXPECT_EQ(db.select(QStringLiteral("SELECT @@innodb_lock_wait_timeout AS v")).field(QStringLiteral("v")), "7");
    EXPECT_EQ(db.select(QStringLiteral("SELECT @@character_set_connection AS v")).field(QStringLiteral("v")),
              "utf8mb4");

    // Ended in the middle of the body: the try's insert is gone with it, the body runs again from its reads.
    int reads = 0;
    r = runCounted(db, tries, [&](Transaction& tx) {
        ++reads;
        if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (2)"))) return tx.fail(QStringLiteral("Error w."));
        if (reads == 1) t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(db));
        db.select(QStringLiteral("SELECT * FROM Tx"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error r."));
        return TxStep::Commit;
    });
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_EQ(r.reconnects, 1);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 2")), "1");

    // Lost while the COMMIT's answer was on its way: the server stored the try, and the next try knows that
    // the outcome was unknown, so that its checks can find the change stored already.
    QList<bool> told;
    proxy.cutAfter("COMMIT");
    r = runCounted(db, tries, [&](Transaction& tx) {
        told << tx.afterLostCommit();
        RecordSet rs = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM Tx WHERE v = 3"));
        if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error r."));
        if (rs.fieldInt(QStringLiteral("n")) > 0) return TxStep::Rollback;  // stored already
        if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (3)"))) return tx.fail(QStringLiteral("Error w."));
        return TxStep::Commit;
    });
    EXPECT_TRUE(proxy.hasCut());
    EXPECT_EQ(told, (QList<bool>{false, true}));
    EXPECT_EQ(r.end, TxEnd::RolledBack) << r.failureText.toStdString();
    EXPECT_TRUE(r.afterLostCommit) << "the rollback was decided by a try after the lost COMMIT";
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 3")), "1");

    // The server cannot be reached: one try to connect again, then Disconnected, nothing stored.
    proxy.refuse();
    r = runCounted(db, tries, insert(4));
    EXPECT_EQ(r.end, TxEnd::Disconnected);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 4")), "0");
    // Back again: the next run connects and stores.
    proxy.admit();
    r = runCounted(db, tries, insert(4));
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_FALSE(r.afterLostCommit);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 4")), "1");
}

// A COMMIT reaches the server, its answer is lost, and the one reconnect fails (the server is restarting): the
// outcome is unknown, never "nothing stored". The copy keeps the change's name: its next run, once the server is
// back, starts knowing that its COMMIT may have been stored, and its checks find the row. Another change, or one
// run to its end, starts plainly.
TEST(TransactionGuard, ACommitWhoseAnswerIsLostIsRememberedByItsChangeUntilARunDecidesIt) {
    REQUIRE_TEST_DB();
    forgetUnknownChanges();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = t.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    Database db;
    ASSERT_TRUE(db.connect(s));
    QList<bool> told;
    // Stores v once: a try that knows its COMMIT may have been stored looks for the row first.
    const auto storeOnce = [&](int v) {
        return [&, v](Transaction& tx) {
            told << tx.afterLostCommit();
            RecordSet rs = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM Tx WHERE v = %1").arg(v));
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error r."));
            if (rs.fieldInt(QStringLiteral("n")) > 0) return tx.afterLostCommit() ? TxStep::Commit : TxStep::Rollback;
            if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (%1)").arg(v))) return tx.fail(QStringLiteral("E."));
            return TxStep::Commit;
        };
    };
    TxRetry named;
    named.change = QStringLiteral("store 5");

    proxy.cutAfter("COMMIT", /*refuseAfterCut=*/true);
    TxResult r = runTransaction(db, storeOnce(5), named);
    EXPECT_TRUE(proxy.hasCut());
    EXPECT_EQ(r.end, TxEnd::Disconnected);
    EXPECT_TRUE(r.commitUnknown);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 5")), "1");  // it was stored
    EXPECT_TRUE(changeOutcomeUnknown(db, named.change));
    EXPECT_FALSE(changeOutcomeUnknown(db, QStringLiteral("store 6")));

    // Still away: the next try is as unknown as the first, and stays remembered.
    told.clear();
    r = runTransaction(db, storeOnce(5), named);
    EXPECT_EQ(r.end, TxEnd::Disconnected);
    EXPECT_TRUE(r.commitUnknown);
    EXPECT_TRUE(told.isEmpty());  // no connection, no body
    EXPECT_TRUE(changeOutcomeUnknown(db, named.change));

    // A change of another name, meanwhile, is plain: nothing of it was sent.
    r = runTransaction(db, storeOnce(6));
    EXPECT_EQ(r.end, TxEnd::Disconnected);
    EXPECT_FALSE(r.commitUnknown);

    // Back: the same change recognises its stored row and counts as done; then it is forgotten.
    proxy.admit();
    told.clear();
    r = runTransaction(db, storeOnce(5), named);
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_EQ(told, QList<bool>{true});
    EXPECT_TRUE(r.afterLostCommit);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 5")), "1");
    EXPECT_FALSE(changeOutcomeUnknown(db, named.change));
    told.clear();
    r = runTransaction(db, storeOnce(5), named);
    EXPECT_EQ(told, QList<bool>{false});
    EXPECT_EQ(r.end, TxEnd::RolledBack);

    // A lost COMMIT whose reconnect works is decided by the next try at once and remembers nothing.
    proxy.cutAfter("COMMIT");
    told.clear();
    named.change = QStringLiteral("store 7");
    r = runTransaction(db, storeOnce(7), named);
    EXPECT_EQ(r.end, TxEnd::Committed);
    EXPECT_FALSE(r.commitUnknown);
    EXPECT_EQ(told, (QList<bool>{false, true}));
    EXPECT_FALSE(changeOutcomeUnknown(db, named.change));
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 7")), "1");
}

// Reads outside a transaction are sent again on a new connection; what a lost connection held (a transaction,
// a named lock) is not silently replaced by a new one.
TEST(Database, AReadOnALostConnectionIsSentAgainButNotInsideATransactionOrUnderANamedLock) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));

    const quint64 first = db.generation();
    t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(db));
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) AS v FROM Tx")).field(QStringLiteral("v")), "0");
    EXPECT_EQ(db.errorCode(), 0u);
    EXPECT_GT(db.generation(), first);

    {
        Transaction tx(db);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Tx VALUES (1)")));
        t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(db));
        db.select(QStringLiteral("SELECT COUNT(*) AS v FROM Tx"));
        EXPECT_TRUE(isConnectionLost(db.errorCode())) << db.errorCode();
        EXPECT_FALSE(tx.commit());
        EXPECT_TRUE(isConnectionLost(db.errorCode())) << db.errorCode();
    }
    EXPECT_EQ(rowsSeenByOther(t), 0);

    ASSERT_TRUE(db.reconnect());
    NamedLock lock(db);
    ASSERT_TRUE(lock.acquire(QStringLiteral("zorvix.test"), 1));
    t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(db));
    db.select(QStringLiteral("SELECT 1 AS v"));
    EXPECT_TRUE(isConnectionLost(db.errorCode())) << db.errorCode();
    ASSERT_TRUE(db.reconnect());
    EXPECT_FALSE(lock.isHeld()) << "the lock went with the old connection";
    lock.release();
    EXPECT_EQ(db.select(QStringLiteral("SELECT 1 AS v")).field(QStringLiteral("v")), "1");
}

}  // namespace

namespace {

const QString kRowsLock = QStringLiteral("zorvix.rows");

// A login with the regular login's rights only (SELECT, INSERT, UPDATE and DELETE on the test's database: no right
// to see or end other logins' sessions), dropped at the end.
struct RightsOfTheRegularLogin {
    explicit RightsOfTheRegularLogin(TestDatabase& database)
        : t(database), user(QStringLiteral("zg_") + database.name().mid(3, 12)), password(database.name()) {
        t.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, password));
        t.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO '%2'@'%'").arg(t.name(), user));
    }
    ~RightsOfTheRegularLogin() { t.db().execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user)); }
    ConnectionSettings settings() const {
        ConnectionSettings s = t.watchedSettings();
        s.user = user;
        s.password = password;
        return s;
    }
    TestDatabase& t;
    const QString user, password;
};

// A link that breaks without the server noticing (a network drop) leaves the server its session, and with it the
// named lock and the row locks of an open transaction that other copies wait for, until the server drops it (hours
// later). The reconnect ends that session: another copy gets the lock and the rows as soon as it is gone, and a change
// whose COMMIT answer was lost on such a link takes its lock again and finds itself stored.
TEST(TransactionGuard, AReconnectEndsTheSessionThatALinkBrokenUnnoticedLeftOnTheServer) {
    REQUIRE_TEST_DB();
    forgetUnknownChanges();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    t.exec(QStringLiteral("INSERT INTO Tx VALUES (0)"));
    const RightsOfTheRegularLogin login(t);
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = login.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    Database db;
    ASSERT_TRUE(db.connect(s)) << db.errorMessage().toStdString();
    ASSERT_TRUE(db.session().known());
    EXPECT_EQ(db.session().user, login.user);
    Database other;  // another copy, with the same login
    ASSERT_TRUE(other.connect(login.settings())) << other.errorMessage().toStdString();

    // Lost while holding the lock and a row.
    {
        NamedLock lock(db);
        ASSERT_TRUE(lock.acquire(kRowsLock, 0));
        Transaction tx(db);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Tx SET v = 1")));
        proxy.dropClients();
        db.select(QStringLiteral("SELECT 1 AS v"));
        EXPECT_TRUE(isConnectionLost(db.errorCode())) << db.errorCode();
        ASSERT_TRUE(db.reconnect()) << db.errorMessage().toStdString();
        EXPECT_EQ(proxy.keptServerSides(), 1);
        EXPECT_NE(db.session().id, 0u);
    }
    // The other copy waits for the lock and the row until the old session is gone: a state, never a time (its wait
    // would run out after 25 seconds).
    NamedLock theirs(other);
    EXPECT_TRUE(theirs.acquire(kRowsLock, TestDatabase::kWatchedLockWaitSeconds)) << other.errorCode();
    theirs.release();
    EXPECT_TRUE(other.execute(QStringLiteral("UPDATE Tx SET v = 2"))) << other.errorCode();
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT v FROM Tx")), "2");

    // The COMMIT reaches the server, and the link breaks before its answer: the retry takes the lock again and finds
    // its row, instead of waiting for the lock of its own lost session and ending unknown.
    QList<bool> told;
    NamedLock requests(db);
    TxRetry retry;
    retry.change = QStringLiteral("insert 3");
    proxy.cutAfter("COMMIT", /*refuseAfterCut=*/false, /*serverNotices=*/false);
    const TxResult r = runTransaction(
        db,
        [&](Transaction& tx) {
            told << tx.afterLostCommit();
            if (!requests.isHeld() && !requests.acquire(kRowsLock, db.lockWaitSeconds()))
                return tx.fail(QStringLiteral("Error c."));
            RecordSet rs = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM Tx WHERE v = 3"));
            if (db.errorCode() != 0) return tx.fail(QStringLiteral("Error r."));
            if (rs.fieldInt(QStringLiteral("n")) > 0) return TxStep::Rollback;  // stored by the try before
            if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (3)"))) return tx.fail(QStringLiteral("Error w."));
            return TxStep::Commit;
        },
        retry);
    requests.release();
    EXPECT_TRUE(proxy.hasCut());
    EXPECT_EQ(proxy.keptServerSides(), 2);
    EXPECT_EQ(r.end, TxEnd::RolledBack) << r.failureText.toStdString();
    EXPECT_TRUE(r.afterLostCommit);
    EXPECT_FALSE(r.commitUnknown);
    EXPECT_EQ(r.reconnects, 1);
    EXPECT_EQ(told, (QList<bool>{false, true}));
    EXPECT_FALSE(changeOutcomeUnknown(db, retry.change));
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx WHERE v = 3")), "1");
    NamedLock free(other);
    EXPECT_TRUE(free.acquire(kRowsLock, 0));
}

// After the reconnect another copy takes the lock that the lost session held and keeps it through the retry's whole
// lock wait: the change ends Busy and is told as busy (after a COMMIT whose answer was lost: that it may have been
// stored), never as a broken connection.
TEST(TransactionGuard, ALockWaitThatRunsOutAfterAReconnectIsBusyNotABrokenConnection) {
    REQUIRE_TEST_DB();
    forgetUnknownChanges();
    TestDatabase t;
    t.exec(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB"));
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "lost with the COMMIT's answer" : "lost before the COMMIT");
        resetScriptedSeams();
        StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
        ASSERT_TRUE(proxy.isListening());
        ConnectionSettings s = t.settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = proxy.port();
        s.lockWaitSeconds = 1;  // runs out: the other copy keeps the lock until the change has ended
        Database db;
        ASSERT_TRUE(db.connect(s)) << db.errorMessage().toStdString();
        Database other;
        ASSERT_TRUE(other.connect(t.watchedSettings()));
        const QString otherId = TestDatabase::connectionId(other);

        // The other copy waits for the lock that the first try holds, and holds it, once it has it, until the change
        // has ended.
        enum { Waiting, Got, NotGot };
        std::atomic<int> theirs{Waiting};
        std::atomic<bool> ended{false};
        std::thread otherCopy;
        int tries = 0;
        NamedLock lock(db);
        TxRetry retry;
        retry.change = QStringLiteral("insert %1").arg(atCommit);
        const TxResult r = runTransaction(
            db,
            [&](Transaction& tx) {
                ++tries;
                if (tries == 2)
                    while (theirs == Waiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!lock.isHeld() && !lock.acquire(kRowsLock, db.lockWaitSeconds()))
                    return tx.fail(QStringLiteral("Error c."));
                if (tries == 1) {
                    otherCopy = std::thread([&] {
                        NamedLock theirLock(other);
                        theirs = theirLock.acquire(kRowsLock, TestDatabase::kWatchedLockWaitSeconds) ? Got : NotGot;
                        while (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    });
                    EXPECT_TRUE(TestDatabase::waitsForALock(otherId));
                    if (atCommit)
                        proxy.cutAfter("COMMIT", /*refuseAfterCut=*/false, /*serverNotices=*/false);
                    else
                        proxy.dropClients();
                }
                if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (1)")))
                    return tx.fail(QStringLiteral("Error w."));
                return TxStep::Commit;
            },
            retry);
        lock.release();
        ended = true;
        if (otherCopy.joinable()) otherCopy.join();
        EXPECT_EQ(theirs, Got) << "the lost session kept the lock";
        EXPECT_EQ(tries, 2);
        EXPECT_EQ(r.reconnects, 1);
        EXPECT_EQ(r.end, TxEnd::Busy) << r.failureText.toStdString();
        EXPECT_TRUE(r.failureText.startsWith(QStringLiteral("Error c.\n1205 / "))) << r.failureText.toStdString();
        EXPECT_EQ(r.commitUnknown, atCommit);
        EXPECT_TRUE(app()->reportTx(r));
        EXPECT_EQ(scripted().messages, QStringList{atCommit ? App::busyMayBeStoredText() : App::busyText()});
        EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM Tx")), atCommit ? "1" : "0");
        t.exec(QStringLiteral("DELETE FROM Tx"));
    }
    forgetUnknownChanges();
}

// The reconnect ends only its own lost session, as the server shows it still: another copy's live session with the
// same login is never ended when the server's run, the client's address and port, the login or the ID differ from
// what was remembered, nor is the connection's own.
TEST(Database, EndingALostSessionEndsNoOtherSession) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    Database copy;  // another copy, with the same login
    ASSERT_TRUE(copy.connect(t.settings()));
    const SessionMark mark = copy.session();
    ASSERT_TRUE(mark.known());
    EXPECT_EQ(QString::number(mark.id), TestDatabase::connectionId(copy));
    EXPECT_EQ(mark.user, TestDatabase::serverSettings().user);
    EXPECT_TRUE(mark.host.contains(QLatin1Char(':'))) << mark.host.toStdString();
    NamedLock held(copy);
    ASSERT_TRUE(held.acquire(kRowsLock, 0));
    const quint64 generation = copy.generation();
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));
    EXPECT_EQ(db.session().serverStarted, mark.serverStarted);

    const struct {
        const char* what;
        std::function<void(SessionMark&)> change;
    } cases[] = {
        {"another run of the server, which gave the ID anew", [](SessionMark& m) { m.serverStarted -= 60; }},
        {"another client address and port", [](SessionMark& m) { m.host = m.host.section(':', 0, -2) + ":1"; }},
        {"another login", [](SessionMark& m) { m.user += QStringLiteral("x"); }},
        {"the login in other case, another login to the server", [](SessionMark& m) { m.user = m.user.toUpper(); }},
        {"another ID", [](SessionMark& m) { m.id += 1000000; }},
        {"unknown", [](SessionMark& m) { m = SessionMark(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionMark other = mark;
        c.change(other);
        ASSERT_FALSE(other == mark);
        db.execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        EXPECT_FALSE(db.endSession(other));
        EXPECT_EQ(db.errorCode(), 1146u) << "the connection's error stays";
        EXPECT_TRUE(copy.execute(QStringLiteral("DO 1")));
        EXPECT_EQ(copy.generation(), generation);
        NamedLock probe(t.db());
        EXPECT_FALSE(probe.acquire(kRowsLock, 0)) << "the other copy still holds its lock";
    }
    EXPECT_FALSE(db.endSession(db.session())) << "never the connection's own";
    EXPECT_TRUE(db.execute(QStringLiteral("DO 1")));

    // The mark as it is names that session: ended, and its lock is free as soon as it is gone.
    EXPECT_TRUE(db.endSession(mark));
    NamedLock probe(t.db());
    EXPECT_TRUE(probe.acquire(kRowsLock, TestDatabase::kWatchedLockWaitSeconds));
}

// After a restart the server gives the IDs anew: the ID of this copy's lost session may be another copy's now, with
// the same login. The reconnect does not end it, not even when that copy's link had the lost one's address and port.
TEST(TransactionGuard, AReconnectAfterAServerRestartEndsNoSessionThatHasTheLostOnesId) {
    REQUIRE_OWN_SERVER();
    OwnServer server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    // Some connections first, so that the lost session's ID is one the server gives again soon after its restart.
    for (int i = 0; i < 5; ++i) {
        Database earlier;
        ASSERT_TRUE(earlier.connect(server.settings())) << earlier.errorMessage().toStdString();
    }
    Database db;
    ASSERT_TRUE(db.connect(server.settings())) << db.errorMessage().toStdString();
    const SessionMark lost = db.session();
    ASSERT_TRUE(lost.known());

    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    std::unique_ptr<Database> copy;
    for (int i = 0; i < 100 && !copy; ++i) {
        auto next = std::make_unique<Database>();
        ASSERT_TRUE(next->connect(server.settings())) << next->errorMessage().toStdString();
        if (next->session().id == lost.id) copy = std::move(next);
        if (next && next->session().id > lost.id) break;
    }
    ASSERT_TRUE(copy) << "no connection after the restart had the ID " << lost.id;
    ASSERT_NE(copy->session().serverStarted, lost.serverStarted);
    NamedLock held(*copy);
    ASSERT_TRUE(held.acquire(kRowsLock, 0));
    const quint64 generation = copy->generation();

    ASSERT_TRUE(db.reconnect()) << db.errorMessage().toStdString();
    SessionMark sameLink = copy->session();
    sameLink.serverStarted = lost.serverStarted;
    EXPECT_FALSE(db.endSession(sameLink));
    EXPECT_TRUE(copy->execute(QStringLiteral("DO 1")));
    EXPECT_EQ(copy->generation(), generation);
    NamedLock probe(db);
    EXPECT_FALSE(probe.acquire(kRowsLock, 0)) << "the other copy still holds its lock";
    // Its mark in this run of the server names it.
    EXPECT_TRUE(db.endSession(copy->session()));
    EXPECT_TRUE(probe.acquire(kRowsLock, TestDatabase::kWatchedLockWaitSeconds));
}

}  // namespace

namespace {

// A server of its own stops (an update) and starts again between two transactions: the first transaction after
// the stop ends in Disconnected with nothing stored, the first after the start connects again and stores.
TEST(TransactionGuard, AServerThatStopsAndStartsAgainBetweenTwoChanges) {
    REQUIRE_OWN_SERVER();
    OwnServer server;
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    Database db;
    ASSERT_TRUE(db.connect(server.settings())) << db.errorMessage().toStdString();
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Tx (v INT) ENGINE=InnoDB")));
    const auto insert = [&db](Transaction& tx) {
        if (!db.execute(QStringLiteral("INSERT INTO Tx VALUES (1)"))) return tx.fail(QStringLiteral("Error w."));
        return TxStep::Commit;
    };

    ASSERT_TRUE(server.stop());
    TxResult r = runTransaction(db, insert);
    EXPECT_EQ(r.end, TxEnd::Disconnected) << r.failureText.toStdString();
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    r = runTransaction(db, insert);
    EXPECT_EQ(r.end, TxEnd::Committed) << r.failureText.toStdString();
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) AS v FROM Tx")).field(QStringLiteral("v")), "1");
}

}  // namespace

namespace {

// While a transaction runs on the windows' thread (its waits included) the windows show the wait cursor; a
// transaction on another thread (the usage log) leaves the cursor alone.
TEST(TransactionGuard, TheWaitCursorShowsWhileATransactionRunsOnTheWindowsThread) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));
    const auto shape = [] {
        return QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
    };
    Database inner;
    ASSERT_TRUE(inner.connect(t.settings()));
    QList<int> seen;
    runTransaction(db, [&](Transaction&) {
        seen << shape();
        runTransaction(inner, [&](Transaction&) { return TxStep::Rollback; });  // one inside changes nothing
        seen << shape();
        return TxStep::Rollback;
    });
    seen << shape();
    EXPECT_EQ(seen, (QList<int>{Qt::WaitCursor, Qt::WaitCursor, -1}));

    std::thread elsewhere([&] {
        Database own;
        if (!own.connect(t.settings())) return;
        runTransaction(own, [&](Transaction&) { return TxStep::Rollback; });
    });
    elsewhere.join();
    EXPECT_EQ(shape(), -1);
}

}  // namespace
