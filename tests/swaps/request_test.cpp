// Composing, sending and withdrawing a request in the swap window against the test server: what the
// pop-ups list, who the partner is, what is stored, which mails open, and what is refused.

#include "swapstest.h"
#include "swaps/swapsdb.h"

#include <atomic>
#include <thread>

namespace {

const QString kMonth = QStringLiteral("202405");

class SwapRequest : public SwapTest {
protected:
    // May 2024: the user CC is on duty on the 3rd ("1") and the 17th ("A"); AA and BB on the 10th, BB also on
    // the 20th; EE (no operator record) on the 12th; DD's string ends after the 5th.
    void scenario() {
        addOperator("AA", "Anna Alt", "anna@alt.ch");
        addOperator("BB", "Bea Brun", "bea@brun.ch");
        addOperator("CC", "Carla Conti Rossi", "carla@conti.ch");
        addOperator("DD", "Dora Dorn", "dora@dorn.ch");
        addPeriod(kMonth);
        addBidding(kMonth, "EE", day(12, '1'));
        addBidding(kMonth, "AA", day(10, '1'));
        addBidding(kMonth, "CC", QStringLiteral("  1 X           A             "));
        addBidding(kMonth, "BB", day(10, 'A', day(20, 'G')));
        addBidding(kMonth, "DD", QStringLiteral("X  W "));
    }
    static QString day(int d, QChar mark, QString base = QString(31, ' ')) {
        base[d - 1] = mark;
        return base;
    }
    void open() {
        a->App60Request();
        ASSERT_NE(w(), nullptr);
    }
    QStringList colleagues() const { return texts(a->existingWindowSwitching()->PopupReqUser2).mid(3); }
};

TEST_F(SwapRequest, WithoutAConnectionNothingOpens) {
    a->App60Request();
    EXPECT_EQ(w(), nullptr);
    EXPECT_FALSE(a->wSwitch);
}

TEST_F(SwapRequest, NoPublishedMonthLeavesThePlaceholders) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Carla Conti Rossi");
    addOperator("AA", "Anna Alt");
    addPeriod(kMonth, "N");
    addBidding(kMonth, "CC", "1  1");
    open();
    EXPECT_TRUE(a->wSwitch);
    EXPECT_EQ(texts(w()->PopupReqMonth), QStringList{" -"});
    EXPECT_EQ(w()->PopupReqMonth->currentIndex(), 0);
    EXPECT_EQ(texts(w()->PopupReqDay), QStringList{" -"});
    EXPECT_EQ(texts(w()->PopupReqDay1), QStringList{" -"});
    EXPECT_EQ(texts(w()->PopupReqUser2), (QStringList{" -", "irgend jemand", "-"}));
    for (QWidget* c : std::initializer_list<QWidget*>{w()->RadioReq1, w()->RadioReq2, w()->RadioReq3, w()->PopupReqDay1,
                                                      w()->PushReq})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w()->RadioReq1->isChecked());
    EXPECT_TRUE(w()->GroupBoxRequest->isEnabled());
    EXPECT_FALSE(w()->GroupBoxConfirm->isEnabled());
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(SwapRequest, PublishedMonthsInServerOrderTheLastChosen) {
    CONNECT_OR_SKIP();
    addPeriod("202405");
    addPeriod("202401");
    addPeriod("202404", "N");
    addPeriod("202413");
    open();
    EXPECT_EQ(texts(w()->PopupReqMonth), (QStringList{" -", "Mai 2024", "Januar 2024", "202413"}));
    EXPECT_EQ(tags(w()->PopupReqMonth), (QStringList{"", "202405", "202401", "202413"}));
    EXPECT_EQ(w()->PopupReqMonth->currentIndex(), 3);
}

TEST_F(SwapRequest, OwnDutyDaysAndTheOtherDays) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    EXPECT_EQ(w()->PopupReqMonth->currentText(), "Mai 2024");
    EXPECT_EQ(texts(w()->PopupReqDay), (QStringList{" -", "3.", "17."}));
    EXPECT_EQ(tags(w()->PopupReqDay), (QStringList{"", "03", "17"}));
    EXPECT_EQ(w()->PopupReqDay->currentIndex(), 1);
    // The other days are the month's: the stored string holds 30 characters, and its missing 31st is blank. The wish
    // on the 5th is one of them.
    QStringList other{" -"};
    for (int d = 1; d <= 31; ++d)
        if (d != 3 && d != 17) other << QString::number(d) + ".";
    EXPECT_EQ(texts(w()->PopupReqDay1), other);
    EXPECT_EQ(tags(w()->PopupReqDay1).at(1), "01");
    EXPECT_EQ(w()->PopupReqDay1->currentIndex(), 0);
    EXPECT_TRUE(w()->RadioReq1->isChecked());
    for (QWidget* c :
         std::initializer_list<QWidget*>{w()->RadioReq1, w()->RadioReq2, w()->RadioReq3, w()->PopupReqDay1})
        EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(w()->PushReq->isEnabled());
    EXPECT_EQ(w()->FieldReqUser1->text(), "-");
}

