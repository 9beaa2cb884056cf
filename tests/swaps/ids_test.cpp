// Operator IDs that differ only in case on a database whose collation tells case apart (utf8mb4_bin): "BE" (Bea
// Egli, the user) and "be" (Bob Ernst) are two operators, and every step of the swaps matches rows to them as the
// database does: Bob is a partner and a requester like any colleague, and nothing of his is taken for Bea's.

#include "swapstest.h"

namespace {

const QString kMonth = QStringLiteral("202405");

class SwapIds : public SwapTest {
protected:
    void TearDown() override {
        SwapTest::TearDown();
        a->idsTellCase = false;
    }

    // The App connected to a database whose tables compare IDs exactly; Bea "BE" on duty on the 3rd, Bob "be" on
    // the 10th, Anna "AA" on the 20th.
    bool connectTellingCase() {
        if (!connect()) return false;
        for (const char* table :
             {"ZorviOperatorTable", "ZorviPeriodTable", "ZorviScheduleTable", "ZorviSwitchingTable"})
            t->exec(QStringLiteral("ALTER TABLE %1 CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_bin")
                        .arg(QString::fromLatin1(table)));
        if (!a->readIdComparison() || !a->idsTellCase) return false;
        a->userid = QStringLiteral("BE");
        addOperator("AA", "Anna Alt", "anna@alt.ch");
        addOperator("BE", "Bea Egli", "bea@egli.ch");
        addOperator("be", "Bob Ernst", "bob@ernst.ch");
        addPeriod(kMonth);
        addBidding(kMonth, "AA", duty({20}));
        addBidding(kMonth, "BE", duty({3}));
        addBidding(kMonth, "be", duty({10}));
        return true;
    }
    static QString duty(std::initializer_list<int> days) {
        QString bidding(31, QLatin1Char(' '));
        for (int d : days) bidding[d - 1] = QLatin1Char('1');
        return bidding;
    }
};

#define CONNECT_TELLING_CASE_OR_SKIP()                                                \
    do {                                                                              \
        REQUIRE_TEST_DB();                                                            \
        ASSERT_TRUE(connectTellingCase()) << a->zorviDB.errorMessage().toStdString(); \
    } while (0)

// Bea asks Bob: his row is a colleague's, not her own, so he is the partner on his day, and the request names him.
TEST_F(SwapIds, AColleagueWhoseIdDiffersOnlyInCaseIsThePartnerOnHisDay) {
    CONNECT_TELLING_CASE_OR_SKIP();
    a->App60Request();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(texts(w()->PopupReqDay), (QStringList{" -", "3."}));
    pick(w()->PopupReqDay1, "10.");
    EXPECT_EQ(w()->FieldReqUser1->text(), "Bob Ernst");
    EXPECT_EQ(w()->FieldReqUser1ID->text(), "be");
    ASSERT_TRUE(w()->PushReq->isEnabled());
    w()->PushReq->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(requests(), QStringList{"202405 BE be 03 10"});
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "bob@ernst.ch");
}

// Bob's requests wait for Bea like any colleague's: his swap addressed to her and his give-away are offered to her
// and answered with his row and hers; a swap addressed to Bob is his, not hers.
TEST_F(SwapIds, RequestsOfAndToAColleagueWhoseIdDiffersOnlyInCaseAreHisAndAnsweredWithHisRow) {
    CONNECT_TELLING_CASE_OR_SKIP();
    addRequest("AA", "be", kMonth, "20", "10");
    addRequest("be", "BE", kMonth, "10", "03");
    a->App23Check();
    EXPECT_TRUE(a->fConf);
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "Mai 2024"}));
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "beBE1003"}));
    EXPECT_EQ(w()->PopupConfDay->currentText(), "3.");
    EXPECT_EQ(w()->FieldConfUser1->text(), "Bob Ernst");
    ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Bestätigen"));
    w()->PushConf->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding(kMonth, "BE"), duty({10}));
    EXPECT_EQ(bidding(kMonth, "be"), duty({3}));
    EXPECT_EQ(requests(), QStringList{"202405 AA be 20 10"});
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "bob@ernst.ch");

    // Bob gives the 3rd away: Bea may take it over.
    closeWindow();
    scripted().openedUrls.clear();
    addRequest("be", "--", kMonth, "03");
    a->App70Confirm();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "be--03"}));
    EXPECT_EQ(w()->FieldConfUser2->text(), "Bob Ernst");
    ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Übernehmen"));
    w()->PushConf->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding(kMonth, "BE"), duty({3, 10}));
    EXPECT_EQ(bidding(kMonth, "be"), duty({}));
    EXPECT_EQ(requests(), QStringList{"202405 AA be 20 10"});
    EXPECT_EQ(mails().size(), 1);
}

}  // namespace
