#pragma once
// A throw-away database on the test server that scripts/test starts. The server is found through
// ZORVIX_TEST_DB_HOST, ZORVIX_TEST_DB_PORT, ZORVIX_TEST_DB_USER and ZORVIX_TEST_DB_PASSWORD.

#include <QString>
#include <memory>

#include "core/config.h"
#include "core/database.h"

class TestDatabase {
public:
    // Creates a database with a unique name (dropped by the destructor).
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool available();
    static ConnectionSettings serverSettings();  // without a database name

    const QString& name() const { return name_; }
    ConnectionSettings settings() const;  // with this database
    // A configuration pointing at this database, with the same login as regular and administrator login.
    Config config() const;
    // A second connection of its own (for what another copy of the program would do).
    Database& db() { return db_; }
    // Runs a statement and fails the current test on error.
    void exec(const QString& sql);
    QString scalar(const QString& sql);
    // The four planning tables and the maker's tables.
    void createPlanningTables();
    // Rows of the planning tables, written through the second connection as another copy would; every value
    // is stored exactly as given (names, e-mails and bidding strings in their stored, encoded form).
    void insertOperator(const QString& id, const QString& name, const QString& email, const QString& settings);
    void insertPeriod(const QString& month, const QString& flag, const QString& specials = QString());
    void insertBidding(const QString& month, const QString& id, const QString& bidding);
    void insertRequest(const QString& from, const QString& to, const QString& month, const QString& day1,
                       const QString& day2 = QString());

    // The server's number of a connection (CONNECTION_ID()).
    static QString connectionId(Database& db);
    // The connections that wait for a lock at this moment: for a row lock, a named lock (GET_LOCK) or a table's
    // metadata lock; only those waiting on the given database when one is named. Row lock waits are read from
    // InnoDB's own list of transactions, made fresh for each read (SHOW ENGINE INNODB STATUS): the
    // information_schema tables of transactions and lock waits are a cache that the server renews only after
    // 0.1 s without any reader, so on a server that several tests poll at once they never show a new wait.
    static QStringList waitingConnections(Database& watcher, const QString& database = QString());
    // Waits (on a connection of its own) until the given connection waits for a lock; false when it never does
    // within a generous two minutes. A test that holds the lock until this has seen the wait depends on no time.
    static bool waitsForALock(const QString& connectionId);
    // The same for any connection waiting on this test's database (other tests wait on theirs).
    bool someoneWaits() const { return connectionsWait(1); }
    // The same for at least that many connections waiting on this test's database at once.
    bool connectionsWait(int count) const;
    // A lock wait long enough for a watcher on a busy machine to see the wait long before it runs out (the
    // longest the read time-out allows): for a connection of this copy that waits until the other copy lets go,
    // which the other copy does once the watcher has seen the wait. A test that needs a wait to run out instead
    // gives the connection a short lock wait and holds the lock without a watcher.
    static constexpr int kWatchedLockWaitSeconds = 25;
    // settings() with that lock wait.
    ConnectionSettings watchedSettings() const;

    // A database with the planning tables and the App's main connection open on it (fConnect set, the
    // configuration pointing at it); nullptr when no test server is configured or the connection fails.
    static std::unique_ptr<TestDatabase> connectApp();
    void createMakerTables(const QString& progVers = QStringLiteral("2023.01"), qint64 hits = 0);

private:
    QString name_;
    Database db_;
};

// Skips the current test when no test server is configured.
#define REQUIRE_TEST_DB()                                                          \
    do {                                                                           \
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server"; \
    } while (0)