TEST_F(SwapRequest, NoOwnRowOrNoMarkStillListsTheColleagues) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt");
    addOperator("CC", "Carla Conti Rossi");
    addPeriod("202406");
    addPeriod(kMonth);
    addBidding(kMonth, "AA", "1 1");
    addBidding("202406", "AA", "1");
    addBidding("202406", "CC", "X W/ ");
    open();
    EXPECT_EQ(texts(w()->PopupReqDay), QStringList{" -"});
    EXPECT_EQ(texts(w()->PopupReqDay1), QStringList{" -"});
    EXPECT_FALSE(w()->RadioReq2->isEnabled());
    EXPECT_EQ(colleagues(), QStringList{"Anna Alt"});

    pick(w()->PopupReqMonth, "Juni 2024");
    EXPECT_EQ(texts(w()->PopupReqDay), QStringList{" -"});
    // CC's string of June ends after the 5th: the other days run to the month's 30th.
    QStringList june{" -"};
    for (int d = 1; d <= 30; ++d) june << QString::number(d) + ".";
    EXPECT_EQ(texts(w()->PopupReqDay1), june);
    EXPECT_FALSE(w()->PopupReqDay1->isEnabled());
    EXPECT_FALSE(w()->RadioReq3->isEnabled());
    EXPECT_EQ(colleagues(), QStringList{"Anna Alt"});
}

TEST_F(SwapRequest, ColleaguesAreScheduleRowsWithARecordEachRowOnce) {
    CONNECT_OR_SKIP();
    scenario();
    addBidding(kMonth, "BB", "");  // a second row of BB in the month
    open();
    EXPECT_EQ(colleagues(), (QStringList{"Anna Alt", "Bea Brun", "Dora Dorn", "Bea Brun"}));
    QComboBox* p = w()->PopupReqUser2;
    EXPECT_EQ(p->itemData(3, WindowSwitching::AddressRole).toString(), "anna@alt.ch");
    EXPECT_EQ(p->itemData(5, WindowSwitching::AddressRole).toString(), "dora@dorn.ch");
    EXPECT_TRUE(p->itemData(3, Qt::UserRole).isNull());
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_FALSE(p->isEnabled());  // the give-away is not chosen
}

TEST_F(SwapRequest, TheWantedDayShowsThePartnerOnDuty) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    struct Case {
        const char* wanted;
        const char *name, *id, *address;
    } cases[] = {
        {"10.", "Anna Alt", "AA", "anna@alt.ch"},  // AA and BB on duty: the first row the server returns
        {"20.", "Bea Brun", "BB", "bea@brun.ch"},  // "G"
        {"12.", "-", "", ""},                      // only EE, who has no operator record
        {"10.", "Anna Alt", "AA", "anna@alt.ch"},
        {"4.", "-", "", ""},  // DD's "W" wish and a short string; nobody on duty
        {"10.", "Anna Alt", "AA", "anna@alt.ch"},
        {" -", "-", "", ""},
    };
    for (const auto& c : cases) {
        pick(w()->PopupReqDay1, c.wanted);
        const bool partner = QString(c.id) != "";
        EXPECT_EQ(w()->FieldReqUser1->text(), c.name) << c.wanted;
        EXPECT_EQ(w()->FieldReqUser1->isEnabled(), partner) << c.wanted;
        EXPECT_EQ(w()->FieldReqUser1ID->text(), c.id) << c.wanted;
        EXPECT_EQ(w()->FieldReqUser1EM->text(), c.address) << c.wanted;
        EXPECT_EQ(w()->PushReq->isEnabled(), partner) << c.wanted;
        EXPECT_EQ(w()->defaultButton(), partner ? w()->PushReq : w()->PushClose) << c.wanted;
    }
}

TEST_F(SwapRequest, AnotherOwnDayStartsAgainWithTheSwap) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    pick(w()->PopupReqDay1, "10.");
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "Bea Brun");
    EXPECT_TRUE(w()->PushReq->isEnabled());
    pick(w()->PopupReqDay, "17.");
    EXPECT_TRUE(w()->RadioReq1->isChecked());
    EXPECT_EQ(w()->PushReq->text(), "Tauschen");
    EXPECT_EQ(w()->PopupReqDay1->currentIndex(), 0);
    EXPECT_EQ(w()->FieldReqUser1->text(), "-");
    EXPECT_TRUE(w()->PopupReqDay1->isEnabled());
    EXPECT_FALSE(w()->PopupReqUser2->isEnabled());
    EXPECT_FALSE(w()->PushReq->isEnabled());
    EXPECT_FALSE(w()->PushReq->isDefault());
    EXPECT_EQ(w()->PopupReqUser2->currentText(), "Bea Brun");  // the colleague list is kept

    pick(w()->PopupReqDay, " -");
    for (QWidget* c : std::initializer_list<QWidget*>{w()->RadioReq1, w()->RadioReq2, w()->RadioReq3, w()->PopupReqDay1,
                                                      w()->PushReq})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w()->RadioReq1->isChecked());
}

