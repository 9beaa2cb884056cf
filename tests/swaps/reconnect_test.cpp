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

// The COMMIT of a change reaches the server and is stored, but its answer is lost. When the one reconnect fails too
// (the server is restarting), the user hears that the change may have been stored, never that nothing was; once the
// server is back, the same button recognises the stored change and gives the usual outcome, its mail included. When
// the reconnect succeeds, the change's run recognises it at once.
TEST_F(SwapReconnect, EveryChangeWhoseCommitAnswerWasLostGivesItsUsualOutcomeOnceDecided) {
    REQUIRE_TEST_DB();
    struct Case {
        const char* what;
        std::function<void()> open;    // opens the window and chooses the change
        QPushButton* WindowSwitching::*button;
        QStringList stored;            // the requests afterwards
        QString ownBidding;            // CC's string afterwards
        const char* to;                // the one mail's addressee
    } cases[] = {
        {"a swap request",
         [&] {
             a->App60Request();
             pick(w()->PopupReqDay1, "10.");
         },
         &WindowSwitching::PushReq, {"202405 AA -- 10 ", "202405 BB CC 05 03", "202405 CC AA 03 10"}, duty({3}),
         "anna@alt.ch"},
        {"a give-away",
         [&] {
             a->App60Request();
             w()->RadioReq2->click();
             pick(w()->PopupReqUser2, "Bea Brun");
         },
         &WindowSwitching::PushReq, {"202405 AA -- 10 ", "202405 BB CC 05 03", "202405 CC -- 03 "}, duty({3}),
         "bea@brun.ch"},
        {"a withdrawal",
         [&] {
             addRequest("CC", "--", kMonth, "03");
             a->App60Request();
             ASSERT_EQ(w()->PushReq->text(), "Annullieren");
         },
         &WindowSwitching::PushReq, {"202405 AA -- 10 ", "202405 BB CC 05 03"}, duty({3}), ""},
        {"an agreement",
         [&] {
             a->App70Confirm();
             pick(w()->PopupConfDay, "3.");
             ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Bestätigen"));
         },
         &WindowSwitching::PushConf, {"202405 AA -- 10 "}, duty({5}), "bea@brun.ch"},
        {"a take-over",
         [&] {
             a->App70Confirm();
             pick(w()->PopupConfDay, "10.");
             ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Übernehmen"));
         },
         &WindowSwitching::PushConf, {"202405 BB CC 05 03"}, duty({3, 10}), "anna@alt.ch"},
    };
    for (const Case& c : cases) {
        for (const bool reconnectFails : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (reconnectFails ? ", reconnect fails" : ", reconnect succeeds"));
            ASSERT_TRUE(connectThroughProxy()) << a->zorviDB.errorMessage().toStdString();
            scenario();
            addRequest("AA", "--", kMonth, "10");
            addRequest("BB", "CC", kMonth, "05", "03");
            scripted().openedUrls.clear();
            c.open();
            ASSERT_NE(w(), nullptr);
            QPushButton* button = w()->*c.button;
            ASSERT_TRUE(button->isEnabled());
            proxy->cutAfter("COMMIT", reconnectFails);
            button->click();
            EXPECT_TRUE(proxy->hasCut());
            EXPECT_EQ(requests(), c.stored);
            EXPECT_EQ(bidding(kMonth, "CC"), c.ownBidding);
            if (reconnectFails) {
                // Told that it may be stored; the window keeps the choice for the next press.
                EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
                EXPECT_TRUE(scripted().openedUrls.isEmpty());
                ASSERT_NE(w(), nullptr);
                ASSERT_TRUE(button->isEnabled());
                proxy->admit();
                scripted().messages.clear();
                button->click();
                EXPECT_EQ(requests(), c.stored);
                EXPECT_EQ(bidding(kMonth, "CC"), c.ownBidding);
            }
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
            EXPECT_EQ(mails().size(), 1);
            if (!mails().isEmpty()) {
                EXPECT_EQ(mails().first().to, c.to);
            }
            scripted().messages.clear();
            scripted().openedUrls.clear();
            closeWindow();
            a->zorviDB.close();
            t.reset();
            proxy.reset();
        }
    }
}

