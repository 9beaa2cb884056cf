// Answering requests against the test server: the start-up check, what the confirmation group lists and
// shows, agreeing, taking over and declining, the answers that no longer hold, and the window afterwards.

#include "swapstest.h"

#include <atomic>
#include <thread>

namespace {

const QString kMonth = QStringLiteral("202405");
const QString kBlank = QString(31, ' ');

QString marked(std::initializer_list<std::pair<int, QChar>> marks, QString base = kBlank) {
    for (const auto& [day, mark] : marks) base[day - 1] = mark;
    return base;
}

class SwapConfirm : public SwapTest {
protected:
    // The user CC, colleagues AA (evening on the 7th, whole day on the 20th) and BB (daytime on the 5th);
    // CC is on duty on the 12th ("A").
    void scenario() {
        addOperator("AA", "Anna Alt", "anna@alt.ch");
        addOperator("BB", "Bea Brun", "bea@brun.ch");
        addOperator("CC", "Carla Conti Rossi", "carla@conti.ch");
        addPeriod(kMonth);
        addBidding(kMonth, "AA", marked({{7, 'A'}, {20, 'G'}}));
        addBidding(kMonth, "BB", marked({{5, '1'}}));
        addBidding(kMonth, "CC", marked({{12, 'A'}, {3, 'X'}}));
    }
    // The window stays open after the last waiting request was answered, listing nothing to press.
    void expectNothingLeftToAnswer() {
        ASSERT_NE(w(), nullptr);
        EXPECT_EQ(texts(w()->PopupConfMonth), QStringList{" -"});
        EXPECT_EQ(texts(w()->PopupConfDay), QStringList{" -"});
        for (QRadioButton* r : {w()->RadioConf1, w()->RadioConf2, w()->RadioConf3}) EXPECT_FALSE(r->isEnabled());
        EXPECT_FALSE(w()->PushConf->isEnabled());
        EXPECT_EQ(w()->defaultButton(), w()->PushClose);
    }
    QMap<QString, QString> strings() {
        return {{"AA", bidding(kMonth, "AA")}, {"BB", bidding(kMonth, "BB")}, {"CC", bidding(kMonth, "CC")}};
    }
    void check() {
        a->fConnect = true;
        a->App23Check();
    }
};

TEST_F(SwapConfirm, WithoutAConnectionTheCheckSendsNothing) {
    for (bool before : {false, true}) {
        a->fConf = before;
        a->App23Check();
        a->App70Confirm();
        EXPECT_EQ(a->fConf, before);
        EXPECT_EQ(w(), nullptr);
    }
}

TEST_F(SwapConfirm, OnlyRequestsOfOthersToTheUserOrAnyoneWait) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("CC", "--", kMonth, "12");        // own give-away
    addRequest("CC", "AA", kMonth, "12", "07");  // own swap
    addRequest("AA", "BB", kMonth, "20", "05");  // to a third operator
    a->fConf = true;
    check();
    EXPECT_FALSE(a->fConf);
    EXPECT_EQ(w(), nullptr);

    addRequest("BB", "cc", "202301", "05", "12");  // a request of a past month, ID in another case
    check();
    EXPECT_TRUE(a->fConf);
    ASSERT_NE(w(), nullptr);
    EXPECT_FALSE(w()->GroupBoxRequest->isEnabled());
    EXPECT_FALSE(w()->LabelR1->isEnabled());
    EXPECT_TRUE(w()->GroupBoxConfirm->isEnabled());
    EXPECT_TRUE(w()->LabelC2->isEnabled());
    // The own give-away's month is listed too; the third operator's request is not.
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "Januar 2023", "Mai 2024"}));
    EXPECT_EQ(w()->PopupConfMonth->currentText(), "Mai 2024");
    EXPECT_EQ(texts(w()->PopupConfDay), QStringList{" -"});
    for (QRadioButton* r : {w()->RadioConf1, w()->RadioConf2, w()->RadioConf3}) EXPECT_FALSE(r->isEnabled());
    EXPECT_FALSE(w()->PushConf->isEnabled());
}