TEST_F(SwapRequest, AColleagueChoiceArmsTheGiveAway) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    w()->RadioReq2->click();
    EXPECT_EQ(w()->PushReq->text(), "Vergeben");
    EXPECT_FALSE(w()->PushReq->isEnabled());
    pick(w()->PopupReqUser2, "irgend jemand");
    EXPECT_TRUE(w()->PushReq->isEnabled());
    EXPECT_EQ(w()->defaultButton(), w()->PushReq);
    pick(w()->PopupReqUser2, "Dora Dorn");
    EXPECT_TRUE(w()->PushReq->isEnabled());
    pick(w()->PopupReqUser2, " -");
    EXPECT_FALSE(w()->PushReq->isEnabled());
    EXPECT_FALSE(w()->PushReq->isDefault());
}

TEST_F(SwapRequest, ASwapIsStoredMailedToThePartnerAndTheWindowCloses) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    pick(w()->PopupReqDay, "17.");
    pick(w()->PopupReqDay1, "10.");
    key(w(), Qt::Key_Return);  // "Tauschen" is the default button
    EXPECT_EQ(requests(), QStringList{"202405 CC AA 17 10"});
    ASSERT_EQ(mails().size(), 1);
    const DecodedMail m = mails().first();
    EXPECT_EQ(m.to, "anna@alt.ch");
    EXPECT_EQ(m.subject(), "Zorvi-Tag Abtausch Anfrage");
    EXPECT_EQ(m.body(), QString::fromUtf8("Hallo Anna\n\nKannst du mein Zorvi-Dienst vom 17. im Mai 2024 übernehmen?"
                                          "\n\nDann bestätige dies doch bitte im 'Zorvix'... Danke!\n\n"
                                          "Viele Grüsse, Carla"));
    EXPECT_EQ(w(), nullptr);
    EXPECT_FALSE(a->wSwitch);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(SwapRequest, AGiveAwayToAnyoneMailsEveryColleagueRow) {
    CONNECT_OR_SKIP();
    scenario();
    addBidding(kMonth, "BB", "");  // BB listed twice gets two mails
    open();
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "irgend jemand");
    w()->PushReq->click();
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 03 "});
    QStringList to;
    for (const DecodedMail& m : mails()) {
        to << m.to;
        EXPECT_EQ(m.subject(), QString::fromUtf8("Anfrage um Zorvi-Tag zu übernehmen"));
        EXPECT_TRUE(m.body().startsWith(
            QString::fromUtf8("Liebe Operators\n\nKann jemand von euch meinen Zorvi-Dienst vom 3. im Mai 2024 ")));
    }
    EXPECT_EQ(to, (QStringList{"anna@alt.ch", "bea@brun.ch", "dora@dorn.ch", "bea@brun.ch"}));
    EXPECT_EQ(w(), nullptr);
}

TEST_F(SwapRequest, AGiveAwayToOneColleagueIsStoredForAnyoneAndMailedToHim) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    pick(w()->PopupReqDay1, "20.");  // a wanted day chosen before the give-away stays with it
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "Dora Dorn");
    w()->PushReq->click();
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 03 20"});
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "dora@dorn.ch");
    EXPECT_EQ(mails().first().body(),
              QString::fromUtf8("Hallo Dora\n\nKönntest du meinen Zorvi-Dienst vom 3. im Mai 2024 übernehmen?\n\n"
                                "Dann bitte im 'Zorvix' bestätigen... Danke!\n\nViele Grüsse, Carla"));
}

TEST_F(SwapRequest, ADuplicateIsRefusedAndNothingChanges) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("CC", "AA", kMonth, "17", "10");
    open();
    pick(w()->PopupReqDay, "17.");
    w()->RadioReq1->click();
    pick(w()->PopupReqDay1, "10.");
    // Swap and give-away with the same own and wanted day are the same wish.
    for (bool giveAway : {false, true}) {
        if (giveAway) {
            w()->RadioReq2->click();
            pick(w()->PopupReqUser2, "irgend jemand");
        }
        w()->PushReq->click();
        EXPECT_EQ(scripted().messages.takeLast(), "Dieser Abtauschwunsch existiert bereits...");
        EXPECT_EQ(requests(), QStringList{"202405 CC AA 17 10"});
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        ASSERT_NE(w(), nullptr);
        EXPECT_EQ(w()->PopupReqDay->currentText(), "17.");
    }
}

