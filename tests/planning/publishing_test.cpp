// Publishing a month against the test server: the marks in the stored bidding strings, the period flag,
// the question, and the publishings that are refused or fail as a whole.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <atomic>
#include <thread>

#include "core/app.h"
#include "core/errors.h"
#include "golden_month.h"
#include "grid/windowmain.h"
#include "planning/gridaccess.h"
#include "planning/windowoptimizer.h"
#include "support/scriptedseams.h"
#include "support/stallproxy.h"
#include "support/testdb.h"

using namespace plannertest;

namespace {

const QString kMonth = QStringLiteral("202702");
const QString kHidden = QString(28, QLatin1Char('/'));  // the planner AA: status 3, not in the grid
const QString kStranger = QStringLiteral("W W W");      // ZZ: a stored row without an operator record

class Publishing : public ::testing::Test {
public:
    std::unique_ptr<TestDatabase> t;
    QTableWidget table{6, 32};
    WindowOptimizer* window = nullptr;
    std::map<QString, QString> stored;  // the bidding strings as stored before publishing

    // The database's collation; empty: the server's default, which does not tell case apart.
    virtual QString collation() const { return QString(); }
    // The stored ID of the golden month's operator with this tag.
    virtual QString idOf(const QString& tag) const { return tag; }

    void SetUp() override {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        t = std::make_unique<TestDatabase>();
        if (!collation().isEmpty()) t->exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t->name(), collation()));
        t->createPlanningTables();
        App* a = app();
        a->App02Definitions();
        a->config = t->config();
        ASSERT_TRUE(a->zorviDB.connect(t->settings()));
        a->fConnect = true;
        ASSERT_TRUE(a->readIdComparison());  // as the start does
        a->pDebug = true;
        a->ymt = kMonth;
        a->fBidding = true;  // the shown month is open
        a->daynbrs = 28;
        a->planYmt.clear();
        a->wot = 0;

