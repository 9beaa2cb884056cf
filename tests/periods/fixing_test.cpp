// Fixing and unfixing a month against the test server, on a page of stand-in controls: the flag, the
// bidding strings, the question, the rebuilt pop-up, and the months another copy changed meanwhile.

#include "periodstest.h"

namespace {

const QString kPublished = QStringLiteral("202401");
const QString kOpen = QStringLiteral("202403");

class Fixing : public PeriodsTest {
protected:
    void SetUp() override {
        PeriodsTest::SetUp();
        if (IsSkipped()) return;
        addOperator("AA", "S3A1W5I1E1L1");  // status 3: not in the grid, his row is reopened all the same
        addOperator("BB");
        addOperator("CC");
        addPeriod(kPublished, "Y", "06E13 ");
        addPeriod("202402", "N", "05E");
        addPeriod(kOpen, "N", "07F");
        addStoredBidding(kPublished, "AA", "1111");
        addStoredBidding(kPublished, "BB", a->setSQLout("1 /AXGW"));
        addStoredBidding(kPublished, "CC", "%47gaZT");
        addStoredBidding("202402", "BB", "1A G");
        addStoredBidding(kOpen, "BB", "1A G/");
        t->exec("INSERT INTO ZorviSwitchingTable VALUES ('BB', 'CC', '202401', '03', '05')");
        buildMainWindow("202402");
        makePage();
    }

