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
    // Waits (on a connection of its own) until the given connection waits for a row lock; false when it never
    // does within a generous minute.
    static bool waitsForALock(const QString& connectionId);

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