TEST_F(SwapRequest, TwoCopiesStoringTheSameWishLeaveOneRow) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "irgend jemand");
    Database& other = t->db();
    const QString wish = QStringLiteral(
        "SELECT * FROM ZorviSwitchingTable WHERE ZorviYearMonth = '202405' AND ZorviID1 = 'CC' AND ZorviDay1 = '03' "
        "AND ZorviDay2 = '' FOR UPDATE");

    // The other copy has checked (with its locking read) and not yet stored: this copy waits for it until the lock
    // wait runs out, then stores nothing and says that another copy is busy; the window keeps its choices.
    ASSERT_TRUE(a->zorviDB.execute("SET SESSION innodb_lock_wait_timeout = 1"));
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    other.select(wish);
    ASSERT_EQ(other.errorCode(), 0u);
    EXPECT_NO_THROW(w()->PushReq->click());
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    ASSERT_NE(w(), nullptr);
    EXPECT_TRUE(w()->RadioReq2->isChecked());
    EXPECT_EQ(w()->PopupReqUser2->currentText(), "irgend jemand");
    scripted().messages.clear();
    ASSERT_TRUE(other.execute("INSERT INTO ZorviSwitchingTable VALUES ('CC', '--', '202405', '03', '')"));
    ASSERT_TRUE(other.execute("COMMIT"));
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 03 "});
    EXPECT_TRUE(scripted().openedUrls.isEmpty());

    // Pressed again once the other copy has stored it: the wish exists.
    w()->PushReq->click();
    EXPECT_EQ(scripted().messages, QStringList{"Dieser Abtauschwunsch existiert bereits..."});
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 03 "});
}

TEST_F(SwapRequest, TwoCopiesRequestingAtOnceOnAnEmptyTableStoreEachRequestOnceAndNoneEnds) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "irgend jemand");
    ASSERT_TRUE(requests().isEmpty());
    Database& other = t->db();
    t->exec("CREATE TABLE OtherWork (n INT)");
    // The other copy has made its duplicate check on the empty table, which locks only a gap, and done more work
    // in its transaction, so that the server takes this copy's transaction as the deadlock's victim.
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    other.select(
        "SELECT * FROM ZorviSwitchingTable WHERE ZorviYearMonth = '202405' AND ZorviID1 = 'BB' AND ZorviDay1 = '10' "
        "AND ZorviDay2 = '' FOR UPDATE");
    ASSERT_EQ(other.errorCode(), 0u);
    ASSERT_TRUE(other.execute("INSERT INTO OtherWork VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10)"));
    // Once this copy's insert waits for that gap, the other copy inserts its own request and commits (this copy's
    // lock wait lasts until then).
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString requester = TestDatabase::connectionId(a->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::atomic<unsigned> otherInsert{1};
    std::thread otherCopy([&] {
        sawTheWait = TestDatabase::waitsForALock(requester);
        other.execute("INSERT INTO ZorviSwitchingTable VALUES ('BB', '--', '202405', '10', '')");
        otherInsert = other.errorCode();
        other.execute("COMMIT");
    });
    EXPECT_NO_THROW(w()->PushReq->click());
    otherCopy.join();
    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(otherInsert, 0u);  // the other copy went through: this copy was the victim and started again
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(requests(), (QStringList{"202405 BB -- 10 ", "202405 CC -- 03 "}));
    EXPECT_EQ(scripted().openedUrls.size(), 3);  // a give-away to anyone: a mail to each colleague
    EXPECT_EQ(w(), nullptr);                      // sent: the window closed
}

TEST_F(SwapRequest, AWithdrawalRemovesEveryMatchingRowWhateverItsAddressee) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("CC", "AA", kMonth, "03");
    addRequest("CC", "--", kMonth, "03");
    addRequest("CC", "--", kMonth, "03", "10");
    addRequest("CC", "--", kMonth, "17");
    addRequest("CC", "--", "202404", "03");
    addRequest("BB", "--", kMonth, "03");
    open();
    w()->RadioReq3->click();
    EXPECT_EQ(w()->PushReq->text(), "Annullieren");
    ASSERT_TRUE(w()->PushReq->isEnabled());
    w()->PushReq->click();
    EXPECT_EQ(requests(),
              (QStringList{"202404 CC -- 03 ", "202405 BB -- 03 ", "202405 CC -- 03 10", "202405 CC -- 17 "}));
    ASSERT_EQ(mails().size(), 1);
    const DecodedMail m = mails().first();
    EXPECT_EQ(m.to, "");
    EXPECT_EQ(m.fields.size(), 2);
    EXPECT_EQ(m.subject(), "");
    EXPECT_EQ(m.body(), "");
    EXPECT_EQ(w(), nullptr);
}

TEST_F(SwapRequest, AWithdrawalWithoutAMatchSaysSoAndKeepsTheWindow) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("CC", "--", kMonth, "17");
    open();
    w()->RadioReq3->click();
    w()->PushReq->click();
    EXPECT_EQ(scripted().messages, QStringList{"Dieser Abtauschwunsch existiert nicht..."});
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
    EXPECT_EQ(requests(), QStringList{"202405 CC -- 17 "});
    ASSERT_NE(w(), nullptr);
    EXPECT_TRUE(a->wSwitch);
}

