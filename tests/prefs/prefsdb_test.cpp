// The registry's database changes against another copy that holds its rows: the locking read waits for the
// other copy's transaction and then sees what it stored; a deadlock starts the transaction again; rows held
// past the lock wait end in Busy with nothing stored.

#include "prefs/prefsdb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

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
    // A connection of this copy, run on a thread of its own while the other copy holds its lock. Its lock wait
    // lasts until the other copy lets go, which it does once the watcher has seen the wait.
    template <class F>
    auto onOwnConnection(F work, int lockWaitSeconds = TestDatabase::kWatchedLockWaitSeconds) {
        return std::async(std::launch::async, [this, work, lockWaitSeconds] {
            Database db;
            ConnectionSettings s = t->settings();
            s.lockWaitSeconds = lockWaitSeconds;
            if (!db.connect(s)) {
                prefsdb::Result failed;
                failed.outcome = prefsdb::Outcome::Failed;
                failed.tx.failureText = db.errorMessage();
                return failed;
            }
            return work(db);
        });
    }
    QString stored(const char* id, const char* column) {
        return t->scalar(QStringLiteral("SELECT %1 AS v FROM ZorviOperatorTable WHERE ZorviID = '%2'")
                             .arg(QLatin1String(column), QString::fromUtf8(id)));
    }
    int count(const char* where) {
        return t->scalar(QStringLiteral("SELECT COUNT(*) AS v FROM ZorviOperatorTable WHERE ") + where).toInt();
    }
    // Tries again at once, counting the restarts.
    std::atomic<int> restarts{0};
    TxRetry counted(int attempts = 4) {
        TxRetry r;
        r.attempts = attempts;
        r.pause = [this](int) { ++restarts; };
        return r;
    }
};

// A row of the list as it was filled from the fixture's records (no field changed yet).
prefsdb::SaveRow changed(const char* id) {
    prefsdb::SaveRow row;
    row.id = id;
    if (row.id == "AB") {
        row.listedName = "Anna Berger";
        row.listedEmail = "anna@example.org";
    } else if (row.id == "CC") {
        row.listedName = "Chris Carter";
        row.listedEmail = "chris@example.org";
    }
    return row;
}

// Two copies add operators with the same derived ID at once: the second waits and is refused.
TEST_F(PrefsDb, ANewOperatorWaitsForAnotherCopysInsert) {
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    other.select("SELECT * FROM ZorviOperatorTable FOR UPDATE");
    ASSERT_TRUE(other.execute("INSERT INTO ZorviOperatorTable VALUES ('PP', 'Petra Pan', '', 'S2A1W5I1E1L1')"));
    auto mine = onOwnConnection([](Database& db) {
        return prefsdb::insertOperator(db, "PP", "Paul Peter", "paul@example.org", "S2A1W5I1E1L1");
    });
    ASSERT_TRUE(t->someoneWaits()) << "it waits";
    ASSERT_TRUE(other.execute("COMMIT"));
    const prefsdb::Result r = mine.get();
    EXPECT_EQ(r.outcome, prefsdb::Outcome::IdExists);
    EXPECT_EQ(r.existingId, "PP");
    EXPECT_EQ(count("ZorviID = 'PP'"), 1);
    EXPECT_EQ(stored("PP", "ZorviName"), "Petra Pan");
}

// The ID test is the server's: it takes 'ÉM' and 'em' for 'EM', as every later statement by ID would.
TEST_F(PrefsDb, AnIdTheServerTakesForAStoredOneIsRefused) {
    t->exec("INSERT INTO ZorviOperatorTable VALUES ('EM', 'Eva Meier', 'eva@example%46org', 'S0A1W5I1E1L1')");
    for (const char* id : {"ÉM", "em", "Em", "EM"}) {
        const prefsdb::Result r = prefsdb::insertOperator(t->db(), QString::fromUtf8(id), "Élodie Martin",
                                                          "elodie@example.org", "S2A1W5I1E1L1");
        EXPECT_EQ(r.outcome, prefsdb::Outcome::IdExists) << id;
        EXPECT_EQ(r.existingId, "EM") << id;
    }
    EXPECT_EQ(count("ZorviName = 'Élodie Martin'"), 0);
    EXPECT_EQ(prefsdb::insertOperator(t->db(), "ÉL", "Élodie Martin", "elodie@example.org", "S2A1W5I1E1L1").outcome,
              prefsdb::Outcome::Stored);
    EXPECT_EQ(stored("ÉL", "ZorviName"), "Élodie Martin");
}