        const planner::Input month = fixtureMonth();
        t->exec("INSERT INTO ZorviOperatorTable VALUES ('AA', 'Anton Planer', '', 'S3A1W2I2E2L1')");
        a->pops.fill(0);
        a->pops[1] = 3;
        a->opids.fill(QString());
        a->opids[1] = QStringLiteral("AA");
        stored = {{"AA", kHidden}, {"ZZ", kStranger}};
        TableGridAccess g(&table);
        for (int d = 1; d <= 28; ++d) g.setCellTag(0, d, month.dayTags[d]);
        for (int k = 1; k <= 3; ++k) {
            const planner::GridOperator& op = month.operators[k - 1];
            const QString id = idOf(op.tag);
            t->exec(QStringLiteral("INSERT INTO ZorviOperatorTable VALUES (%1, 'Operator', '', 'S0A1W1I1E1L1')")
                        .arg(a->q(id)));
            const int n = k + 1;
            a->opids[n] = id;
            a->radioAmt[n] = op.wishes.amount;
            a->radioWkd[n] = op.wishes.weekend;
            a->radioInt[n] = op.wishes.interval;
            a->radioEve[n] = op.wishes.evening;
            QString row;
            for (int d = 1; d <= 28; ++d) row += op.cells[d];
            g.setCell(2 * k - 1, 0, QStringLiteral("Operator %1").arg(k));
            g.setCellTag(2 * k - 1, 0, id);
            for (int d = 1; d <= 28; ++d) g.setCell(2 * k - 1, d, op.cells[d]);
            // AB's stored string is shorter than the month: it ends before his two last days, which are blank.
            stored[id] = k == 1 ? row.left(26) : row;
        }
        for (const auto& [id, bidding] : stored)
            t->exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES (%1, %2, %3)")
                        .arg(a->q(kMonth), a->q(id), a->q(a->setSQLout(bidding))));
        t->exec(
            QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202703', 'AB', %1)").arg(a->q(QString(31, ' '))));
        t->exec(QStringLiteral("INSERT INTO ZorviPeriodTable VALUES (%1, 'N', '03 17E24 ')").arg(a->q(kMonth)));
        t->exec("INSERT INTO ZorviPeriodTable VALUES ('202703', 'N', '')");
        a->shownSpecials = QStringLiteral("03 17E24 ");  // as the grid was built
        for (const auto& [id, bidding] : stored) a->shownBiddings.insert(id, bidding);
        a->biddingGrid = [this] { return static_cast<QWidget*>(&table); };
        window = a->windowOptimizer();
        run();
    }

    void TearDown() override {
        App* a = app();
        if (WindowOptimizer* w = a->existingWindowOptimizer()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        a->biddingGrid = nullptr;
        a->fConnect = false;
        a->pDebug = false;
    }

    void run() {
        for (int v : fixtureDraws()) scripted().randoms.push_back(v);
        window->PushRun->click();
    }

    QString bidding(const QString& id, const QString& month = kMonth) {
        RecordSet rs =
            t->db().select(QStringLiteral("SELECT ZorviBidding FROM ZorviScheduleTable WHERE ZorviID = ") +
                           t->db().quote(id) + QStringLiteral(" AND ZorviYearMonth = ") + t->db().quote(month));
        return rs.eof() ? QStringLiteral("<none>") : app()->setSQLin(rs.field(QStringLiteral("ZorviBidding")));
    }
    QString published(const QString& month = kMonth) {
        return t->scalar(QStringLiteral("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                         t->db().quote(month));
    }
    void expectUnchanged() {
        for (const auto& [id, text] : stored) EXPECT_EQ(bidding(id), text) << id.toStdString();
        EXPECT_EQ(published(), QStringLiteral("N"));
    }
};

TEST_F(Publishing, MarksLandInThePlannedOperatorsStringsAndTheMonthIsClosed) {
    ASSERT_TRUE(window->PushSave->isEnabled());
    scripted().answers.push_back(true);
    window->PushSave->click();

    EXPECT_EQ(scripted().questions,
              QStringList{QStringLiteral("Jawohl, der Zorvi Monat  Februar  2027 soll so fixiert werden!")});
    EXPECT_EQ(scripted().beeps, 1);
    // AB's short string is filled up with blanks before the mark of day 28.
    EXPECT_EQ(bidding("AB"), kGoldenRows[0]);
    EXPECT_EQ(bidding("CD"), kGoldenRows[1]);
    EXPECT_EQ(bidding("EF"), kGoldenRows[2]);
    EXPECT_EQ(bidding("AA"), kHidden);
    EXPECT_EQ(bidding("ZZ"), kStranger);
    EXPECT_EQ(bidding("AB", QStringLiteral("202703")), QString(31, ' '));
    EXPECT_EQ(published(), QStringLiteral("Y"));
    EXPECT_EQ(published(QStringLiteral("202703")), QStringLiteral("N"));
    // The stored form keeps the encoding of "/".
    EXPECT_TRUE(t->scalar("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviID = 'CD'").contains("%47"));
    EXPECT_FALSE(window->PushSave->isEnabled());
    EXPECT_TRUE(app()->wOpt);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// Another copy stores a change after the run; then the publish is asked for.
void refusedAfter(Publishing& f, const char* change, const char* named) {
    Database& other = f.t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute(change));
    ASSERT_TRUE(other.execute("COMMIT"));
    const QString ab = f.bidding("AB");
    scripted().answers.push_back(true);
    f.window->PushSave->click();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().contains(QString::fromUtf8(named)))
        << scripted().messages.first().toStdString();
    EXPECT_TRUE(scripted().messages.first().contains("Nothing was published"));
    EXPECT_EQ(f.bidding("AB"), ab);
    EXPECT_EQ(f.published(), QStringLiteral("N"));
    EXPECT_TRUE(app()->planYmt.isEmpty());
    // The grid is loaded again from what is stored, for a new run.
    EXPECT_NE(app()->existingWindowMain(), nullptr);
}

TEST_F(Publishing, AWishStoredAfterTheRunRefusesThePublish) {
    // An "X" (impossible) on day 1, which the plan gives AB.
    refusedAfter(*this,
                 "UPDATE ZorviScheduleTable SET ZorviBidding = 'X' WHERE ZorviID = 'AB' AND ZorviYearMonth = '202702'",
                 "Operator 1");
    EXPECT_EQ(bidding("AB"), "X");
}

TEST_F(Publishing, ASpecialShowAddedAfterTheRunRefusesThePublish) {
    refusedAfter(*this,
                 "UPDATE ZorviPeriodTable SET ZorviSpecials = '03 17E24 09 ' WHERE ZorviYearMonth = '202702'",
                 "Spezial-Einsätze");
}

TEST_F(Publishing, NoSendsNothing) {
    scripted().answers.push_back(false);
    window->PushSave->click();
    EXPECT_EQ(scripted().questions.size(), 1);
    expectUnchanged();
    EXPECT_TRUE(window->PushSave->isEnabled());
}

TEST_F(Publishing, AFailureInTheMiddleLeavesEverythingAsItWas) {
    // The period update fails after all bidding strings were written.
    t->exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON ZorviPeriodTable FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by trigger'");
    scripted().answers.push_back(true);
    EXPECT_THROW(window->PushSave_Action(), FatalExit);
    ASSERT_FALSE(scripted().messages.isEmpty());
    // Rolled back before the message is shown: another connection sees nothing locked or changed.
    EXPECT_TRUE(scripted().messages.last().startsWith(
        QStringLiteral("Error updating Zorvi Period table.\n1644 / refused by trigger!\n\n")));
    expectUnchanged();
}

TEST_F(Publishing, PublishingTwiceIsRefused) {
    scripted().answers.push_back(true);
    window->PushSave->click();
    const QString ab = bidding("AB");

    // The same plan again.
    app()->App41Store();
    EXPECT_EQ(scripted().messages, QStringList{QStringLiteral("There is no plan to publish. Run the planner first.")});

    // "Run" is not offered on the published month.
    EXPECT_FALSE(window->PushRun->isEnabled());
    // A run all the same (as from a window opened before the month was published elsewhere): the flag, read
    // again, refuses it.
    for (int v : fixtureDraws()) scripted().randoms.push_back(v);
    app()->App40Planning();
    EXPECT_TRUE(window->PushSave->isEnabled());
    scripted().answers.push_back(true);
    window->PushSave->click();
    EXPECT_EQ(scripted().messages.last(), QStringLiteral("The month Februar 2027 is published already."));
    EXPECT_FALSE(window->PushSave->isEnabled());
    EXPECT_EQ(bidding("AB"), ab);
}

TEST_F(Publishing, APlanForAnotherMonthThanTheShownOneIsRefused) {
    app()->ymt = QStringLiteral("202703");
    app()->App41Store();
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("The plan was computed for the month Februar 2027, but the main window "
                                            "shows März 2027. Run the planner again for this month.")});
    EXPECT_FALSE(window->PushSave->isEnabled());
    expectUnchanged();
    EXPECT_EQ(published(QStringLiteral("202703")), QStringLiteral("N"));
    EXPECT_EQ(bidding("AB", QStringLiteral("202703")), QString(31, ' '));
}