// A day of his that holds stored requests chooses the first of them with its wanted day, duty day or not, so that
// "Annullieren" withdraws what he sees; a day no longer on duty can only be withdrawn.
TEST_F(SwapRequest, ADayOfAStoredRequestIsReadyToBeWithdrawn) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("CC", "AA", kMonth, "03", "10");  // the 3rd: CC's duty
    addRequest("CC", "AA", kMonth, "05", "10");  // the 5th: CC's wish "X" now
    addRequest("CC", "--", kMonth, "17");        // the 17th: CC's duty
    addRequest("CC", "--", kMonth, "25");        // the 25th: no duty of his
    addRequest("CC", "--", kMonth, "25", "20");
    struct Case {
        const char *day, *wanted;
        bool duty;
        const char* withdrawn;
        const char* to;  // the withdrawal's mail: the partner on the wanted day
    } cases[] = {
        {"3.", "10.", true, "202405 CC AA 03 10", "anna@alt.ch"},  // the day chosen on opening
        {"5.", "10.", false, "202405 CC AA 05 10", "anna@alt.ch"},
        {"17.", " -", true, "202405 CC -- 17 ", ""},
        {"25.", " -", false, "202405 CC -- 25 ", ""},
        {"25.", "20.", false, "202405 CC -- 25 20", "bea@brun.ch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        scripted().openedUrls.clear();
        QStringList left = requests();
        left.removeAll(c.withdrawn);
        open();
        pick(w()->PopupReqDay, c.day);
        EXPECT_TRUE(w()->RadioReq3->isChecked());
        EXPECT_EQ(w()->RadioReq1->isEnabled(), c.duty);
        EXPECT_EQ(w()->RadioReq2->isEnabled(), c.duty);
        EXPECT_EQ(w()->PopupReqDay1->currentText(), c.wanted);
        EXPECT_EQ(w()->PushReq->text(), "Annullieren");
        EXPECT_TRUE(w()->PushReq->isEnabled());
        EXPECT_EQ(w()->defaultButton(), w()->PushReq);
        key(w(), Qt::Key_Return);
        EXPECT_EQ(requests(), left);
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
        ASSERT_EQ(mails().size(), 1);
        EXPECT_EQ(mails().first().to, c.to);
        EXPECT_EQ(w(), nullptr);
    }
    ASSERT_TRUE(requests().isEmpty());

    // Choosing the swap or the give-away instead starts without the stored wanted day: a give-away beside the stored
    // swap is a wish of its own.
    addRequest("CC", "AA", kMonth, "03", "10");
    open();
    ASSERT_EQ(w()->PopupReqDay1->currentText(), "10.");
    w()->RadioReq1->click();
    EXPECT_EQ(w()->PopupReqDay1->currentIndex(), 0);
    EXPECT_EQ(w()->FieldReqUser1->text(), "-");
    EXPECT_FALSE(w()->PushReq->isEnabled());
    closeWindow();
    open();
    ASSERT_EQ(w()->PopupReqDay1->currentText(), "10.");
    w()->RadioReq2->click();
    EXPECT_EQ(w()->PopupReqDay1->currentIndex(), 0);
    pick(w()->PopupReqUser2, "Bea Brun");
    w()->PushReq->click();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
    EXPECT_EQ(requests(), (QStringList{"202405 CC -- 03 ", "202405 CC AA 03 10"}));
}

TEST_F(SwapRequest, SpecialCharactersAddNoRecipientOrHeader) {
    CONNECT_OR_SKIP();
    addOperator("CC", "Carla Conti Rossi");
    addOperator("JJ", QString::fromUtf8("Jörg&cc=x?#%41 Zürcher"), "j&cc=eve@x.ch?bcc=m@x.ch#%41@y.ch");
    addPeriod(kMonth);
    addBidding(kMonth, "CC", "1 ");
    addBidding(kMonth, "JJ", " 1");
    open();
    pick(w()->PopupReqDay1, "2.");
    EXPECT_EQ(w()->FieldReqUser1->text(), QString::fromUtf8("Jörg&cc=x?#%41 Zürcher"));
    w()->PushReq->click();
    ASSERT_EQ(mails().size(), 1);
    const DecodedMail m = mails().first();
    EXPECT_FALSE(m.rawBreaks);
    EXPECT_EQ(m.to, "j&cc=eve@x.ch?bcc=m@x.ch#%41@y.ch");
    ASSERT_EQ(m.fields.size(), 2);
    EXPECT_TRUE(m.body().startsWith(QString::fromUtf8("Hallo Jörg&cc=x?#%41\n\n"))) << m.body().toStdString();
}