// On an empty table the other copy's locking read finds no row and locks only a gap, which does not keep this
// copy's read from passing; the other copy has done more work, so the server ends this copy's insert as the
// deadlock's victim. The transaction starts again, waits for the other copy and then stores its operator once.
TEST_F(PrefsDb, ADeadlockOnAnEmptyTableStartsTheInsertAgain) {
    t->exec("TRUNCATE TABLE ZorviOperatorTable");  // no delete-marked rows left to lock
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(other.execute(
            QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202405', 'Q%1', '')").arg(QChar(u'A' + i % 26))));
    other.select("SELECT * FROM ZorviOperatorTable WHERE ZorviID = 'QQ' FOR UPDATE");
    ASSERT_EQ(other.errorCode(), 0u);
    // This copy's new try starts once the other copy's insert has gone through. Started before, its locking read
    // could take the gap again before the other copy's insert, let in by the victim's rollback, has looked at it
    // anew, and the two would deadlock once more.
    std::promise<void> otherInserted;
    TxRetry retry = counted();
    retry.pause = [this, inserted = otherInserted.get_future().share()](int) {
        ++restarts;
        inserted.wait();
    };
    auto mine = onOwnConnection([retry](Database& db) {
        return prefsdb::insertOperator(db, "PP", "Petra Pan", "petra@example.org", "S2A1W5I1E1L1", retry);
    });
    ASSERT_TRUE(t->someoneWaits()) << "this copy's insert waits for the other copy's gap";
    const bool inserted =
        other.execute("INSERT INTO ZorviOperatorTable VALUES ('QQ', 'Quinn Quast', '', 'S2A1W5I1E1L1')");
    otherInserted.set_value();
    ASSERT_TRUE(inserted) << "the other copy is not the victim: " << other.errorMessage().toStdString();
    ASSERT_TRUE(t->someoneWaits()) << "started again, this copy waits for the other copy's transaction";
    ASSERT_TRUE(other.execute("COMMIT"));
    const prefsdb::Result r = mine.get();
    EXPECT_EQ(r.outcome, prefsdb::Outcome::Stored) << r.tx.failureText.toStdString();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(r.tx.attempts, 2);
    EXPECT_EQ(count("ZorviID = 'PP'"), 1);
    EXPECT_EQ(count("ZorviID = 'QQ'"), 1);
}

// Two copies of the program add the same ID to an empty table at once: the named lock lets one check and
// insert after the other, so neither deadlocks, one stores the operator and the other is refused.
TEST_F(PrefsDb, TwoCopiesAddingTheSameIdTakeTurns) {
    t->exec("TRUNCATE TABLE ZorviOperatorTable");  // no delete-marked rows left to lock
    // Both copies start while the lock is taken, so that they meet.
    RecordSet got = t->db().select("SELECT GET_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())), 5) AS v");
    ASSERT_EQ(got.field("v"), "1");
    auto add = [this](const char* name) {
        return onOwnConnection([this, name](Database& db) {
            return prefsdb::insertOperator(db, "PP", name, "p@example.org", "S2A1W5I1E1L1", counted());
        });
    };
    auto first = add("Petra Pan");
    auto second = add("Paul Peter");
    ASSERT_TRUE(t->connectionsWait(2)) << "both wait for the lock";
    ASSERT_TRUE(t->db().execute("DO RELEASE_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())))"));
    const prefsdb::Result a = first.get();
    const prefsdb::Result b = second.get();
    EXPECT_EQ(QList<prefsdb::Outcome>({a.outcome, b.outcome}).count(prefsdb::Outcome::Stored), 1);
    EXPECT_EQ(QList<prefsdb::Outcome>({a.outcome, b.outcome}).count(prefsdb::Outcome::IdExists), 1);
    EXPECT_EQ(restarts, 0) << "no deadlock";
    EXPECT_EQ(count("ZorviID = 'PP'"), 1);
}

// Another copy holds what a change needs past the lock wait: Busy, nothing stored, and the next try after it
// let go stores the change.
TEST_F(PrefsDb, RowsHeldPastTheLockWaitEndInBusyAfterOneTry) {
    struct Case {
        const char* what;
        const char* hold;  // run by the other copy inside its transaction
        std::function<prefsdb::Result(Database&, const TxRetry&)> change;
        const char* check;  // what is stored afterwards
    };
    const Case cases[] = {
        {"Sichern", "SELECT * FROM ZorviOperatorTable WHERE ZorviID = 'AB' FOR UPDATE",
         [](Database& db, const TxRetry& r) {
             prefsdb::SaveRow row = changed("AB");
             row.name = "Anna Berger-Neu";
             row.nameChanged = true;
             return prefsdb::updateOperator(db, row, r);
         },
         "ZorviName = 'Anna Berger-Neu'"},
        {"Abspeichern", "SELECT * FROM ZorviOperatorTable WHERE ZorviID = 'CC' FOR UPDATE",
         [](Database& db, const TxRetry& r) {
             prefsdb::OwnWishes own;
             own.id = "CC";
             own.amount = 5;
             return prefsdb::saveOperators(db, {changed("AB"), changed("CC")}, own, r);
         },
         "ZorviData = 'S0A5W5I1E2L0'"},
        {"Löschen", "SELECT * FROM ZorviOperatorTable WHERE ZorviID = 'AB' FOR UPDATE",
         // Named as "Sichern" above left him.
         [](Database& db, const TxRetry& r) { return prefsdb::deleteOperator(db, "AB", "Anna Berger-Neu", r); },
         "ZorviID = 'AB'"},
        {"Neu, the rows", "SELECT * FROM ZorviOperatorTable FOR UPDATE",
         [](Database& db, const TxRetry& r) {
             return prefsdb::insertOperator(db, "PP", "Petra Pan", "p@example.org", "S2A1W5I1E1L1", r);
         },
         "ZorviID = 'PP'"},
        {"Neu, the named lock", "DO GET_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())), 0)",
         [](Database& db, const TxRetry& r) {
             return prefsdb::insertOperator(db, "QQ", "Quinn Quast", "q@example.org", "S2A1W5I1E1L1", r);
         },
         "ZorviID = 'QQ'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = count(c.check);
        Database& other = t->db();
        ASSERT_TRUE(other.execute("START TRANSACTION"));
        other.select(c.hold);
        ASSERT_EQ(other.errorCode(), 0u);
        restarts = 0;
        auto mine = onOwnConnection([&](Database& db) { return c.change(db, counted(2)); }, 1);
        const prefsdb::Result r = mine.get();
        EXPECT_EQ(r.outcome, prefsdb::Outcome::Busy);
        EXPECT_EQ(r.tx.attempts, 1) << "a lock wait that ran out is not waited out again";
        EXPECT_EQ(restarts, 0);
        EXPECT_EQ(count(c.check), before) << "nothing stored";
        ASSERT_TRUE(other.execute("ROLLBACK"));
        other.execute("DO RELEASE_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())))");
        EXPECT_EQ(onOwnConnection([&](Database& db) { return c.change(db, {}); }).get().outcome,
                  prefsdb::Outcome::Stored);
        EXPECT_NE(count(c.check), before) << "stored once the other copy let go";
    }
}

// "Sichern" writes only the fields changed in the list, into the record as it reads it under lock: another
// copy's new address stays when only the name was changed, and the other way round.
TEST_F(PrefsDb, AnUpdateWritesOnlyTheChangedFields) {
    struct Case {
        bool name, email, status;
        const char* other;     // name, email: what another copy stored after the list was filled
        const char* expected;  // name | email | data
    } cases[] = {
        {true, false, false, "ZorviEmail = 'other%46copy@example%46org'",
         "Anna Neu|other%46copy@example%46org|S3A2W1I2E5L3"},
        {false, true, false, "ZorviName = 'Anna Other'", "Anna Other|mine%46new@example%46org|S3A2W1I2E5L3"},
        {false, false, true, "ZorviName = 'Anna Other'", "Anna Other|anna@example%46org|S1A2W1I2E5L3"},
        {false, false, true, "ZorviEmail = 'other%46copy@example%46org'",
         "Anna Berger|other%46copy@example%46org|S1A2W1I2E5L3"},
        {true, true, true, "ZorviName = 'Anna Berger'", "Anna Neu|mine%46new@example%46org|S1A2W1I2E5L3"},
    };
    for (const Case& c : cases) {
        t->exec(
            "UPDATE ZorviOperatorTable SET ZorviName = 'Anna Berger', ZorviEmail = 'anna@example%46org', "
            "ZorviData = 'S3A2W1I2E5L3' WHERE ZorviID = 'AB'");
        t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET %1 WHERE ZorviID = 'AB'").arg(QLatin1String(c.other)));
        prefsdb::SaveRow row = changed("AB");
        row.name = "Anna Neu";
        row.email = "mine.new@example.org";
        row.status = 1;
        row.nameChanged = c.name;
        row.emailChanged = c.email;
        row.statusChanged = c.status;
        EXPECT_EQ(prefsdb::updateOperator(t->db(), row).outcome, prefsdb::Outcome::Stored);
        EXPECT_EQ(stored("AB", "CONCAT_WS('|', ZorviName, ZorviEmail, ZorviData)"), c.expected)
            << c.name << c.email << c.status;
    }
}

// The other copy renames an operator while this copy saves its list: the save waits, then keeps the new name
// (which its list did not change) and still stores the status it changed.
TEST_F(PrefsDb, ASaveWaitsForAnotherCopysChangeAndKeepsIt) {
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute("UPDATE ZorviOperatorTable SET ZorviName = 'Anna Berger-Alt' WHERE ZorviID = 'AB'"));
    auto mine = onOwnConnection([](Database& db) {
        prefsdb::SaveRow ab = changed("AB");
        ab.name = "Anna Berger";
        ab.email = "anna@example.org";
        ab.status = 1;
        ab.statusChanged = true;
        prefsdb::OwnWishes own;
        own.id = "CC";
        own.amount = 5;
        return prefsdb::saveOperators(db, {ab}, own);
    });
    ASSERT_TRUE(t->someoneWaits()) << "it waits";
    ASSERT_TRUE(other.execute("COMMIT"));
    EXPECT_EQ(mine.get().outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger-Alt");
    EXPECT_EQ(stored("AB", "ZorviData"), "S1A2W1I2E5L3");
    EXPECT_EQ(stored("AB", "ZorviEmail"), "anna@example%46org");
}

TEST_F(PrefsDb, MissingRecords) {
    prefsdb::SaveRow gone = changed("ZZ");
    gone.name = "Zora Zed";
    gone.nameChanged = true;
    EXPECT_EQ(prefsdb::updateOperator(t->db(), gone).outcome, prefsdb::Outcome::Missing);
    EXPECT_EQ(prefsdb::deleteOperator(t->db(), "ZZ", "Zora Zed").outcome, prefsdb::Outcome::Missing);
    // A save passes over a missing record, stores the others and names what it missed: among the missing the rows
    // it had something to write into (a changed field, the current operator's wishes), apart from the others.
    prefsdb::SaveRow ab = changed("AB");
    ab.name = "Anna Berger-Neu";
    ab.nameChanged = true;
    prefsdb::SaveRow inactive = changed("XX");
    inactive.status = 1;
    inactive.statusChanged = true;
    prefsdb::OwnWishes own;
    own.id = "ww";
    own.amount = 2;
    const prefsdb::Result r = prefsdb::saveOperators(t->db(), {gone, ab, changed("YY"), inactive, changed("WW")}, own);
    EXPECT_EQ(r.outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(r.missing, (QStringList{"ZZ", "XX", "WW"}));
    EXPECT_EQ(r.passedOver, QStringList{"YY"});
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger-Neu");
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviOperatorTable"), "2");
}

// An edit writes into the record its row listed: one that still has the name or the address the row was filled
// with, or the one the row writes. A record registered anew under the ID, or one whose name and address another copy
// has both changed, is not written (Replaced, naming the record's name now); an empty address witnesses nothing.
TEST_F(PrefsDb, AnEditActsOnTheRecordItListed) {
    struct Case {
        const char* what;
        const char* other;  // the record as another copy left it: name, email
        bool nameChanged, emailChanged;
        bool written;
    } cases[] = {
        {"unchanged", "'Anna Berger', 'anna@example%46org'", false, true, true},
        {"renamed", "'Anna Other', 'anna@example%46org'", false, true, true},
        {"a new address", "'Anna Berger', 'other@example%46org'", true, false, true},
        {"both changed", "'Anna Other', 'other@example%46org'", false, true, false},
        {"registered anew", "'Alma Kunz', 'alma@example%46org'", true, true, false},
        {"another name, the address listed", "'Alma Kunz', 'anna@example%46org'", true, false, true},
        {"the name this edit writes", "'Anna Neu', 'other@example%46org'", true, false, true},
        {"without addresses", "'Alma Kunz', ''", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AB'");
        t->exec(QStringLiteral("INSERT INTO ZorviOperatorTable VALUES ('AB', %1, 'S0A2W1I2E5L3')")
                    .arg(QLatin1String(c.other)));
        prefsdb::SaveRow row = changed("AB");
        if (QByteArray(c.what) == "without addresses") row.listedEmail.clear();
        row.name = "Anna Neu";
        row.email = "neu@example.org";
        row.status = 1;
        row.nameChanged = c.nameChanged;
        row.emailChanged = c.emailChanged;
        row.statusChanged = true;
        const QString before = stored("AB", "CONCAT_WS('|', ZorviName, ZorviEmail, ZorviData)");
        const prefsdb::Result r = prefsdb::updateOperator(t->db(), row);
        EXPECT_EQ(r.outcome, c.written ? prefsdb::Outcome::Stored : prefsdb::Outcome::Replaced);
        if (c.written) {
            EXPECT_EQ(stored("AB", "ZorviData"), "S1A2W1I2E5L3");
        } else {
            EXPECT_EQ(stored("AB", "CONCAT_WS('|', ZorviName, ZorviEmail, ZorviData)"), before);
            EXPECT_EQ(r.storedName, QString(c.other).section('\'', 1, 1));
        }
    }
}

// A collation may take two stored IDs for one ('BE' and 'be' under utf8mb4_general_ci, left by an older import): a
// change reaches only the record it read and listed, never the other one.
TEST_F(PrefsDb, AChangeWritesOnlyTheRecordItListed) {
    t->exec(
        "INSERT INTO ZorviOperatorTable VALUES ('BE', 'Bea Egli', 'bea@example%46org', 'S0A1W5I1E1L1'), "
        "('be', 'Bob Ernst', 'bob@example%46org', 'S0A1W5I1E1L1')");
    const QString both =
        "SELECT GROUP_CONCAT(CONCAT_WS('|', ZorviID, ZorviName, ZorviData) ORDER BY ZorviName "
        "SEPARATOR ', ') AS v FROM ZorviOperatorTable WHERE ZorviID = 'be'";
    prefsdb::SaveRow bob;
    bob.id = "be";
    bob.listedName = "Bob Ernst";
    bob.listedEmail = "bob@example.org";
    bob.status = 1;
    bob.statusChanged = true;
    EXPECT_EQ(prefsdb::updateOperator(t->db(), bob).outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(t->scalar(both), "BE|Bea Egli|S0A1W5I1E1L1, be|Bob Ernst|S1A1W5I1E1L1");
    EXPECT_EQ(prefsdb::deleteOperator(t->db(), "be", "Bob Ernst").outcome, prefsdb::Outcome::Stored);
    EXPECT_EQ(t->scalar(both), "BE|Bea Egli|S0A1W5I1E1L1");
    // Confirmed for a name the ID's record does not have: nothing goes.
    const prefsdb::Result r = prefsdb::deleteOperator(t->db(), "BE", "Bea Egli-Keller");
    EXPECT_EQ(r.outcome, prefsdb::Outcome::Replaced);
    EXPECT_EQ(r.storedName, "Bea Egli");
    EXPECT_EQ(t->scalar(both), "BE|Bea Egli|S0A1W5I1E1L1");
}

}  // namespace