// The plan gives days to operators whose records another copy then deletes or makes planners (whom the grid does not
// list): the publish names them and stores nothing; the grid is loaded again for a new run.
TEST_F(Publishing, AnOperatorDeletedAfterTheRunRefusesThePublish) {
    refusedAfter(*this, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AB'", "Operator 1");
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().contains("deleted or are no longer listed"));
}

TEST_F(Publishing, AnOperatorMadeAPlannerAfterTheRunRefusesThePublish) {
    refusedAfter(*this, "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W1I1E1L1' WHERE ZorviID = 'CD'", "Operator 2");
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_FALSE(scripted().messages.first().contains("Operator 1"));
}

// The other copy's delete is not committed yet when the publish reads the operators: the publish waits for it,
// then finds him gone.
TEST_F(Publishing, APublishWaitsForAnotherCopysDeleteOfAnOperatorAndThenRefuses) {
    App* a = app();
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'EF'"));
    const QString publisher = TestDatabase::connectionId(a->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::thread deleter([&] {
        sawTheWait = TestDatabase::waitsForALock(publisher);
        other.execute("COMMIT");
    });
    scripted().answers.push_back(true);
    window->PushSave->click();
    deleter.join();

    EXPECT_TRUE(sawTheWait);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().contains("Operator 3")) << scripted().messages.first().toStdString();
    expectUnchanged();
}