TEST_F(SwapConfirm, MonthsAscendingTheLatestChosenWithItsFirstRequest) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("BB", "CC", kMonth, "05", "12");
    addBidding("202404", "CC", kBlank);
    addRequest("AA", "--", "202404", "07");
    addRequest("AA", "--", kMonth, "07");
    check();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "April 2024", "Mai 2024"}));
    EXPECT_EQ(tags(w()->PopupConfMonth), (QStringList{"", "202404", "202405"}));
    EXPECT_EQ(w()->PopupConfMonth->currentIndex(), 2);
    // Addressed to the user: his own wanted day; to anyone: the offered day. In the order of ZorviDay1.
    EXPECT_EQ(texts(w()->PopupConfDay), (QStringList{" -", "12.", "7."}));
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "BBCC0512", "AA--07"}));
    EXPECT_EQ(w()->PopupConfDay->currentIndex(), 1);

    pick(w()->PopupConfMonth, "April 2024");
    EXPECT_EQ(texts(w()->PopupConfDay), (QStringList{" -", "7."}));
    pick(w()->PopupConfMonth, " -");
    EXPECT_EQ(texts(w()->PopupConfDay), QStringList{" -"});
    EXPECT_EQ(w()->PopupConfDay->currentIndex(), 0);
}

TEST_F(SwapConfirm, RowsReadTwentyFirstThenSeventh) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("AA", "--", kMonth, "07");
    addRequest("BB", "CC", kMonth, "03", "21");
    addRequest("CC", "--", kMonth, "01");
    addRequest("AA", "BB", kMonth, "02", "05");
    a->fConnect = true;
    a->App70Confirm();
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "Mai 2024"}));
    EXPECT_EQ(texts(w()->PopupConfDay), (QStringList{" -", "21.", "7."}));
}