// Addresses stored with line breaks and other control characters (an import or another program can bring
// them): each mail goes to the one address without them, and carries no header line of its own.
TEST_F(SwapRequest, StoredLineBreaksInAnAddressAddNoHeader) {
    CONNECT_OR_SKIP();
    scenario();
    t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET ZorviEmail = %1 WHERE ZorviID = 'AA'")
                .arg(t->db().quote(a->setSQLout(QStringLiteral("anna@alt.ch\r\nBcc: eve@x.ch")))));
    t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET ZorviEmail = %1 WHERE ZorviID = 'DD'")
                .arg(t->db().quote(QStringLiteral("dora@dorn.ch<lf><cr>%09"))));
    struct Case {
        const char* what;
        std::function<void()> send;
        QStringList to;
    } cases[] = {
        {"a swap with the partner",
         [&] {
             pick(w()->PopupReqDay, "17.");
             pick(w()->PopupReqDay1, "10.");
             w()->PushReq->click();
         },
         {"anna@alt.chBcc: eve@x.ch"}},
        {"a give-away to anyone",
         [&] {
             w()->RadioReq2->click();
             pick(w()->PopupReqUser2, "irgend jemand");
             w()->PushReq->click();
         },
         {"anna@alt.chBcc: eve@x.ch", "bea@brun.ch", "dora@dorn.ch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->exec("DELETE FROM ZorviSwitchingTable");
        scripted().openedUrls.clear();
        open();
        c.send();
        QStringList to;
        for (const DecodedMail& m : mails()) {
            to << m.to;
            EXPECT_FALSE(m.rawBreaks);
            EXPECT_EQ(m.fields.size(), 2);
        }
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(requests().size(), 1);
    }
}

TEST_F(SwapRequest, EveryValueIsQuotedAndStoredAsItIs) {
    CONNECT_OR_SKIP();
    a->userid = QStringLiteral("C'");
    addOperator("C'", "Carla Conti Rossi");
    addOperator("AA", "Anna Alt", "anna@alt.ch");
    addPeriod(kMonth);
    addBidding(kMonth, "C'", "1 ");
    addBidding(kMonth, "AA", " 1");
    open();
    EXPECT_EQ(texts(w()->PopupReqDay), (QStringList{" -", "1."}));
    EXPECT_EQ(texts(w()->PopupReqUser2).mid(3), QStringList{"Anna Alt"});
    pick(w()->PopupReqDay1, "2.");
    w()->PushReq->click();
    EXPECT_EQ(requests(), QStringList{"202405 C' AA 01 02"});
    open();
    w()->RadioReq3->click();
    pick(w()->PopupReqDay1, "2.");  // disabled for the user, but the withdrawal reads its choice
    w()->RadioReq3->click();
    w()->PushReq->click();
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SwapRequest, ADatabaseErrorIsFatalAndNamesTheStep) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "irgend jemand");
    t->exec("DROP TABLE ZorviSwitchingTable");
    EXPECT_THROW(w()->PushReq->click(), FatalExit);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().startsWith("Error checking Zorvi Switching data.\n1146 / "))
        << scripted().messages.first().toStdString();
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
}

// Another copy deletes an operator, makes him a planner (status 3, whom the grid does not list) or removes the month
// after the window showed them: the request is refused with a message naming what is gone, nothing is stored and no
// mail opens.
TEST_F(SwapRequest, ARequestForAMonthOrAnOperatorThatIsGoneStoresNothingAndSaysWhoIsGone) {
    REQUIRE_TEST_DB();
    const QString notStored = QString::fromUtf8("\nDer Abtauschwunsch wurde deshalb nicht gespeichert...");
    const QString partnerGone = QString::fromUtf8("Der Operator 'AA' (Anna Alt) ist nicht mehr im Einsatzplan.");
    const QString ownGone = QString::fromUtf8("Du bist als Operator 'CC' nicht mehr im Einsatzplan.");
    const QString monthGone = QString::fromUtf8("Der Mai 2024 existiert nicht mehr im Einsatzplan.");
    struct Case {
        const char* what;
        bool swap;  // a swap with AA on the 10th, or a give-away to anyone
        const char* meanwhile;
        QString message;
        QStringList colleaguesAfter;  // what the window lists afterwards
    } cases[] = {
        {"partner deleted", true, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AA'", partnerGone,
         {"Bea Brun", "Dora Dorn"}},
        {"partner a planner now", true, "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'AA'",
         partnerGone, {"Bea Brun", "Dora Dorn"}},
        {"own record deleted, swap", true, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", ownGone,
         {"Anna Alt", "Bea Brun", "Dora Dorn"}},
        {"own record deleted, give-away", false, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", ownGone,
         {"Anna Alt", "Bea Brun", "Dora Dorn"}},
        {"a planner now, give-away", false,
         "UPDATE ZorviOperatorTable SET ZorviData = 's3A1W5I1E1L1' WHERE ZorviID = 'CC'", ownGone,
         {"Anna Alt", "Bea Brun", "Dora Dorn"}},
        {"month removed, swap", true, "DELETE FROM ZorviPeriodTable", monthGone, {}},
        {"month removed, give-away", false, "DELETE FROM ZorviPeriodTable", monthGone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connect());
        scenario();
        open();
        ASSERT_EQ(w()->PopupReqDay->currentText(), "3.");
        if (c.swap) {
            pick(w()->PopupReqDay1, "10.");
            ASSERT_EQ(w()->FieldReqUser1->text(), "Anna Alt");
        } else {
            w()->RadioReq2->click();
            pick(w()->PopupReqUser2, "irgend jemand");
        }
        ASSERT_TRUE(w()->PushReq->isEnabled());
        t->exec(c.meanwhile);
        w()->PushReq->click();
        EXPECT_EQ(scripted().messages, QStringList{c.message + notStored});
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        // The window stays and lists the month again (or, without it, the months that are left).
        ASSERT_NE(w(), nullptr);
        EXPECT_EQ(colleagues(), c.colleaguesAfter);
        scripted().messages.clear();
        closeWindow();
        a->zorviDB.close();
        t.reset();
    }
}