// Another copy's import removed the month's record after the run: no mark is written over the wishes, no month is
// created or flagged, the user is told, and the months are listed anew.
TEST_F(Publishing, AMonthWhoseRecordIsGoneIsNotPublished) {
    scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));  // the pop-up creates no month of 2027
    t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202702'");
    scripted().answers.push_back(true);
    window->PushSave->click();

    EXPECT_EQ(scripted().messages,
              QStringList{QStringLiteral("The month Februar 2027 does not exist any more: nothing was published.")});
    for (const auto& [id, text] : stored) EXPECT_EQ(bidding(id), text) << id.toStdString();
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202702'"), "0");
    EXPECT_FALSE(window->PushSave->isEnabled());
    EXPECT_TRUE(app()->planYmt.isEmpty());
    WindowMain* main = app()->existingWindowMain();
    ASSERT_NE(main, nullptr);
    EXPECT_LT(main->rowOfMonth(kMonth), 0);
    EXPECT_GE(main->rowOfMonth(QStringLiteral("202703")), 0);
}

// The publish's COMMIT reaches the server and its answer is lost. The publish recognises its own plan in what is
// stored: when the one reconnect succeeds at once, and when it fails (the server restarting) at the next "Save" once
// the server is back; in between the planner hears that it may have been stored, and "Save" stays offered.
class PublishingLostCommit : public Publishing, public ::testing::WithParamInterface<bool> {};

TEST_P(PublishingLostCommit, TheRetryRecognisesItsOwnPublish) {
    const bool reconnectFails = GetParam();
    App* a = app();
    ConnectionSettings s = t->settings();
    StallProxy proxy(s.host, s.port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
    proxy.cutAfter("COMMIT", reconnectFails);
    scripted().answers.push_back(true);
    window->PushSave->click();
    EXPECT_TRUE(proxy.hasCut());
    EXPECT_EQ(published(), QStringLiteral("Y"));  // the COMMIT was stored

    if (reconnectFails) {
        EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
        EXPECT_TRUE(window->PushSave->isEnabled());
        EXPECT_EQ(a->planYmt, kMonth);
        proxy.admit();
        scripted().answers.push_back(true);
        window->PushSave->click();
        EXPECT_EQ(scripted().messages.size(), 1) << scripted().messages.join('|').toStdString();
    } else {
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    }
    // As after a publish that was answered.
    EXPECT_EQ(bidding("AB"), kGoldenRows[0]);
    EXPECT_EQ(bidding("CD"), kGoldenRows[1]);
    EXPECT_EQ(bidding("EF"), kGoldenRows[2]);
    EXPECT_EQ(published(), QStringLiteral("Y"));
    EXPECT_FALSE(window->PushSave->isEnabled());
    EXPECT_TRUE(a->planYmt.isEmpty());
    ASSERT_NE(a->existingWindowMain(), nullptr);
    EXPECT_EQ(a->existingWindowMain()->PopupMtYear->itemData(a->existingWindowMain()->rowOfMonth(kMonth)).toString(),
              kMonth + QStringLiteral("Y03 17E24 "));
}

INSTANTIATE_TEST_SUITE_P(Reconnect, PublishingLostCommit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Fails" : "Succeeds");
                         });

// The message of a publish whose first try's COMMIT answer was lost and whose retry its checks refuse.
QString mayBePublished() {
    return QString::fromUtf8(
        "The connection to the Zorvi database was lost while the month Februar 2027 was being "
        "published, and another copy of Zorvix has changed the month since.\nThe plan may have "
        "been published: please check the month in the main window.");
}

// The publish's COMMIT is stored and its answer lost while the server restarts; before the next "Save" another copy
// changes the month: it publishes another plan over it, reopens it (the marks blanked), or removes its record (an
// import). The retry cannot prove that what it finds is its own plan, and its checks refuse it: the planner hears that
// the plan may have been published and to check, never "published already" or "nothing was published"; "Save" is no
// longer offered, and the main window shows the month as stored.
struct LostCommitCase {
    const char* name;
    QStringList otherCopy;
    const char* flag;  // the month's flag afterwards; empty: no record
};

