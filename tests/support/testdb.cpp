/*
 * Gives each test a throw-away database on a server named by environment variables, filled through
 * a connection of its own as a second copy of the program would be. The constructor creates the
 * database and the destructor drops it. Statement helpers report errors with ADD_FAILURE, so the
 * test goes on and fails at its end. The waiting helpers open a separate watcher connection and
 * poll both the process list and InnoDB's transaction list until enough connections wait for a
 * lock.
 */
#include "support/testdb.h"

#include <QThread>

#include "core/app.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>
#include <QUuid>

// Only the port variable decides; host and user have defaults, and the password may be empty.
bool TestDatabase::available() { return !qEnvironmentVariable("ZORVIX_TEST_DB_PORT").isEmpty(); }

ConnectionSettings TestDatabase::serverSettings() {
    ConnectionSettings s;
    s.host = qEnvironmentVariable("ZORVIX_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("ZORVIX_TEST_DB_PORT");
    s.user = qEnvironmentVariable("ZORVIX_TEST_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("ZORVIX_TEST_DB_PASSWORD");
    return s;
}

TestDatabase::TestDatabase() {
    // Id128 gives 32 hex digits with no braces or dashes, so the 16 kept form a name of letters,
    // digits and underscore that can go into SQL unquoted. The name is set even without a server.
    name_ = QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (!available()) return;
    // On failure db_ stays closed, so the destructor drops nothing.
    if (!db_.connect(serverSettings())) {
        ADD_FAILURE() << "cannot reach the test server: " << db_.errorMessage().toStdString();
        return;
    }
    // USE must follow CREATE, so that the tables created later land in this database.
    exec(QStringLiteral("CREATE DATABASE ") + name_ + QStringLiteral(" CHARACTER SET utf8mb4"));
    exec(QStringLiteral("USE ") + name_);
}

TestDatabase::~TestDatabase() {
    // IF EXISTS covers a CREATE DATABASE that failed while the connection itself succeeded.
    if (db_.isOpen()) db_.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name_);
}

ConnectionSettings TestDatabase::settings() const {
    ConnectionSettings s = serverSettings();
    s.database = name_;
    return s;
}

Config TestDatabase::config() const {
    const ConnectionSettings s = settings();
    Config c;
    c.host = s.host;
    c.port = s.port;
    c.databaseName = s.database;
    c.user = s.user;
    c.password = s.password;
    c.adminUser = s.user;
    c.adminPassword = s.password;
    return c;
}

void TestDatabase::exec(const QString& sql) {
    if (!db_.execute(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << db_.errorCode() << " " << db_.errorMessage().toStdString();
}

QString TestDatabase::scalar(const QString& sql) {
    RecordSet rs = db_.select(sql);
    // A select reports failure only through errorCode(). An empty result gives an empty string,
    // and the column must be aliased "v", as in "SELECT COUNT(*) AS v FROM LogTable".
    if (db_.errorCode() != 0) {
        ADD_FAILURE() << sql.toStdString() << ": " << db_.errorMessage().toStdString();
        return {};
    }
    if (rs.eof()) return {};
    return rs.field(QStringLiteral("v"));
}

void TestDatabase::createPlanningTables() {
    exec("CREATE TABLE ZorviOperatorTable (ZorviID TEXT(2), ZorviName TEXT, ZorviEmail TEXT, ZorviData TEXT)");
    exec("CREATE TABLE ZorviPeriodTable (ZorviYearMonth TEXT(6), ZorviPublished TEXT(1), ZorviSpecials TEXT)");
    exec("CREATE TABLE ZorviScheduleTable (ZorviYearMonth TEXT(6), ZorviID TEXT(2), ZorviBidding TEXT)");
    exec("CREATE TABLE ZorviSwitchingTable (ZorviID1 TEXT(2), ZorviID2 TEXT(2), ZorviYearMonth TEXT(6), "
         "ZorviDay1 Text(2), ZorviDay2 TEXT(2))");
}

void TestDatabase::insertOperator(const QString& id, const QString& name, const QString& email,
                                  const QString& settings) {
    // Every value is quoted, so an ID such as "C'" is stored unchanged. Values go in the tables'
    // column order.
    exec(QStringLiteral("INSERT INTO ZorviOperatorTable VALUES (%1, %2, %3, %4)")
             .arg(db_.quote(id), db_.quote(name), db_.quote(email), db_.quote(settings)));
}

void TestDatabase::insertPeriod(const QString& month, const QString& flag, const QString& specials) {
    exec(QStringLiteral("INSERT INTO ZorviPeriodTable VALUES (%1, %2, %3)")
             .arg(db_.quote(month), db_.quote(flag), db_.quote(specials)));
}

void TestDatabase::insertBidding(const QString& month, const QString& id, const QString& bidding) {
    exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES (%1, %2, %3)")
             .arg(db_.quote(month), db_.quote(id), db_.quote(bidding)));
}

void TestDatabase::insertRequest(const QString& from, const QString& to, const QString& month, const QString& day1,
                                 const QString& day2) {
    exec(QStringLiteral("INSERT INTO ZorviSwitchingTable VALUES (%1, %2, %3, %4, %5)")
             .arg(db_.quote(from), db_.quote(to), db_.quote(month), db_.quote(day1), db_.quote(day2)));
}

std::unique_ptr<TestDatabase> TestDatabase::connectApp() {
    if (!available()) return nullptr;
    // If the constructor could not connect, the table statements fail the test. On a failed App
    // connect, t is destroyed and drops its database.
    auto t = std::make_unique<TestDatabase>();
    t->createPlanningTables();
    App* a = app();
    a->config = t->config();
    if (!a->zorviDB.connect(t->settings())) return nullptr;
    a->fConnect = true;
    return t;
}

void TestDatabase::createMakerTables(const QString& progVers, qint64 hits) {
    exec("CREATE TABLE ProgTable (ProgName TEXT, ProgVers TEXT, ProgHits TEXT)");
    exec("CREATE TABLE LogTable (LogProg TEXT, LogUser TEXT, LogOS TEXT, LogDateTime TEXT, LogData TEXT)");
    // The version is quoted, and hits is stored as the text of the number, e.g. '0'.
    exec(QStringLiteral("INSERT INTO ProgTable VALUES ('Zorvix', %1, '%2')").arg(db_.quote(progVers)).arg(hits));
}

QString TestDatabase::connectionId(Database& db) {
    RecordSet rs = db.select(QStringLiteral("SELECT CONNECTION_ID() AS v"));
    return rs.field(QStringLiteral("v"));
}

QStringList TestDatabase::waitingConnections(Database& watcher, const QString& database) {
    QStringList ids;
    // Named locks and metadata locks: the process list shows them as they are.
    QString sql = QStringLiteral(
        "SELECT ID AS v FROM information_schema.PROCESSLIST WHERE STATE IN ('User lock', 'Waiting for table metadata "
        "lock', 'Waiting for table level lock')");
    if (!database.isEmpty()) sql += QStringLiteral(" AND DB = ") + watcher.quote(database);
    // A connection can appear in both sources, so ids may hold duplicates.
    for (RecordSet rs = watcher.select(sql); !rs.eof(); rs.next()) ids << rs.field(QStringLiteral("v"));
    // Row and table locks: each transaction of InnoDB's list that waits ("LOCK WAIT") names its connection
    // ("thread id N,") and the table of the lock it waits for ("of table `db`.`table`" for a row, "TABLE LOCK
    // table `db`.`table`" for the table).
    RecordSet status = watcher.select(QStringLiteral("SHOW ENGINE INNODB STATUS"));
    const QString text = status.field(QStringLiteral("Status"));
    const qsizetype from = text.indexOf(QStringLiteral("\nTRANSACTIONS\n"));
    // Without the TRANSACTIONS section only the process-list waits are returned.
    if (from < 0) return ids;
    static const QRegularExpression thread(QStringLiteral("thread id (\\d+),"));
    // Splitting on the header gives one block per transaction; text before the first header is
    // skipped as it has no LOCK WAIT.
    const QStringList blocks = text.mid(from).split(QStringLiteral("---TRANSACTION "));
    for (const QString& block : blocks) {
        if (!block.contains(QStringLiteral("\nLOCK WAIT "))) continue;
        // "table `db`." matches both the row form "of table `db`.`t`" and "TABLE LOCK table
        // `db`.`t`".
        if (!database.isEmpty() && !block.contains(QStringLiteral("table `") + database + QStringLiteral("`.")))
            continue;
        const QRegularExpressionMatch m = thread.match(block);
        if (m.hasMatch()) ids << m.captured(1);
    }
    return ids;
}

namespace {
// Polls until the check holds, on a connection of its own; false after two minutes without. A connection that a
// busy server does not give at once is asked for again.
bool pollUntil(const std::function<bool(Database&)>& holds) {
    Database watcher;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        // The connect is tried again on each round while the watcher is closed, so a busy server
        // only costs rounds. The check runs only on an open watcher.
        if ((watcher.isOpen() || watcher.connect(TestDatabase::serverSettings())) && holds(watcher)) return true;
        QThread::msleep(10);
    }
    return false;
}
}  // namespace

bool TestDatabase::waitsForALock(const QString& id) {
    // The id is compared as the text that connectionId() returns.
    return pollUntil([&](Database& watcher) { return waitingConnections(watcher).contains(id); });
}

bool TestDatabase::connectionsWait(int count) const {
    return pollUntil([&](Database& watcher) {
        QStringList ids = waitingConnections(watcher, name_);
        // Ids "17" and "17" from both sources count as one waiting connection.
        ids.removeDuplicates();
        return ids.size() >= count;
    });
}

ConnectionSettings TestDatabase::watchedSettings() const {
    ConnectionSettings s = settings();
    s.lockWaitSeconds = kWatchedLockWaitSeconds;
    return s;
}