// The check reads the partner's record under a lock: another copy that is deleting him is waited for, and the request
// is refused once the delete is stored, instead of being stored beside it.
TEST_F(SwapRequest, ARequestOfAUserWhoWasGoneBeforeTheWindowOpenedSaysSo) {
    REQUIRE_TEST_DB();
    const QString ownGone = QString::fromUtf8(
        "Du bist als Operator 'CC' nicht mehr im Einsatzplan.\n"
        "Der Abtauschwunsch wurde deshalb nicht gespeichert...");
    const struct {
        const char* what;
        bool swap;
        const char* before;
    } cases[] = {
        {"deleted, swap", true, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'"},
        {"deleted, give-away", false, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'"},
        {"a planner, give-away", false,
         "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'CC'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connect());
        scenario();
        t->exec(c.before);
        open();
        ASSERT_EQ(w()->PopupReqDay->currentText(), "3.");
        if (c.swap) {
            pick(w()->PopupReqDay1, "10.");
        } else {
            w()->RadioReq2->click();
            pick(w()->PopupReqUser2, "irgend jemand");
        }
        ASSERT_TRUE(w()->PushReq->isEnabled());
        w()->PushReq->click();
        EXPECT_EQ(scripted().messages, QStringList{ownGone});
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        EXPECT_NE(w(), nullptr);
        scripted().messages.clear();
        closeWindow();
        a->zorviDB.close();
        t.reset();
    }
}

// The check reads the partner's record under a lock: another copy that is deleting him is waited for, and the request
// is refused once the delete is stored, instead of being stored beside it.
TEST_F(SwapRequest, ARequestWaitsForAnotherCopyDeletingThePartnerAndIsRefused) {
    CONNECT_OR_SKIP();
    scenario();
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString requester = TestDatabase::connectionId(a->zorviDB);
    open();
    pick(w()->PopupReqDay1, "10.");
    ASSERT_EQ(w()->FieldReqUser1ID->text(), "AA");
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AA'"));
    std::atomic<bool> sawTheWait{false};
    std::thread otherCopy([&] {
        sawTheWait = TestDatabase::waitsForALock(requester);
        other.execute("COMMIT");
    });
    w()->PushReq->click();
    otherCopy.join();
    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("Der Operator 'AA' (Anna Alt) ist nicht mehr im Einsatzplan.\n"
                                            "Der Abtauschwunsch wurde deshalb nicht gespeichert...")});
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
}

// A stored string longer than its month (an imported February of 31 characters) offers no day the month lacks, and
// a request for such a day is refused; a string shorter than its month has blank days up to the month's last.
TEST_F(SwapRequest, OnlyTheMonthsDaysAreOfferedAndRequested) {
    CONNECT_OR_SKIP();
    const QString february = QStringLiteral("202402");  // 29 days
    addOperator("AA", "Anna Alt", "anna@alt.ch");
    addOperator("CC", "Carla Conti Rossi", "carla@conti.ch");
    addPeriod(february);
    addBidding(february, "CC", day(3, '1', day(30, '1', day(31, 'A'))));
    addBidding(february, "AA", day(30, '1', day(31, '1', day(10, '1'))));
    open();
    EXPECT_EQ(texts(w()->PopupReqDay), (QStringList{" -", "3."}));
    QStringList wanted{" -"};
    for (int d = 1; d <= 29; ++d)
        if (d != 3) wanted << QString::number(d) + ".";
    EXPECT_EQ(texts(w()->PopupReqDay1), wanted);

    // A request for the 30th, as a window listed before would send it, is refused and stores nothing.
    for (const char* code : {"RV", "RT"}) {
        SCOPED_TRACE(code);
        const QString addressee = QString(code) == "RT" ? QStringLiteral("AA") : QStringLiteral("--");
        EXPECT_EQ(swapsdb::sendRequest(code, february, "CC", addressee, "30", QString(code) == "RT" ? "10" : ""),
                  swapsdb::Sent::NotValid);
        EXPECT_TRUE(requests().isEmpty());
    }
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// Between the look-up of the partner and "Tauschen", another copy moves the wanted day (an answer, a publish): to
// another colleague, to nobody, or to the user himself. The request reads both rows under its lock and stores nothing
// for a partner who no longer holds the day; the window looks up who holds it now (or, when the user holds it
// himself, lists the month's days anew), and the next press asks him.
TEST_F(SwapRequest, ASwapForADayItsPartnerNoLongerHoldsStoresNothingAndTheWindowLooksAgain) {
    REQUIRE_TEST_DB();
    const QString notStored = QString::fromUtf8("\nDer Abtauschwunsch wurde deshalb nicht gespeichert...");
    const QString offDay = QString::fromUtf8("Der Operator 'BB' (Bea Brun) hat am 20. keinen Einsatz mehr.");
    struct Case {
        const char* what;
        QList<std::pair<QString, QString>> meanwhile;  // the rows another copy writes
        QString message;
        QString partnerAfter;  // the partner shown afterwards
        QStringList ownDaysAfter;
        QStringList storedNext;  // what the next press stores
    } cases[] = {
        {"moved to another colleague",
         {{"BB", day(10, 'A')}, {"DD", day(20, '1')}},
         offDay,
         "Dora Dorn",
         {" -", "3.", "17."},
         {"202405 CC DD 03 20"}},
        {"moved to nobody", {{"BB", day(10, 'A')}}, offDay, "-", {" -", "3.", "17."}, {}},
        {"moved to the user",
         {{"BB", day(10, 'A')}, {"CC", day(3, '1', day(17, 'A', day(20, '1')))}},
         QString::fromUtf8("Am 20. hast du selbst schon einen Einsatz."),
         "-",
         {" -", "3.", "17.", "20."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connect());
        scenario();
        open();
        ASSERT_EQ(w()->PopupReqDay->currentText(), "3.");
        pick(w()->PopupReqDay1, "20.");
        ASSERT_EQ(w()->FieldReqUser1->text(), "Bea Brun");
        for (const auto& [id, bidding] : c.meanwhile)
            t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = %2")
                        .arg(t->db().quote(bidding), t->db().quote(id)));
        w()->PushReq->click();
        EXPECT_EQ(scripted().messages, QStringList{c.message + notStored});
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        ASSERT_NE(w(), nullptr);
        EXPECT_EQ(texts(w()->PopupReqDay), c.ownDaysAfter);
        EXPECT_EQ(w()->FieldReqUser1->text(), c.partnerAfter);
        EXPECT_EQ(w()->PushReq->isEnabled(), !c.storedNext.isEmpty());
        if (!c.storedNext.isEmpty()) {
            EXPECT_EQ(w()->PopupReqDay1->currentText(), "20.");
            scripted().messages.clear();
            w()->PushReq->click();
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join('|').toStdString();
            EXPECT_EQ(requests(), c.storedNext);
            ASSERT_EQ(mails().size(), 1);
            EXPECT_EQ(mails().first().to, "dora@dorn.ch");
        }
        scripted().messages.clear();
        scripted().openedUrls.clear();
        closeWindow();
        a->zorviDB.close();
        t.reset();
    }
}

// Another copy is moving the wanted day away from the partner in a transaction it has not committed: the request's
// locking read of his row waits for it, and then refuses instead of asking someone who no longer holds the day.
TEST_F(SwapRequest, ASwapWaitsForAnotherCopyMovingTheWantedDayAndIsRefused) {
    CONNECT_OR_SKIP();
    scenario();
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString requester = TestDatabase::connectionId(a->zorviDB);
    open();
    pick(w()->PopupReqDay1, "20.");
    ASSERT_EQ(w()->FieldReqUser1ID->text(), "BB");
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    for (const auto& [id, bidding] : {std::pair{"BB", day(10, 'A')}, std::pair{"DD", day(20, '1')}})
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = '%2'")
                                      .arg(other.quote(bidding), QString::fromLatin1(id))));
    std::atomic<bool> sawTheWait{false};
    std::thread otherCopy([&] {
        sawTheWait = TestDatabase::waitsForALock(requester);
        other.execute("COMMIT");
    });
    w()->PushReq->click();
    otherCopy.join();
    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("Der Operator 'BB' (Bea Brun) hat am 20. keinen Einsatz mehr.\n"
                                            "Der Abtauschwunsch wurde deshalb nicht gespeichert...")});
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(w()->FieldReqUser1->text(), "Dora Dorn");
}

TEST_F(SwapRequest, OpeningAgainRefillsInPlace) {
    CONNECT_OR_SKIP();
    scenario();
    open();
    WindowSwitching* first = w();
    pick(first->PopupReqDay, "17.");
    first->move(200, 150);
    a->App60Request();
    EXPECT_EQ(w(), first);
    EXPECT_EQ(w()->PopupReqDay->currentText(), "3.");
    EXPECT_EQ(w()->pos(), QPoint(200, 150));
}

}  // namespace