TEST_F(SwapConfirm, AChosenRequestShowsItsRequesterAndTheFittingAnswers) {
    CONNECT_OR_SKIP();
    scenario();
    t->exec("INSERT INTO ZorviOperatorTable VALUES ('DD', 'Dora Dorn', 'dora@dorn%46ch', 'S0A1W5I1E1L1')");
    addRequest("BB", "CC", kMonth, "05", "12");
    addRequest("AA", "--", kMonth, "07");
    addRequest("ZZ", "--", kMonth, "08");  // a requester without operator record
    addRequest("DD", "CC", kMonth, "09", "12");
    check();
    // Rows by ZorviDay1: " -", "12." (BB), "7." (AA), "8." (ZZ), "12." (DD).
    ASSERT_EQ(texts(w()->PopupConfDay), (QStringList{" -", "12.", "7.", "8.", "12."}));
    struct Case {
        int row;
        QRadioButton* chosen;
        bool agree, takeOver, decline;
        const char *day1, *user1, *user2, *id, *address, *caption;
    } cases[] = {
        {1, w()->RadioConf1, true, false, true, "5.", "Bea Brun", "-", "CC", "bea@brun.ch", "Bestätigen"},
        {2, w()->RadioConf2, false, true, false, "-", "-", "Anna Alt", "--", "anna@alt.ch", "Übernehmen"},
        {3, w()->RadioConf2, false, true, false, "-", "-", "-", "", "", "Übernehmen"},
        {4, w()->RadioConf1, true, false, true, "9.", "Dora Dorn", "-", "CC", "dora@dorn.ch", "Bestätigen"},
    };
    for (const auto& c : cases) {
        w()->PopupConfDay->setCurrentIndex(c.row);
        const std::string what = std::to_string(c.row);
        EXPECT_TRUE(c.chosen->isChecked()) << what;
        EXPECT_EQ(w()->RadioConf1->isEnabled(), c.agree) << what;
        EXPECT_EQ(w()->RadioConf2->isEnabled(), c.takeOver) << what;
        EXPECT_EQ(w()->RadioConf3->isEnabled(), c.decline) << what;
        EXPECT_EQ(w()->FieldConfDay1->text(), c.day1) << what;
        EXPECT_EQ(w()->FieldConfUser1->text(), c.user1) << what;
        EXPECT_EQ(w()->FieldConfUser2->text(), c.user2) << what;
        EXPECT_EQ(w()->FieldConfUserID->text(), c.id) << what;
        EXPECT_EQ(w()->FieldConfUserEM->text(), c.address) << what;
        EXPECT_EQ(w()->PushConf->text(), QString::fromUtf8(c.caption)) << what;
        EXPECT_TRUE(w()->PushConf->isEnabled()) << what;
        EXPECT_EQ(w()->defaultButton(), w()->PushConf) << what;
    }
    // The placeholder: no answer offered, nothing to press; the fields keep their texts.
    pick(w()->PopupConfDay, " -");
    for (QRadioButton* r : {w()->RadioConf1, w()->RadioConf2, w()->RadioConf3}) EXPECT_FALSE(r->isEnabled());
    EXPECT_TRUE(w()->RadioConf1->isChecked());
    EXPECT_FALSE(w()->PushConf->isEnabled());
    EXPECT_EQ(w()->FieldConfUser1->text(), "Dora Dorn");
    w()->PushConf->setEnabled(true);  // even if pressed, nothing is answered
    w()->PushConf->click();
    EXPECT_EQ(requests().size(), 4);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(SwapConfirm, AgreeingSwapsExactlyTheTwoDaysAndEachDutyKeepsItsKind) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    const QMap<QString, QString> before = strings();
    ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Bestätigen"));
    key(w(), Qt::Key_Return);
    EXPECT_EQ(bidding(kMonth, "BB"), marked({{12, 'A'}}));
    EXPECT_EQ(bidding(kMonth, "CC"), marked({{5, '1'}, {3, 'X'}}));
    EXPECT_EQ(bidding(kMonth, "AA"), before["AA"]);
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(mails().size(), 1);
    const DecodedMail m = mails().first();
    EXPECT_EQ(m.to, "bea@brun.ch");
    EXPECT_EQ(m.subject(), "Zorvi-Tag Tausch");
    EXPECT_EQ(m.body(), QString::fromUtf8("Liebe/r KollegIn\n\nIch tausche gerne deinen Dienst vom 5. gegen über "
                                          "meinem vom 12. im Mai 2024.\nDies wird automatisch an die ZQ und an den "
                                          "Kurator übermittelt.\n\nViele Grüsse, Carla"));
    expectNothingLeftToAnswer();
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(SwapConfirm, TakingOverMovesOnlyTheOfferedDayOntoItsPlaceInAShortString) {
    CONNECT_OR_SKIP();
    scenario();
    t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = 'X' WHERE ZorviID = 'CC'");
    addRequest("AA", "--", kMonth, "07", "20");  // a wanted day stored with a give-away is not used
    check();
    ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Übernehmen"));
    w()->PushConf->click();
    EXPECT_EQ(bidding(kMonth, "AA"), marked({{20, 'G'}}));
    EXPECT_EQ(bidding(kMonth, "CC"), "X     A");
    EXPECT_EQ(bidding(kMonth, "BB"), marked({{5, '1'}}));
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "anna@alt.ch");
    EXPECT_EQ(mails().first().subject(), QString::fromUtf8("Zorvi-Tag Übernahme"));
    EXPECT_TRUE(
        mails().first().body().contains(QString::fromUtf8("Ich übernhme gerne deinen Dienst vom 7. im Mai 2024.")));
    expectNothingLeftToAnswer();
}

TEST_F(SwapConfirm, DecliningStoresNothingAndMailsNothing) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    const QMap<QString, QString> before = strings();
    w()->RadioConf3->click();
    ASSERT_EQ(w()->PushConf->text(), "Ablehnen");
    w()->PushConf->click();
    EXPECT_EQ(strings(), before);
    EXPECT_EQ(requests(), QStringList{"202405 BB CC 05 12"});
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(w(), nullptr);  // the only waiting request is the declined one
    check();                  // and it is offered again
    EXPECT_TRUE(a->fConf);
    EXPECT_NE(w(), nullptr);
}

