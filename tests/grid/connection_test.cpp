// The server ends this copy's connection (idle overnight, a restart, KILL) or goes away: a save and a month
// load connect again and go on without a word; a server that stays away is a plain message, and everything
// typed stays in the grid for a later save.

#include <QCursor>
#include <functional>

#include "gridtest.h"
#include "support/stallproxy.h"

namespace {

class Connection : public GridTest {
protected:
    std::unique_ptr<StallProxy> proxy;

    // February 2024 with Bea and Chris (the user, row 3), connected through a proxy that can cut the link.
    void connectThroughProxy() {
        t = std::make_unique<TestDatabase>();
        t->createPlanningTables();
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addPeriod("202402", "N");
        addPeriod("202403", "N");
        ConnectionSettings s = t->settings();
        proxy = std::make_unique<StallProxy>(s.host, s.port, /*hideTls=*/true);
        ASSERT_TRUE(proxy->isListening());
        s.port = proxy->port();
        a->config = t->config();
        ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
        a->fConnect = true;
        a->pYearMt = QStringLiteral("202402");
        build();
        ASSERT_EQ(a->ymt, "202402");
        ASSERT_EQ(a->userrow, 3);
    }
    void type(const QString& codes) {
        for (int d = 1; d <= codes.size(); ++d) grid()->setCell(3, d, codes.mid(d - 1, 1));
        w()->ownRowEdited = true;
    }
    void killTheProgramsConnection() { t->exec(QStringLiteral("KILL ") + TestDatabase::connectionId(a->zorviDB)); }
    const QString saved = QString::fromUtf8("Dein Februar 2024 wurde abgespeichert.\nMögen dann alle GPs gut laufen...");
};

// Ended while idle (a copy left open overnight): the next save connects again and stores, without a word.
TEST_F(Connection, ASaveAfterTheServerEndedTheConnectionStoresWithoutAWord) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    type("XW");
    killTheProgramsConnection();
    EXPECT_TRUE(a->App30Save());
    EXPECT_EQ(scripted().messages, QStringList{saved});
    EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));
    EXPECT_FALSE(a->ownRowUnsaved());
}

// The save's COMMIT reached the server, its answer did not: after connecting again the save runs once more on
// what is stored, which is its own row already; one row, the same text, and the user is told it is saved.
TEST_F(Connection, ASaveWhoseCommitAnswerWasLostIsStoredOnce) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    type("XW");
    proxy->cutAfter("COMMIT");
    EXPECT_TRUE(a->App30Save());
    EXPECT_TRUE(proxy->hasCut());
    EXPECT_EQ(scripted().messages, QStringList{saved});
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'CC' AND ZorviYearMonth = '202402'"), 1);
    EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));
}

// The same with the server restarting: the one reconnect fails too. The user hears that the wishes may have been
// stored, never that nothing was, and they stay typed; once the server is back, the next "Sichern" finds the row it
// stored and confirms it, one row with the same text.
TEST_F(Connection, ASaveWhoseCommitAnswerWasLostWhileTheServerRestartsIsConfirmedByTheNextSave) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    type("XW");
    proxy->cutAfter("COMMIT", /*refuseAfterCut=*/true);
    EXPECT_FALSE(a->App30Save());
    EXPECT_TRUE(proxy->hasCut());
    EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
    EXPECT_EQ(ownRow().left(2), "XW");
    EXPECT_TRUE(a->ownRowUnsaved());
    EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));

    proxy->admit();
    EXPECT_TRUE(a->App30Save());
    EXPECT_EQ(scripted().messages.last(), saved);
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'CC' AND ZorviYearMonth = '202402'"), 1);
    EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));
    EXPECT_FALSE(a->ownRowUnsaved());
}