// An answer to a request that nobody can grant deletes it with "nicht mehr gültig"; that COMMIT's answer is lost. The
// next try, at once or on the next press, finds the request gone and the answerer holding the offered day (he held it
// already: that is why it could not be granted), and the requester's day possibly gone too: it tells the deletion it
// made, never an agreement or a take-over, and opens no mail.
TEST_F(SwapReconnect, ADeletionOfARequestNobodyCanGrantIsToldAsThatDeletionAfterALostCommit) {
    REQUIRE_TEST_DB();
    const QString removed =
        QString::fromUtf8("Dieser Abtauschwunsch ist nicht mehr gültig...\nEr wurde deshalb gelöscht.");
    struct Case {
        const char* what;
        std::function<void()> prepare;    // before the window lists the requests
        std::function<void()> meanwhile;  // after it, before the answer
        const char* day;
        QString ccAfter, aaAfter, bbAfter;
    } cases[] = {
        {"a swap whose addressee holds the offered day already",
         [&] {
             t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = '%1' WHERE ZorviID = 'CC'")
                         .arg(duty({3, 5})));
             addRequest("BB", "CC", kMonth, "05", "03");
         },
         [] {}, "3.", duty({3, 5}), duty({10, 20}), duty({5})},
        {"a give-away whose day another copy moved to the taker", [&] { addRequest("AA", "--", kMonth, "10"); },
         [&] {
             t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = '%1' WHERE ZorviID = 'AA'")
                         .arg(duty({20})));
             t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = '%1' WHERE ZorviID = 'CC'")
                         .arg(duty({3, 10})));
         },
         "10.", duty({3, 10}), duty({20}), duty({5})},
    };
    for (const Case& c : cases) {
        for (const bool reconnectFails : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reconnectFails ? ", reconnect fails" : ", reconnect succeeds"));
            ASSERT_TRUE(connectThroughProxy()) << a->zorviDB.errorMessage().toStdString();
            scenario();
            c.prepare();
            a->App70Confirm();
            ASSERT_NE(w(), nullptr);
            pick(w()->PopupConfDay, c.day);
            ASSERT_TRUE(w()->PushConf->isEnabled());
            c.meanwhile();
            proxy->cutAfter("COMMIT", reconnectFails);
            w()->PushConf->click();
            EXPECT_TRUE(proxy->hasCut());
            if (reconnectFails) {
                EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
                ASSERT_NE(w(), nullptr);
                ASSERT_TRUE(w()->PushConf->isEnabled());
                proxy->admit();
                scripted().messages.clear();
                w()->PushConf->click();
            }
            EXPECT_EQ(scripted().messages, QStringList{removed});
            EXPECT_TRUE(scripted().openedUrls.isEmpty());
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_EQ(bidding(kMonth, "CC"), c.ccAfter);
            EXPECT_EQ(bidding(kMonth, "AA"), c.aaAfter);
            EXPECT_EQ(bidding(kMonth, "BB"), c.bbAfter);
            scripted().messages.clear();
            scripted().openedUrls.clear();
            closeWindow();
            a->zorviDB.close();
            t.reset();
            proxy.reset();
        }
    }
}