TEST_F(SwapConfirm, TheWindowAfterAnAnswer) {
    REQUIRE_TEST_DB();
    enum State { Emptied, Closed, Refreshed };
    struct Case {
        const char* what;
        bool decline;
        std::vector<std::array<const char*, 5>> others;  // further rows: from, to, month, day1, day2
        State state;
    } cases[] = {
        {"agreed, table empty", false, {}, Emptied},
        {"agreed, only own requests left", false, {{"CC", "--", "202405", "12", ""}}, Closed},
        {"agreed, another request waits", false, {{"AA", "--", "202405", "07", ""}}, Refreshed},
        {"declined, a request of another requester on another day",
         true,
         {{"AA", "--", "202405", "07", ""}},
         Refreshed},
        {"declined, the same requester's other request", true, {{"BB", "--", "202405", "06", ""}}, Closed},
        {"declined, another requester on the same day", true, {{"AA", "--", "202405", "05", ""}}, Closed},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(connect());
        scenario();
        addRequest("BB", "CC", kMonth, "05", "12");
        for (const auto& r : c.others) addRequest(r[0], r[1], r[2], r[3], r[4]);
        a->App70Confirm();
        pick(w()->PopupConfDay, "12.");
        if (c.decline) w()->RadioConf3->click();
        w()->PushConf->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w() == nullptr, c.state == Closed) << c.what;
        if (w() && c.state == Emptied) {
            EXPECT_EQ(texts(w()->PopupConfDay), QStringList{" -"}) << c.what;
            EXPECT_FALSE(w()->PushConf->isEnabled()) << c.what;
            // Nothing of the request answered is shown any more.
            EXPECT_EQ(w()->FieldConfDay1->text(), "-") << c.what;
            EXPECT_EQ(w()->FieldConfUser1->text(), "-") << c.what;
        }
        if (w() && c.state == Refreshed) {
            EXPECT_EQ(w()->PopupConfDay->currentText(), c.decline ? "12." : "7.") << c.what;
            EXPECT_EQ(w()->PopupConfDay->count(), c.decline ? 3 : 2) << c.what;
        }
        EXPECT_TRUE(scripted().messages.isEmpty()) << c.what;
        closeWindow();
        a->zorviDB.close();
        t.reset();
    }
}

