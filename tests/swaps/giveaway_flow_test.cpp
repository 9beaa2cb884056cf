// A give-away from one operator to another through the real main window: A offers a day from the main
// window's "Abtauschen", B's main-window build opens the swap window for answering, and B takes it over.

#include "grid/windowmain.h"
#include "swapstest.h"

namespace {

class GiveAwayFlow : public SwapTest {
protected:
    void SetUp() override {
        SwapTest::SetUp();
        a->biddingGrid = nullptr;  // the real main window's grid signs the mails
        a->pDebug = true;          // no version-check timer
        a->pYearMt = QStringLiteral("202405");
        scripted().clock = QDateTime(QDate(2024, 5, 2), QTime(10, 0));
    }
    void TearDown() override {
        closeMain();
        a->pDebug = false;
        a->pYearMt.clear();
        SwapTest::TearDown();
    }
    void closeMain() {
        delete a->mainWin_.data();
        a->wMain = false;
        a->biddingGrid = nullptr;
    }
    BiddingGrid* grid() { return a->windowMain()->ListBidding; }
};

TEST_F(GiveAwayFlow, AGivesAwayBTakesItOverFromHisStartUpWindow) {
    CONNECT_OR_SKIP();
    addOperator("AA", "Anna Alt", "anna@alt.ch");  // stored encoded: "anna@alt%46ch"
    addOperator("BB", "Bruno Berg", "bruno@berg.ch");
    addPeriod("202405");
    addBidding("202405", "AA", "      A      G                 ");
    addBidding("202405", "BB", "1    X                         ");

    // A, in his main window, offers his evening of the 7th to anyone.
    a->userid = QStringLiteral("AA");
    a->App21Popup();
    a->App22Listbox();
    ASSERT_FALSE(a->fBidding);
    ASSERT_TRUE(a->windowMain()->PushSwitch->isEnabled());
    a->windowMain()->PushSwitch->click();
    ASSERT_NE(w(), nullptr);
    EXPECT_EQ(texts(w()->PopupReqDay), (QStringList{" -", "7.", "14."}));
    w()->RadioReq2->click();
    pick(w()->PopupReqUser2, "irgend jemand");
    w()->PushReq->click();
    EXPECT_EQ(requests(), QStringList{"202405 AA -- 07 "});
    ASSERT_EQ(mails().size(), 1);
    EXPECT_EQ(mails().first().to, "bruno@berg.ch");
    EXPECT_TRUE(mails().first().body().endsWith(QString::fromUtf8("Viele Grüsse, Anna")));
    EXPECT_EQ(w(), nullptr);
    closeMain();
    scripted().openedUrls.clear();

    // B starts: the main-window build ends with the check, which opens answering mode with A's day chosen.
    a->userid = QStringLiteral("BB");
    a->App20Window();
    EXPECT_TRUE(a->fConf);
    ASSERT_NE(w(), nullptr);
    EXPECT_FALSE(w()->GroupBoxRequest->isEnabled());
    EXPECT_TRUE(w()->GroupBoxConfirm->isEnabled());
    EXPECT_EQ(w()->PopupConfMonth->currentText(), "Mai 2024");
    EXPECT_EQ(w()->PopupConfDay->currentText(), "7.");
    EXPECT_EQ(w()->FieldConfUser2->text(), "Anna Alt");
    EXPECT_TRUE(w()->RadioConf2->isChecked());
    ASSERT_EQ(w()->PushConf->text(), QString::fromUtf8("Übernehmen"));
    const int row = static_cast<int>(a->userrow);
    ASSERT_GT(row, 0);
    EXPECT_EQ(grid()->cell(row, 7), " ");

    w()->PushConf->click();
    EXPECT_EQ(bidding("202405", "AA"), "             G                 ");
    EXPECT_EQ(bidding("202405", "BB"), "1    XA                        ");
    EXPECT_TRUE(requests().isEmpty());
    // B's grid shows the evening on his row, A's row lost it.
    EXPECT_EQ(grid()->cell(static_cast<int>(a->userrow), 7), "A");
    for (int r = 1; r < grid()->rowCount(); ++r)
        if (grid()->cellTag(r, 0).toString() == "AA") {
            EXPECT_EQ(grid()->cell(r, 7), " ");
        }
    ASSERT_EQ(mails().size(), 1);
    const DecodedMail m = mails().first();
    EXPECT_EQ(m.to, "anna@alt.ch");
    EXPECT_EQ(m.subject(), QString::fromUtf8("Zorvi-Tag Übernahme"));
    EXPECT_EQ(m.body(), QString::fromUtf8("Liebe/r KollegIn\n\nIch übernhme gerne deinen Dienst vom 7. im Mai 2024.\n"
                                          "Dies wird automatisch an die ZQ und an den Kurator übermittelt.\n\n"
                                          "Viele Grüsse, Bruno"));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

}  // namespace