// A change is stored but its COMMIT's answer is lost, and the reconnect fails ("vielleicht schon gespeichert"). Before
// the next press another copy changes the same rows: it answers the stored request, or it agrees to the request whose
// withdrawal never reached the server (the rows look as if both had happened), or swaps back the days of a stored
// agreement. The retry cannot tell its own result from the other copy's: it says that the change may have been
// stored, never that it was done (no mail, no closed window) and never that it was not stored.
TEST_F(SwapReconnect, ARetryThatCannotProveItsOwnResultSaysItMayHaveBeenStored) {
    REQUIRE_TEST_DB();
    auto setBidding = [&](const char* id, const QString& bidding) {
        t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = '%1' WHERE ZorviID = '%2'")
                    .arg(bidding, QString::fromLatin1(id)));
    };
    struct Case {
        const char* what;
        std::function<void()> open;  // opens the window and chooses the change
        QPushButton* WindowSwitching::*button;
        std::function<void()> meanwhile;
        QString ccAfter;
    } cases[] = {
        {"a swap request, answered since",
         [&] {
             a->App60Request();
             pick(w()->PopupReqDay1, "10.");
         },
         &WindowSwitching::PushReq,
         [&] {
             t->exec("DELETE FROM ZorviSwitchingTable WHERE ZorviID1 = 'CC'");
             setBidding("CC", duty({10}));
             setBidding("AA", duty({3, 20}));
         },
         duty({10})},
        {"a give-away, taken over since",
         [&] {
             a->App60Request();
             w()->RadioReq2->click();
             pick(w()->PopupReqUser2, "Bea Brun");
         },
         &WindowSwitching::PushReq,
         [&] {
             t->exec("DELETE FROM ZorviSwitchingTable WHERE ZorviID1 = 'CC'");
             setBidding("CC", duty({}));
             setBidding("BB", duty({3, 5}));
         },
         duty({})},
        {"a withdrawal of a swap, agreed to meanwhile",
         [&] {
             addRequest("CC", "AA", kMonth, "03", "10");
             a->App60Request();
             ASSERT_EQ(w()->PushReq->text(), "Annullieren");
         },
         &WindowSwitching::PushReq,
         [&] {
             setBidding("CC", duty({10}));
             setBidding("AA", duty({3, 20}));
         },
         duty({10})},
        {"a withdrawal of a give-away, taken over meanwhile",
         [&] {
             addRequest("CC", "--", kMonth, "03");
             a->App60Request();
             ASSERT_EQ(w()->PushReq->text(), "Annullieren");
         },
         &WindowSwitching::PushReq,
         [&] {
             setBidding("CC", duty({}));
             setBidding("BB", duty({3, 5}));
         },
         duty({})},
        {"an agreement, its days swapped back since",
         [&] {
             addRequest("BB", "CC", kMonth, "05", "03");
             a->App70Confirm();
             pick(w()->PopupConfDay, "3.");
         },
         &WindowSwitching::PushConf,
         [&] {
             setBidding("CC", duty({3}));
             setBidding("BB", duty({5}));
         },
         duty({3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connectThroughProxy()) << a->zorviDB.errorMessage().toStdString();
        scenario();
        c.open();
        ASSERT_NE(w(), nullptr);
        QPushButton* button = w()->*c.button;
        ASSERT_TRUE(button->isEnabled());
        proxy->cutAfter("COMMIT", true);
        button->click();
        ASSERT_TRUE(proxy->hasCut());
        ASSERT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
        ASSERT_NE(w(), nullptr);
        ASSERT_TRUE(button->isEnabled());
        c.meanwhile();
        const QStringList stored = requests();
        proxy->admit();
        scripted().messages.clear();
        button->click();
        EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredBeforeText()});
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        EXPECT_NE(w(), nullptr);
        EXPECT_EQ(requests(), stored);
        EXPECT_EQ(bidding(kMonth, "CC"), c.ccAfter);
        scripted().messages.clear();
        closeWindow();
        a->zorviDB.close();
        t.reset();
        proxy.reset();
    }
}

// The server is away when the user chooses an own day that holds a stored swap: its partner cannot be looked up, so
// no wanted day is shown, and "Annullieren" stays off rather than withdraw another request of that day. Once the
// server is back, choosing the day again arms it for the stored swap, and only that one goes.
TEST_F(SwapReconnect, AnnullierenStaysOffWhileTheStoredRequestsWantedDayCouldNotBeRead) {
    CONNECT_THROUGH_PROXY_OR_SKIP();
    scenario();
    addBidding(kMonth, "CC", duty({3, 17}));
    t->exec("DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC' AND ZorviBidding = '" + duty({3}) + "'");
    addRequest("CC", "AA", kMonth, "03", "10");
    addRequest("CC", "--", kMonth, "03", "20");
    a->App60Request();
    ASSERT_NE(w(), nullptr);
    pick(w()->PopupReqDay, "17.");
    ASSERT_FALSE(w()->PushReq->isEnabled());

    proxy->refuse();
    pick(w()->PopupReqDay, "3.");
    EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
    EXPECT_EQ(w()->PopupReqDay1->currentIndex(), 0);
    EXPECT_TRUE(w()->RadioReq3->isChecked());
    EXPECT_FALSE(w()->PushReq->isEnabled());
    EXPECT_EQ(w()->defaultButton(), w()->PushClose);
    // Chosen again by hand, it stays off: the window shows no request of that day.
    w()->RadioReq3->click();
    EXPECT_FALSE(w()->PushReq->isEnabled());

    proxy->admit();
    scripted().messages.clear();
    w()->RadioReq3->click();
    EXPECT_FALSE(w()->PushReq->isEnabled());
    pick(w()->PopupReqDay, "17.");
    pick(w()->PopupReqDay, "3.");
    EXPECT_EQ(w()->PopupReqDay1->currentText(), "10.");
    ASSERT_TRUE(w()->PushReq->isEnabled());
    EXPECT_EQ(w()->PushReq->text(), "Annullieren");
    w()->PushReq->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 03 20"});
    EXPECT_EQ(w(), nullptr);
}

}  // namespace