TEST_F(SwapConfirm, AnAnswerThatNoLongerHoldsChangesNothingAndARequestNobodyCanGrantGoes) {
    REQUIRE_TEST_DB();
    enum Outcome {
        Refused,   // the request is gone: nothing changes
        Removed,   // the request can never be granted: it is deleted with the refusal
        OnDuty,    // a give-away of a day the answerer now holds himself: it stays for the others
        NoOwnRow,  // a give-away in a month in which the answerer has no row: it stays for the others
        OwnGone,   // the answerer's own record is gone or no longer listed: nothing is stored, the request stays
    };
    struct Case {
        const char* what;
        const char* code;  // "CB" agrees to BB's swap, "CÜ" takes AA's give-away
        const char* meanwhile;
        Outcome outcome;
        const char* listed;  // the requests the window lists afterwards
        bool beforeOpening = false;  // the other copy's change comes before the window opens
    } cases[] = {
        {"withdrawn", "CB", "DELETE FROM ZorviSwitchingTable", Refused, ""},
        {"answered by another copy", "CÜ", "UPDATE ZorviScheduleTable SET ZorviBidding = '' WHERE ZorviID = 'AA'",
         Removed, "BBCC0512"},
        {"month unfixed", "CB", "UPDATE ZorviPeriodTable SET ZorviPublished = 'N'", Removed, "AA--07"},
        {"no period record", "CÜ", "DELETE FROM ZorviPeriodTable", Removed, "BBCC0512"},
        {"answerer of the swap without row", "CB", "DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC'", Removed, ""},
        {"requester without row", "CÜ", "DELETE FROM ZorviScheduleTable WHERE ZorviID = 'AA'", Removed, "BBCC0512"},
        {"requester deleted", "CÜ", "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AA'", Removed, "BBCC0512"},
        {"requester of the swap a planner now", "CB",
         "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'BB'", Removed, "AA--07"},
        {"requester of the give-away a planner now", "CÜ",
         "UPDATE ZorviOperatorTable SET ZorviData = 's3A1W5I1E1L1' WHERE ZorviID = 'AA'", Removed, "BBCC0512"},
        // An operator whom no copy lists any more gets no day: his answer stores nothing, whatever it answers.
        {"addressee of the swap deleted", "CB", "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", OwnGone,
         "BBCC0512,AA--07"},
        {"addressee of the swap a planner now", "CB",
         "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'CC'", OwnGone, "BBCC0512,AA--07"},
        {"taker deleted", "CÜ", "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", OwnGone, "BBCC0512,AA--07"},
        {"taker a planner now", "CÜ", "UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'CC'",
         OwnGone, "BBCC0512,AA--07"},
        {"addressee of the swap deleted before the window opened", "CB",
         "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", OwnGone, "BBCC0512,AA--07", true},
        {"taker deleted before the window opened", "CÜ", "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'", OwnGone,
         "BBCC0512,AA--07", true},
        // A swap has one answerer: what keeps him from granting it keeps everyone.
        {"addressee no longer on the wanted day", "CB",
         "UPDATE ZorviScheduleTable SET ZorviBidding = 'X' WHERE ZorviID = 'CC'", Removed, "AA--07"},
        {"addressee already on the offered day", "CB",
         "UPDATE ZorviScheduleTable SET ZorviBidding = '    1      A' WHERE ZorviID = 'CC'", Removed, "AA--07"},
        {"requester already on the wanted day", "CB",
         "UPDATE ZorviScheduleTable SET ZorviBidding = '    1      1' WHERE ZorviID = 'BB'", Removed, "AA--07"},
        {"taker already on the offered day", "CÜ",
         "UPDATE ZorviScheduleTable SET ZorviBidding = '      1' WHERE ZorviID = 'CC'", OnDuty, "BBCC0512"},
        {"taker without row", "CÜ", "DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC'", NoOwnRow, "BBCC0512"},
    };
    const QString refused = QString::fromUtf8("Dieser Abtauschwunsch ist nicht mehr gültig...");
    const QString othersOnly = QString::fromUtf8("Diesen Abtauschwunsch kann nur jemand anders übernehmen...");
    const QMap<Outcome, QString> messages{
        {Refused, refused},
        {Removed, refused + "\n" + QString::fromUtf8("Er wurde deshalb gelöscht.")},
        {OnDuty, QString::fromUtf8("An diesem Tag hast du selbst einen Einsatz.\n") + othersOnly},
        {NoOwnRow, QString::fromUtf8("In diesem Monat hast du keine Zeile im Einsatzplan.\n") + othersOnly},
        {OwnGone, QString::fromUtf8("Du bist als Operator 'CC' nicht mehr im Einsatzplan.\n"
                                    "Deine Antwort wurde deshalb nicht gespeichert...")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connect());
        scenario();
        addRequest("BB", "CC", kMonth, "05", "12");
        addRequest("AA", "--", kMonth, "07");
        if (c.beforeOpening) t->exec(c.meanwhile);
        a->App70Confirm();
        const bool swap = QString(c.code) == "CB";
        pick(w()->PopupConfDay, swap ? "12." : "7.");
        // The other copy changes the stored rows between the listing and the answer.
        if (!c.beforeOpening) t->exec(c.meanwhile);
        QStringList rows = requests();
        if (c.outcome == Removed) rows.removeAll(swap ? "202405 BB CC 05 12" : "202405 AA -- 07 ");
        const QMap<QString, QString> before = strings();
        w()->PushConf->click();
        EXPECT_EQ(scripted().messages, QStringList{messages[c.outcome]});
        EXPECT_EQ(requests(), rows);
        EXPECT_EQ(strings(), before);
        EXPECT_TRUE(scripted().openedUrls.isEmpty());
        // The window stays and lists what is offered now.
        ASSERT_NE(w(), nullptr);
        const QStringList listed = tags(w()->PopupConfDay).mid(1);
        EXPECT_EQ(listed.join(','), c.listed);
        EXPECT_EQ(w()->PushConf->isEnabled(), !listed.isEmpty());
        scripted().messages.clear();
        closeWindow();
        a->zorviDB.close();
        t.reset();
    }
}

