// The registry's database changes against another copy that holds its rows: the locking read waits for the
// other copy's transaction and then sees what it stored.

#include "prefs/prefsdb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/sqltext.h"
#include "support/testdb.h"

namespace {

class PrefsDb : public ::testing::Test {
protected:
    std::unique_ptr<TestDatabase> t;
    void SetUp() override {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        t = std::make_unique<TestDatabase>();
        t->createPlanningTables();
        t->exec("INSERT INTO ZorviOperatorTable VALUES ('AB', 'Anna Berger', 'anna@example%46org', 'S0A2W1I2E5L3')");
        t->exec("INSERT INTO ZorviOperatorTable VALUES ('CC', 'Chris Carter', 'chris@example%46org', 'S0A3W5I1E2L5')");
    }
    // A connection of this copy, run on a thread of its own while the other copy holds its lock.
    template <class F>
    auto onOwnConnection(F work) {
        return std::async(std::launch::async, [this, work] {
            Database db;
            if (!db.connect(t->settings())) return prefsdb::Result{prefsdb::Outcome::Failed, db.errorMessage()};
            return work(db);
        });
    }
    QString stored(const char* id, const char* column) {
        return t->scalar(QStringLiteral("SELECT %1 AS v FROM ZorviOperatorTable WHERE ZorviID = '%2'")
                             .arg(QLatin1String(column), QLatin1String(id)));
    }
};

// Two copies add operators with the same derived ID at once: the second waits and is refused.
TEST_F(PrefsDb, ANewOperatorWaitsForAnotherCopysInsert) {
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    other.select("SELECT * FROM ZorviOperatorTable FOR UPDATE");
    ASSERT_TRUE(other.execute("INSERT INTO ZorviOperatorTable VALUES ('PP', 'Petra Pan', '', 'S2A1W5I1E1L1')"));
    auto mine = onOwnConnection([](Database& db) {
        return prefsdb::insertOperator(db, "PP", "Paul Peter", "paul@example.org", "S2A1W5I1E1L1");
    });
    EXPECT_EQ(mine.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "it waits";
    ASSERT_TRUE(other.execute("COMMIT"));
    EXPECT_EQ(mine.get().outcome, prefsdb::Outcome::IdExists);
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviOperatorTable WHERE ZorviID = 'PP'"), "1");
    EXPECT_EQ(stored("PP", "ZorviName"), "Petra Pan");
}

// The other copy renames an operator while this copy saves its list: the save waits, then keeps the new name
// (which its list did not change) and still stores the status it changed.
TEST_F(PrefsDb, ASaveWaitsForAnotherCopysChangeAndKeepsIt) {
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute("UPDATE ZorviOperatorTable SET ZorviName = 'Anna Berger-Alt' WHERE ZorviID = 'AB'"));
    auto mine = onOwnConnection([](Database& db) {
        prefsdb::SaveRow ab;
        ab.id = "AB";
        ab.name = "Anna Berger";
        ab.email = "anna@example.org";
        ab.status = 1;
        ab.statusChanged = true;
        prefsdb::OwnWishes own;
        own.id = "CC";
        own.amount = 5;
        return prefsdb::saveOperators(db, {ab}, own);
    });
    EXPECT_EQ(mine.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "it waits";
    ASSERT_TRUE(other.execute("COMMIT"));
    EXPECT_EQ(mine.get().outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger-Alt");
    EXPECT_EQ(stored("AB", "ZorviData"), "S1A2W1I2E5L3");
    EXPECT_EQ(stored("AB", "ZorviEmail"), "anna@example%46org");
}

TEST_F(PrefsDb, MissingRecords) {
    EXPECT_EQ(prefsdb::updateOperator(t->db(), "ZZ", "Zora Zed", "z@z.z", -1).outcome, prefsdb::Outcome::Missing);
    EXPECT_EQ(prefsdb::deleteOperator(t->db(), "ZZ").outcome, prefsdb::Outcome::Missing);
    prefsdb::SaveRow gone;
    gone.id = "ZZ";
    gone.name = "Zora Zed";
    gone.nameChanged = true;
    EXPECT_EQ(prefsdb::saveOperators(t->db(), {gone}, {}).outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviOperatorTable"), "2");
}

}  // namespace