    // Chooses a month in one of the two pop-ups, as the page's handlers leave it.
    void choose(QComboBox* popup, const QString& month) {
        const int row = rowOf(popup, month);
        ASSERT_GT(row, 1) << month.toStdString();
        popup->setCurrentIndex(row);
        page->PushOkay->setEnabled(true);
    }
    QStringList months(QComboBox* popup) {
        QStringList out;
        for (int i = 0; i < popup->count(); ++i) out << popup->itemData(i, Qt::UserRole).toString().left(6);
        return out;
    }
    std::map<QString, QString> allBiddings() {
        std::map<QString, QString> out;
        RecordSet rs = t->db().select("SELECT * FROM ZorviScheduleTable");
        for (; !rs.eof(); rs.next()) out[rs.field("ZorviYearMonth") + rs.field("ZorviID")] = rs.field("ZorviBidding");
        return out;
    }
    void expectClosed() {
        EXPECT_FALSE(page->PushOkay->isEnabled());
        EXPECT_FALSE(page->PushOkay->isDefault());
        EXPECT_FALSE(page->PushSave->isEnabled());
        EXPECT_FALSE(page->PushSave->isDefault());
        EXPECT_TRUE(page->PushClose->isDefault());
    }
};

TEST_F(Fixing, UnfixingTakesThePlanMarksOutOfEveryRowAndReopensTheMonth) {
    const QStringList fixRows = months(page->PopupPeriodFix);
    page->PushSave->setEnabled(true);
    page->PushSave->setDefault(true);
    choose(page->PopupPeriodUnfix, kPublished);
    scripted().answers.push_back(true);
    a->App52Unfix(page->controls());

    EXPECT_EQ(scripted().questions, QStringList{"Willst du wirklich den Zorvi Monat  Januar  2024 wieder frei geben?"});
    // The question icon, no default button and no title.
    EXPECT_EQ(scripted().questionStyles, (QList<QuestionStyle>{{QuestionStyle::Icon::Question, false, false}}));
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(flagOf(kPublished), "N");
    EXPECT_EQ(specialsOf(kPublished), "06E13 ");
    // Same length, no day shifted; "%47" is written back as the plain "/", which reads the same.
    EXPECT_EQ(storedBidding(kPublished, "BB"), "  / X W");
    EXPECT_EQ(storedBidding(kPublished, "CC"), "/  ZT");
    EXPECT_EQ(storedBidding(kPublished, "AA"), "    ");
    EXPECT_EQ(storedBidding("202402", "BB"), "1A G");
    EXPECT_EQ(storedBidding(kOpen, "BB"), "1A G/");
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviSwitchingTable"), "1");

    // The main window carries the reopened month; only the used pop-up is rebuilt.
    EXPECT_EQ(mainTag(kPublished), kPublished + "N06E13 ");
    EXPECT_EQ(a->ymt, "202402");
    EXPECT_EQ(months(page->PopupPeriodUnfix), (QStringList{"", ""}));
    EXPECT_EQ(page->PopupPeriodUnfix->currentIndex(), 0);
    EXPECT_EQ(months(page->PopupPeriodFix), fixRows);
    expectClosed();
}

TEST_F(Fixing, UnfixingAMonthWithoutRowsChangesOnlyItsFlag) {
    t->exec("DELETE FROM ZorviScheduleTable WHERE ZorviYearMonth = '202401'");
    const auto before = allBiddings();
    choose(page->PopupPeriodUnfix, kPublished);
    scripted().answers.push_back(true);
    a->App52Unfix(page->controls());
    EXPECT_EQ(flagOf(kPublished), "N");
    EXPECT_EQ(allBiddings(), before);
}

TEST_F(Fixing, FixingClosesTheMonthAndLeavesItsStrings) {
    const auto before = allBiddings();
    const QStringList unfixRows = months(page->PopupPeriodUnfix);
    choose(page->PopupPeriodFix, kOpen);
    scripted().answers.push_back(true);
    a->App53Fix(page->controls());

    EXPECT_EQ(scripted().questions, QStringList{"Willst du wirklich den Zorvi Monat  März  2024 blockieren?"});
    // The question icon, no default button and no title.
    EXPECT_EQ(scripted().questionStyles, (QList<QuestionStyle>{{QuestionStyle::Icon::Question, false, false}}));
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(flagOf(kOpen), "Y");
    EXPECT_EQ(specialsOf(kOpen), "07F");
    EXPECT_EQ(allBiddings(), before);
    EXPECT_EQ(mainTag(kOpen), kOpen + "Y07F");
    EXPECT_FALSE(months(page->PopupPeriodFix).contains(kOpen));
    EXPECT_TRUE(months(page->PopupPeriodFix).contains("202402"));
    EXPECT_EQ(page->PopupPeriodFix->currentIndex(), 0);
    // The month is listed for unfixing only when the window is filled again.
    EXPECT_EQ(months(page->PopupPeriodUnfix), unfixRows);
    expectClosed();
}

// The server ended this copy's connection (idle overnight, a restart, KILL): a special show added and a month
// fixed connect again and are stored, with no message but the usual question, and the main window shows them.
TEST_F(Fixing, AChangeAfterTheServerEndedTheConnectionIsStoredWithoutAWord) {
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList questions;
        QString specials, flag;  // March as stored afterwards
    } cases[] = {
        {"a special show added",
         [this] {
             chooseSpecials(kOpen, QStringLiteral("07F"), 9, 2);
             a->App50Add(page->controls());
         },
         {},
         "07F09E",
         "N"},
        {"a month fixed",
         [this] {
             choose(page->PopupPeriodFix, kOpen);
             scripted().answers.push_back(true);
             a->App53Fix(page->controls());
         },
         {"Willst du wirklich den Zorvi Monat  März  2024 blockieren?"},
         "07F",
         "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from March open with its one special show.
        setSpecials(kOpen, QStringLiteral("07F"));
        setFlag(kOpen, QStringLiteral("N"));
        buildMainWindow("202402");
        makePage();
        scripted().questions.clear();
        scripted().messages.clear();
        const QString killed = TestDatabase::connectionId(a->zorviDB);
        t->exec(QStringLiteral("KILL ") + killed);
        c.change();
        EXPECT_EQ(scripted().questions, c.questions);
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
        EXPECT_EQ(specialsOf(kOpen), c.specials);
        EXPECT_EQ(flagOf(kOpen), c.flag);
        EXPECT_EQ(mainTag(kOpen), kOpen + c.flag + c.specials);
        EXPECT_NE(TestDatabase::connectionId(a->zorviDB), killed);
    }
}

TEST_F(Fixing, NoSendsNothing) {
    const auto before = allBiddings();
    for (bool unfix : {true, false}) {
        QComboBox* popup = unfix ? page->PopupPeriodUnfix : page->PopupPeriodFix;
        const QString month = unfix ? kPublished : kOpen;
        page->PushOkay->setDefault(true);
        choose(popup, month);
        scripted().answers.push_back(false);
        unfix ? a->App52Unfix(page->controls()) : a->App53Fix(page->controls());
        EXPECT_EQ(popup->currentData(Qt::UserRole).toString().left(6), month);
        EXPECT_TRUE(page->PushOkay->isEnabled());
        EXPECT_FALSE(page->PushOkay->isDefault());
    }
    EXPECT_EQ(scripted().questions.size(), 2);
    EXPECT_EQ(scripted().beeps, 2);
    EXPECT_EQ(flagOf(kPublished), "Y");
    EXPECT_EQ(flagOf(kOpen), "N");
    EXPECT_EQ(allBiddings(), before);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Fixing, AFailureLeavesStringsAndFlagAsTheyWere) {
    const auto before = allBiddings();
    struct Case {
        const char* table;
        bool unfix;
        QString text;
    } cases[] = {
        {"ZorviScheduleTable", true, "Error updating Zorvi Schedule table.\n1644 / refused by trigger!\n\n"},
        {"ZorviPeriodTable", true, "Error updating Zorvi Period table.\n1644 / refused by trigger!\n\n"},
        {"ZorviPeriodTable", false, "Error updating Zorvi Period table.\n1644 / refused by trigger!\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.unfix ? " unfix" : " fix"));
        t->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by trigger'")
                    .arg(c.table));
        choose(c.unfix ? page->PopupPeriodUnfix : page->PopupPeriodFix, c.unfix ? kPublished : kOpen);
        scripted().answers.push_back(true);
        EXPECT_THROW(c.unfix ? a->App52Unfix(page->controls()) : a->App53Fix(page->controls()), FatalExit);
        ASSERT_FALSE(scripted().messages.isEmpty());
        EXPECT_TRUE(scripted().messages.last().startsWith(c.text)) << scripted().messages.last().toStdString();
        EXPECT_EQ(allBiddings(), before);
        EXPECT_EQ(flagOf(kPublished), "Y");
        EXPECT_EQ(flagOf(kOpen), "N");
        t->exec("DROP TRIGGER refuse");
    }
}

TEST_F(Fixing, AMonthAnotherCopyChangedMeanwhileIsLeftAlone) {
    // The other copy reopened the month, and an operator has since entered an evening wish.
    choose(page->PopupPeriodUnfix, kPublished);
    setFlag(kPublished, "N");
    t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = 'A  X' WHERE ZorviYearMonth = '202401' AND ZorviID = 'BB'");
    const auto before = allBiddings();
    scripted().answers.push_back(true);
    a->App52Unfix(page->controls());
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("Der Zorvi Monat Januar 2024 ist inzwischen nicht mehr fixiert. Es wurde "
                                            "nichts geändert.")});
    EXPECT_EQ(allBiddings(), before);
    EXPECT_EQ(flagOf(kPublished), "N");
    // Both pop-ups show the months as they are now.
    EXPECT_FALSE(months(page->PopupPeriodUnfix).contains(kPublished));
    EXPECT_TRUE(months(page->PopupPeriodFix).contains(kPublished));
    EXPECT_EQ(page->PopupPeriodUnfix->currentIndex(), 0);
    EXPECT_EQ(page->PopupPeriodFix->currentIndex(), 0);
    EXPECT_FALSE(page->PushOkay->isEnabled());
    EXPECT_EQ(mainTag(kPublished), kPublished + "N06E13 ");
    // So does the page "Änderungen": the reopened month is offered for special shows.
    EXPECT_GT(rowOf(page->PopupXMtYear, kPublished), 1);

    // The other copy published a month meanwhile: fixing it changes nothing either.
    scripted().messages.clear();
    choose(page->PopupPeriodFix, kOpen);
    setFlag(kOpen, "Y");
    scripted().answers.push_back(true);
    a->App53Fix(page->controls());
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("Der Zorvi Monat März 2024 ist inzwischen nicht mehr offen. Es wurde "
                                            "nichts geändert.")});
    EXPECT_EQ(allBiddings(), before);
    EXPECT_TRUE(months(page->PopupPeriodUnfix).contains(kOpen));
    EXPECT_FALSE(months(page->PopupPeriodFix).contains(kOpen));
    EXPECT_FALSE(months(page->PopupXMtYear).contains(kOpen));

    // A month whose record is gone.
    scripted().messages.clear();
    choose(page->PopupPeriodFix, "202402");
    t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'");
    scripted().answers.push_back(true);
    a->App53Fix(page->controls());
    EXPECT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "1");
}