// A give-away he cannot take, of a day he holds himself or in a month in which he has no row (a planner whom the
// grid does not list): he can neither take it nor decline it, so it is not counted at start and not listed for him;
// it stays for the others.
TEST_F(SwapConfirm, AGiveAwayTheUserCannotTakeWaitsForTheOthers) {
    CONNECT_OR_SKIP();
    scenario();
    t->exec(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = 'CC'")
                .arg(t->db().quote(marked({{12, 'A'}, {20, '1'}}))));
    addRequest("AA", "--", kMonth, "20");
    addPeriod("202406");
    addBidding("202406", "CC", marked({{3, 'g'}}));
    addRequest("DD", "--", "202406", "03");
    addPeriod("202407");
    addBidding("202407", "AA", marked({{9, '1'}}));
    addRequest("AA", "--", "202407", "09");  // CC has no row in July
    a->fConf = true;
    check();
    EXPECT_FALSE(a->fConf);
    EXPECT_EQ(w(), nullptr);

    // With a request he can answer, the window opens on it; the give-aways and their months are not offered.
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    EXPECT_TRUE(a->fConf);
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "Mai 2024"}));
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "BBCC0512"}));

    // Once he no longer holds the day, or has a row in the month, it is offered to him.
    t->exec(
        QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = 'CC' AND ZorviYearMonth = %2")
            .arg(t->db().quote(marked({{12, 'A'}})), t->db().quote(kMonth)));
    addBidding("202407", "CC", kBlank);
    a->App70Confirm();
    EXPECT_EQ(texts(w()->PopupConfMonth), (QStringList{" -", "Mai 2024", "Juli 2024"}));
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "AA--09"}));
    pick(w()->PopupConfMonth, "Mai 2024");
    EXPECT_EQ(tags(w()->PopupConfDay), (QStringList{"", "BBCC0512", "AA--20"}));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(SwapConfirm, TwoCopiesTakingOneGiveAwayLeaveOneReceiver) {
    CONNECT_OR_SKIP();
    scenario();
    addOperator("DD", "Dora Dorn");
    addBidding(kMonth, "DD", kBlank);
    addRequest("AA", "--", kMonth, "07");
    check();
    ASSERT_EQ(w()->PopupConfDay->currentText(), "7.");
    // The other copy (DD) takes the day first, in its own transaction that deletes the request first.
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(
        other.execute("DELETE FROM ZorviSwitchingTable WHERE ZorviYearMonth = '202405' AND ZorviID1 = 'AA' "
                      "AND ZorviID2 = '--' AND ZorviDay1 = '07' AND ZorviDay2 = ''"));
    ASSERT_EQ(other.affectedRows(), 1u);
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = 'AA'")
                                  .arg(other.quote(marked({{20, 'G'}})))));
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = 'DD'")
                                  .arg(other.quote(marked({{7, 'A'}})))));
    ASSERT_TRUE(other.execute("COMMIT"));

    w()->PushConf->click();
    EXPECT_EQ(scripted().messages, QStringList{QString::fromUtf8("Dieser Abtauschwunsch ist nicht mehr gültig...")});
    EXPECT_EQ(bidding(kMonth, "DD"), marked({{7, 'A'}}));
    EXPECT_EQ(bidding(kMonth, "CC"), marked({{12, 'A'}, {3, 'X'}}));
    EXPECT_EQ(bidding(kMonth, "AA"), marked({{20, 'G'}}));
    EXPECT_TRUE(scripted().openedUrls.isEmpty());

    // The other way round: after this copy took a give-away, the other copy's delete finds nothing.
    addRequest("AA", "--", kMonth, "20");
    a->App70Confirm();
    w()->PushConf->click();
    EXPECT_EQ(bidding(kMonth, "CC"), marked({{12, 'A'}, {3, 'X'}, {20, 'G'}}));
    ASSERT_TRUE(other.execute("DELETE FROM ZorviSwitchingTable WHERE ZorviID1 = 'AA' AND ZorviDay1 = '20'"));
    EXPECT_EQ(other.affectedRows(), 0u);
}

// Agreeing to a swap while another copy takes the wanted day away from the user: the answer's locking read waits for
// that copy, then finds that he no longer holds the day, and deletes the request as one nobody can grant; the other
// copy's change stays.
TEST_F(SwapConfirm, ASwapWhoseWantedDayAnotherCopyMovesMeanwhileIsDeletedAfterTheWait) {
    CONNECT_OR_SKIP();
    scenario();
    addOperator("DD", "Dora Dorn");
    addBidding(kMonth, "DD", kBlank);
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    ASSERT_EQ(w()->PopupConfDay->currentText(), "12.");
    // The other copy: DD takes over CC's 12th, in a transaction not yet committed.
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    for (const auto& [id, bidding] : {std::pair{"CC", marked({{3, 'X'}})}, std::pair{"DD", marked({{12, 'A'}})}})
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE ZorviScheduleTable SET ZorviBidding = %1 WHERE ZorviID = '%2'")
                                      .arg(other.quote(bidding), QString::fromLatin1(id))));
    ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings()));
    const QString answerer = TestDatabase::connectionId(a->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::thread otherCopy([&] {
        sawTheWait = TestDatabase::waitsForALock(answerer);
        other.execute("COMMIT");
    });
    w()->PushConf->click();
    otherCopy.join();
    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(scripted().messages, QStringList{QString::fromUtf8("Dieser Abtauschwunsch ist nicht mehr gültig...\n"
                                                                 "Er wurde deshalb gelöscht.")});
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(bidding(kMonth, "CC"), marked({{3, 'X'}}));
    EXPECT_EQ(bidding(kMonth, "DD"), marked({{12, 'A'}}));
    EXPECT_EQ(bidding(kMonth, "BB"), marked({{5, '1'}}));
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
}

