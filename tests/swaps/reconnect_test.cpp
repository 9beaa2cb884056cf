// A connection to the server that is lost while the swaps work: the check at start, a request whose COMMIT
// was carried out but whose answer never arrived, and an answer after the server ended the connection or while
// it cannot be reached. The App's connection runs through a proxy that can cut it or turn it away.

#include "support/stallproxy.h"
#include "swapstest.h"

namespace {

const QString kMonth = QStringLiteral("202405");

class SwapReconnect : public SwapTest {
protected:
    std::unique_ptr<StallProxy> proxy;

    void TearDown() override {
        SwapTest::TearDown();
        proxy.reset();
    }

    // The App's connection through a proxy in front of the test server; a plain link, so that the proxy can
    // find the COMMIT in what the client sends.
    bool connectThroughProxy() {
        if (!connect()) return false;
        proxy = std::make_unique<StallProxy>(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port,
                                             /*hideTls=*/true);
        if (!proxy->isListening()) return false;
        ConnectionSettings s = t->settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = proxy->port();
        return a->zorviDB.connect(s);
    }
    void killAppConnection() { t->exec(QStringLiteral("KILL ") + TestDatabase::connectionId(a->zorviDB)); }

    // A bidding string of May 2024 with a daytime duty on the given days.
    static QString duty(std::initializer_list<int> days) {
        QString bidding(31, QLatin1Char(' '));
        for (int d : days) bidding[d - 1] = QLatin1Char('1');
        return bidding;
    }
    // May 2024: the user CC is on duty on the 3rd, AA on the 10th and the 20th, BB on the 5th.
    void scenario() {
        addOperator("AA", "Anna Alt", "anna@alt.ch");
        addOperator("BB", "Bea Brun", "bea@brun.ch");
        addOperator("CC", "Carla Conti Rossi", "carla@conti.ch");
        addPeriod(kMonth);
        addBidding(kMonth, "AA", duty({10, 20}));
        addBidding(kMonth, "BB", duty({5}));
        addBidding(kMonth, "CC", duty({3}));
    }
};

#define CONNECT_THROUGH_PROXY_OR_SKIP()                                                \
    do {                                                                               \
        REQUIRE_TEST_DB();                                                             \
        ASSERT_TRUE(connectThroughProxy()) << a->zorviDB.errorMessage().toStdString(); \
    } while (0)

TEST_F(SwapReconnect, TheCheckAtStartConnectsAgainAndGoesOnWithoutAServerThatStaysAway) {
    CONNECT_THROUGH_PROXY_OR_SKIP();
    scenario();
    addRequest("BB", "CC", kMonth, "05", "03");

    // The server ended the connection (an idle time-out, a restart): the check connects again and opens the window.
    killAppConnection();
    a->App23Check();
    EXPECT_TRUE(a->fConf);
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "BBCC0503"}));
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    closeWindow();

    // The server cannot be reached: the plain message, no window, and the start goes on.
    proxy->refuse();
    a->fConf = false;
    EXPECT_NO_THROW(a->App23Check());
    EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
    EXPECT_FALSE(a->fConf);
    EXPECT_EQ(w(), nullptr);

    // Back again: the next check finds the request.
    proxy->admit();
    scripted().messages.clear();
    a->App23Check();
    EXPECT_TRUE(a->fConf);
    EXPECT_NE(w(), nullptr);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// The server stored the request (or the withdrawal) but its answer to the COMMIT never arrived: the next try finds
// its own change stored and counts it as sent, so the row is there once and the user sees what a sent request shows.
TEST_F(SwapReconnect, ARequestWhoseCommitAnswerWasLostIsStoredOnceAndCountsAsSent) {
    CONNECT_THROUGH_PROXY_OR_SKIP();
    scenario();
    struct Case {
        const char* what;
        std::function<void()> choose;
        QStringList stored;
        const char* to;
    } cases[] = {
        {"a swap", [&] { pick(w()->PopupReqDay1, "10."); }, {"202405 CC AA 03 10"}, "anna@alt.ch"},
        {"a give-away",
         [&] {
             w()->RadioReq2->click();
             pick(w()->PopupReqUser2, "Bea Brun");
         },
         {"202405 CC -- 03 ", "202405 CC AA 03 10"},
         "bea@brun.ch"},
        {"a withdrawal", [&] { w()->RadioReq3->click(); }, {"202405 CC AA 03 10"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted().openedUrls.clear();
        a->App60Request();
        ASSERT_NE(w(), nullptr);
        c.choose();
        ASSERT_TRUE(w()->PushReq->isEnabled());
        proxy->cutAfter("COMMIT");
        w()->PushReq->click();
        EXPECT_TRUE(proxy->hasCut());
        EXPECT_EQ(requests(), c.stored);
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
        ASSERT_EQ(mails().size(), 1);
        EXPECT_EQ(mails().first().to, c.to);
        EXPECT_EQ(w(), nullptr);
    }
}

TEST_F(SwapReconnect, AnAnswerGoesThroughALostConnectionAndWaitsForAServerThatIsAway) {
    CONNECT_THROUGH_PROXY_OR_SKIP();
    scenario();
    addRequest("AA", "--", kMonth, "10");
    addRequest("AA", "--", kMonth, "20");
    addRequest("BB", "CC", kMonth, "05", "03");

    // Ended by the server: the answer connects again and is stored without a word.
    a->App70Confirm();
    pick(w()->PopupConfDay, "10.");
    killAppConnection();
    w()->PushConf->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding(kMonth, "CC"), duty({3, 10}));
    EXPECT_EQ(requests(), (QStringList{"202405 AA -- 20 ", "202405 BB CC 05 03"}));
    EXPECT_EQ(mails().size(), 1);

    // Away: the plain message, nothing stored, and the window keeps the chosen request for a later press.
    pick(w()->PopupConfDay, "20.");
    proxy->refuse();
    EXPECT_NO_THROW(w()->PushConf->click());
    EXPECT_EQ(scripted().messages, QStringList{App::disconnectedText()});
    EXPECT_EQ(requests(), (QStringList{"202405 AA -- 20 ", "202405 BB CC 05 03"}));
    EXPECT_EQ(bidding(kMonth, "CC"), duty({3, 10}));
    EXPECT_EQ(mails().size(), 1);
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(WindowSwitching::selectedTag(w()->PopupConfDay), "AA--20");
    EXPECT_EQ(w()->PushConf->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_TRUE(w()->PushConf->isEnabled());

    // Back again: the same press stores it.
    proxy->admit();
    scripted().messages.clear();
    w()->PushConf->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding(kMonth, "CC"), duty({3, 10, 20}));
    EXPECT_EQ(requests(), QStringList{"202405 BB CC 05 03"});
    EXPECT_EQ(mails().size(), 2);

    // The answer to the COMMIT lost: the next try finds the answer stored and counts it as done.
    scripted().openedUrls.clear();
    ASSERT_EQ(WindowSwitching::selectedTag(w()->PopupConfDay), "BBCC0503");
    proxy->cutAfter("COMMIT");
    w()->PushConf->click();
    EXPECT_TRUE(proxy->hasCut());
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(bidding(kMonth, "CC"), duty({5, 10, 20}));
    EXPECT_EQ(bidding(kMonth, "BB"), duty({3}));
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "bea@brun.ch");
}

}  // namespace