TEST_F(Fixing, AnotherCopyHoldingTheRecordGivesThePlainMessageAndTheChoiceStays) {
    ASSERT_TRUE(a->zorviDB.execute("SET SESSION innodb_lock_wait_timeout = 1"));
    const auto before = allBiddings();
    for (bool unfix : {true, false}) {
        SCOPED_TRACE(unfix ? "unfix" : "fix");
        // The other copy reads the record with a lock and keeps its transaction open past the lock wait.
        t->exec("START TRANSACTION");
        t->exec("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth IN ('202401', '202403') FOR UPDATE");
        QComboBox* popup = unfix ? page->PopupPeriodUnfix : page->PopupPeriodFix;
        choose(popup, unfix ? kPublished : kOpen);
        scripted().answers.push_back(true);
        EXPECT_NO_THROW(unfix ? a->App52Unfix(page->controls()) : a->App53Fix(page->controls()));
        EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
        EXPECT_EQ(popup->itemData(popup->currentIndex()).toString().left(6), unfix ? kPublished : kOpen);
        EXPECT_TRUE(page->PushOkay->isEnabled());
        t->exec("ROLLBACK");
        scripted().messages.clear();
    }
    EXPECT_EQ(allBiddings(), before);
    EXPECT_EQ(flagOf(kPublished), "Y");
    EXPECT_EQ(flagOf(kOpen), "N");

    // Pressed again once the other copy has let go: the change is made.
    scripted().answers.push_back(true);
    a->App53Fix(page->controls());
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(flagOf(kOpen), "Y");
}

TEST_F(Fixing, UnfixingRewritesEachRowOfAnOperatorFromItsOwnText) {
    // An imported file can bring two rows of one operator and month; they differ only in case and in a
    // trailing blank, which the server's comparison ignores.
    t->exec("DELETE FROM ZorviScheduleTable WHERE ZorviYearMonth = '202401'");
    addStoredBidding(kPublished, "BB", "1 x");
    addStoredBidding(kPublished, "BB", "A X ");
    addStoredBidding(kPublished, "BB", "A X ");
    choose(page->PopupPeriodUnfix, kPublished);
    scripted().answers.push_back(true);
    a->App52Unfix(page->controls());
    EXPECT_EQ(flagOf(kPublished), "N");
    QStringList rows;
    RecordSet rs = t->db().select(
        "SELECT CONCAT('[', ZorviBidding, ']') AS b FROM ZorviScheduleTable WHERE ZorviYearMonth = '202401'");
    for (; !rs.eof(); rs.next()) rows << rs.field("b");
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"[  X ]", "[  X ]", "[  x]"}));
}

}  // namespace