TEST_F(SwapConfirm, AnAnswerWaitsForAnotherCopyAnsweringTheSameRequest) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("AA", "--", kMonth, "07");
    check();
    // The other copy has deleted the request in its open transaction: this copy's delete waits for it until
    // the lock wait runs out, then changes nothing and says that another copy is busy, without ending.
    ASSERT_TRUE(a->zorviDB.execute("SET SESSION innodb_lock_wait_timeout = 1"));
    Database& other = t->db();
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    ASSERT_TRUE(other.execute("DELETE FROM ZorviSwitchingTable WHERE ZorviID1 = 'AA'"));
    const QMap<QString, QString> before = strings();
    EXPECT_NO_THROW(w()->PushConf->click());
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    ASSERT_TRUE(other.execute("ROLLBACK"));
    EXPECT_EQ(strings(), before);
    EXPECT_EQ(requests(), QStringList{"202405 AA -- 07 "});
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
    // The window still offers the request; once the other copy has let go, the answer goes through.
    ASSERT_NE(w(), nullptr);
    EXPECT_TRUE(w()->PushConf->isEnabled());
    scripted().messages.clear();
    w()->PushConf->click();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(scripted().openedUrls.size(), 1);
}

TEST_F(SwapConfirm, AnAddressStoredEncodedArrivesDecoded) {
    CONNECT_OR_SKIP();
    scenario();
    t->exec("UPDATE ZorviOperatorTable SET ZorviEmail = 'bea%46brun@brun%46ch' WHERE ZorviID = 'BB'");
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    EXPECT_EQ(w()->FieldConfUserEM->text(), "bea.brun@brun.ch");
    w()->PushConf->click();
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "bea.brun@brun.ch");
}

TEST_F(SwapConfirm, EveryValueIsQuoted) {
    CONNECT_OR_SKIP();
    a->userid = QStringLiteral("C'");
    addOperator("C'", "Carla Conti");
    addOperator("B'", "Bea Brun", "bea@brun.ch");
    addPeriod(kMonth);
    addBidding(kMonth, "B'", marked({{5, '1'}}));
    addBidding(kMonth, "C'", marked({{12, 'G'}}));
    addRequest("B'", "C'", kMonth, "05", "12");
    check();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(w()->FieldConfUser1->text(), "Bea Brun");
    w()->PushConf->click();
    EXPECT_EQ(bidding(kMonth, "B'"), marked({{12, 'G'}}));
    EXPECT_EQ(bidding(kMonth, "C'"), marked({{5, '1'}}));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SwapConfirm, ADatabaseErrorRollsBackAndIsFatal) {
    CONNECT_OR_SKIP();
    scenario();
    addRequest("BB", "CC", kMonth, "05", "12");
    check();
    const QMap<QString, QString> before = strings();
    // The server refuses the second update (the answerer's string): the first one and the deletion go back.
    t->exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON ZorviScheduleTable FOR EACH ROW "
        "BEGIN IF NEW.ZorviID = 'CC' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    EXPECT_THROW(w()->PushConf->click(), FatalExit);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.first().startsWith("Error updating Zorvi Schedule table.\n1644 / refused!"))
        << scripted().messages.first().toStdString();
    EXPECT_EQ(requests(), QStringList{"202405 BB CC 05 12"});
    EXPECT_EQ(strings(), before);
    EXPECT_TRUE(scripted().openedUrls.isEmpty());
}

}  // namespace
