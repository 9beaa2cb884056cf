#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QUuid>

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
    name_ = QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (!available()) return;
    if (!db_.connect(serverSettings())) {
        ADD_FAILURE() << "cannot reach the test server: " << db_.errorMessage().toStdString();
        return;
    }
    exec(QStringLiteral("CREATE DATABASE ") + name_ + QStringLiteral(" CHARACTER SET utf8mb4"));
    exec(QStringLiteral("USE ") + name_);
}

TestDatabase::~TestDatabase() {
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

void TestDatabase::createMakerTables(const QString& progVers, qint64 hits) {
    exec("CREATE TABLE ProgTable (ProgName TEXT, ProgVers TEXT, ProgHits TEXT)");
    exec("CREATE TABLE LogTable (LogProg TEXT, LogUser TEXT, LogOS TEXT, LogDateTime TEXT, LogData TEXT)");
    exec(QStringLiteral("INSERT INTO ProgTable VALUES ('Zorvix', %1, '%2')").arg(db_.quote(progVers)).arg(hits));
}