// The save's COMMIT was stored, its answer lost, and the reconnect refused; before the next "Sichern" another copy
// publishes the month, removes its record (an import) or deletes the user's operator record. The next "Sichern" runs
// after the lost COMMIT and its checks refuse it: they cannot tell the first try's row from the other copy's change, so
// the user hears that the wishes may have been stored and to check, never "nicht abgespeichert". What follows is what
// follows the same refusal otherwise: the month shown published, or the wishes kept typed.
TEST_F(Connection, ARetryAfterALostCommitThatItsChecksRefuseSaysTheWishesMayBeStored) {
    REQUIRE_TEST_DB();
    const struct {
        const char* what;
        QStringList otherCopy;
        bool shownPublished;  // else the wishes stay typed
    } cases[] = {
        {"published",
         {"UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'",
          "UPDATE ZorviScheduleTable SET ZorviBidding = CONCAT('1', SUBSTRING(ZorviBidding, 2)) WHERE ZorviID = 'CC'"},
         true},
        {"month removed", {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"}, false},
        {"own record deleted", {"DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectThroughProxy();
        type("XW");
        proxy->cutAfter("COMMIT", /*refuseAfterCut=*/true);
        EXPECT_FALSE(a->App30Save());
        EXPECT_TRUE(proxy->hasCut());
        EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
        EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));  // the first try was stored

        for (const QString& sql : c.otherCopy) t->exec(sql);
        proxy->admit();
        EXPECT_FALSE(a->App30Save());
        EXPECT_EQ(scripted().messages, (QStringList{App::mayBeStoredText(), App::mayBeStoredBeforeText()}));
        EXPECT_TRUE(scripted().questions.isEmpty());
        if (c.shownPublished) {
            EXPECT_FALSE(a->fBidding);
            EXPECT_EQ(grid()->cell(3, 1), "1");
            EXPECT_EQ(grid()->cell(3, 2), "W");
        } else {
            EXPECT_EQ(ownRow().left(2), "XW");
            EXPECT_TRUE(a->ownRowUnsaved());
        }

        delete a->mainWin_.data();
        a->wMain = false;
        a->zorviDB.close();
        a->fConnect = false;
        proxy.reset();
        t.reset();
        scripted().messages.clear();
        forgetUnknownChanges();
    }
}

// The server is away: the plain message, nothing stored, the wishes stay typed; once it is back, pressing
// "Sichern" again stores them.
TEST_F(Connection, ASaveWhileTheServerIsAwayKeepsTheWishesForALaterSave) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    type("XW");
    proxy->refuse();
    EXPECT_FALSE(a->App30Save());
    EXPECT_EQ(scripted().messages, QStringList{App::disconnectedText()});
    EXPECT_EQ(ownRow().left(2), "XW");
    EXPECT_TRUE(a->ownRowUnsaved());
    EXPECT_EQ(storedBidding("202402", "CC"), QString(29, ' '));

    proxy->admit();
    EXPECT_TRUE(a->App30Save());
    EXPECT_EQ(scripted().messages.last(), saved);
    EXPECT_EQ(storedBidding("202402", "CC"), "XW" + QString(27, ' '));
}

// Choosing another month after the server ended the connection loads it without a word; with the server away
// the grid goes on showing the month it showed, and the pop-up names that month again.
TEST_F(Connection, AMonthLoadConnectsAgainOrKeepsTheMonthShown) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    addBidding("202403", "BB", "W");
    killTheProgramsConnection();
    choose("202403");
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(a->ymt, "202403");
    EXPECT_EQ(grid()->cell(1, 1), "W");

    proxy->refuse();
    choose("202402");
    EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
    EXPECT_EQ(a->ymt, "202403");
    EXPECT_EQ(w()->PopupMtYear->currentData(Qt::UserRole).toString().left(6), "202403");
    EXPECT_EQ(grid()->cell(1, 1), "W");
    EXPECT_FALSE(a->fFIll);

    proxy->admit();
    choose("202402");
    EXPECT_EQ(a->ymt, "202402");
}

// The server goes away between the start's load and the main window: the pop-up lists no month and the grid stays
// empty. The next action that needs a month reads the months first: a load (as an action that rebuilds the grid
// does) or a click on the pop-up. While the server stays away it says so again and loads nothing; once it is back
// the months are listed and the month they name is loaded, without a word.
TEST_F(Connection, APopupLeftWithoutMonthsIsReadAgainByTheNextActionThatNeedsAMonth) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"a load of the grid", [this] { a->App22Listbox(); }},
        {"a click on the pop-up",
         [this] {
             w()->PopupMtYear->showPopup();
             w()->PopupMtYear->hidePopup();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete a->mainWin_.data();
        a->wMain = false;
        a->ymt.clear();
        a->userrow = 0;
        scripted().messages.clear();
        proxy->refuse();
        EXPECT_FALSE(a->App21Popup());
        EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
        EXPECT_EQ(w()->PopupMtYear->count(), 0);

        // Still away: said again, nothing loaded.
        scripted().messages.clear();
        c.action();
        EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
        EXPECT_EQ(w()->PopupMtYear->count(), 0);
        EXPECT_EQ(a->ymt, "");
        EXPECT_FALSE(a->fFIll);

        // Back: the months, and the month they name loaded.
        proxy->admit();
        scripted().messages.clear();
        c.action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
        EXPECT_GE(w()->rowOfMonth("202403"), 0);
        EXPECT_EQ(a->ymt, "202402");
        EXPECT_EQ(a->userrow, 3);
        EXPECT_EQ(grid()->cell(3, 1), " ");
        EXPECT_FALSE(a->fFIll);
    }
}

// A change that waits for another copy's lock shows the wait cursor meanwhile (see the transaction guard's
// test); the message that follows is shown with the cursor as it was, after the wait.
TEST_F(Connection, TheMessageAfterAWaitIsShownWithTheCursorAsItWas) {
    REQUIRE_TEST_DB();
    connectThroughProxy();
    type("X");
    Database& other = t->db();
    // The other copy holds the month's record past this copy's (short) lock wait.
    ASSERT_TRUE(other.execute(QStringLiteral("START TRANSACTION")));
    other.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402' FOR UPDATE"));
    ASSERT_TRUE(a->zorviDB.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    QList<const QCursor*> seen;
    scripted().onMessage = [&](const QString&) { seen << QApplication::overrideCursor(); };
    EXPECT_FALSE(a->App30Save());
    other.execute(QStringLiteral("ROLLBACK"));
    scripted().onMessage = nullptr;
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    EXPECT_EQ(seen, QList<const QCursor*>{nullptr});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ownRow().left(1), "X");
}

}  // namespace