void PrintTo(const LostCommitCase& c, std::ostream* os) { *os << c.name; }

class PublishingLostCommitRefused : public Publishing, public ::testing::WithParamInterface<LostCommitCase> {};

TEST_P(PublishingLostCommitRefused, TheRetrySaysThePlanMayBePublished) {
    const LostCommitCase& c = GetParam();
    App* a = app();
    scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));  // the pop-up creates no month of 2027
    ConnectionSettings s = t->settings();
    StallProxy proxy(s.host, s.port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    ASSERT_TRUE(a->zorviDB.connect(s));
    proxy.cutAfter("COMMIT", true);
    scripted().answers.push_back(true);
    window->PushSave->click();
    ASSERT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
    ASSERT_EQ(published(), QStringLiteral("Y"));  // the first try was stored
    for (const QString& sql : c.otherCopy) t->exec(sql);
    std::map<QString, QString> now;
    for (const auto& [id, text] : stored) now[id] = bidding(id);
    proxy.admit();
    scripted().answers.push_back(true);
    window->PushSave->click();

    EXPECT_EQ(scripted().messages, (QStringList{App::mayBeStoredText(), mayBePublished()}));
    for (const auto& [id, text] : now) EXPECT_EQ(bidding(id), text) << id.toStdString();
    EXPECT_EQ(*c.flag ? published() : QString(), QString::fromLatin1(c.flag));
    EXPECT_FALSE(window->PushSave->isEnabled());
    EXPECT_TRUE(a->planYmt.isEmpty());
    WindowMain* main = a->existingWindowMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->rowOfMonth(kMonth) >= 0, *c.flag != 0);
}

INSTANTIATE_TEST_SUITE_P(
    OtherCopy, PublishingLostCommitRefused,
    ::testing::Values(
        LostCommitCase{
            "PublishedAnotherPlan",
            {"UPDATE ZorviScheduleTable SET ZorviBidding = '1' WHERE ZorviID = 'CD' AND ZorviYearMonth = '202702'"},
            "Y"},
        LostCommitCase{"Reopened",
                       {"UPDATE ZorviPeriodTable SET ZorviPublished = 'N' WHERE ZorviYearMonth = '202702'",
                        "UPDATE ZorviScheduleTable SET ZorviBidding = REPLACE(REPLACE(REPLACE(ZorviBidding, '1', ' '), "
                        "'A', ' '), 'G', ' ') WHERE ZorviYearMonth = '202702'"},
                       "N"},
        LostCommitCase{"Removed", {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202702'"}, ""}),
    [](const ::testing::TestParamInfo<LostCommitCase>& info) { return std::string(info.param.name); });

// On a database whose collation tells case apart, "cd" and "CD" are two operators: the plan's operator "cd" is
// matched to his own row, and the row of "CD" (a planner, not in the grid) is neither his base nor marked.
class PublishingIdsInOtherCase : public Publishing {
public:
    QString collation() const override { return QStringLiteral("utf8mb4_bin"); }
    QString idOf(const QString& tag) const override { return tag == QLatin1String("CD") ? QStringLiteral("cd") : tag; }
};

TEST_F(PublishingIdsInOtherCase, EachPlannedOperatorIsMatchedToHisOwnRow) {
    ASSERT_TRUE(app()->idsTellCase);
    const QString other = QString(28, QLatin1Char('X'));
    t->exec("INSERT INTO ZorviOperatorTable VALUES ('CD', 'Carl Dorn', '', 'S3A1W1I1E1L1')");
    t->exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202702', 'CD', %1)").arg(app()->q(other)));
    ASSERT_TRUE(window->PushSave->isEnabled());
    scripted().answers.push_back(true);
    window->PushSave->click();

    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding("AB"), kGoldenRows[0]);
    EXPECT_EQ(bidding("cd"), kGoldenRows[1]);
    EXPECT_EQ(bidding("EF"), kGoldenRows[2]);
    EXPECT_EQ(bidding("CD"), other);
    EXPECT_EQ(published(), QStringLiteral("Y"));
}

}  // namespace
