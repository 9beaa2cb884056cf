// Pictures of the swap window for a person to look at: written only when ZORVIX_SWAPS_SHOTS names a folder.

#include <QDir>

#include "swapstest.h"

namespace {

class SwapShots : public SwapTest {
protected:
    // Three operators and their plan of a published May, in which the pictures are taken.
    void addMayOfThree() {
        addOperator("AA", "Anna Alt", "anna@alt.ch");
        addOperator("BB", QString::fromUtf8("Bea Brun-Müller"), "bea@brun.ch");
        addOperator("CC", "Carla Conti Rossi", "carla@conti.ch");
        addPeriod("202405");
        addBidding("202405", "CC", "  1 X           A             ");
        addBidding("202405", "AA", "         1          1         ");
        addBidding("202405", "BB", "     A                G       ");
    }
};

TEST_F(SwapShots, RequestMode) {
    const QString folder = qEnvironmentVariable("ZORVIX_SWAPS_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_SWAPS_SHOTS not set";
    CONNECT_OR_SKIP();
    QDir().mkpath(folder);
    addMayOfThree();
    a->App60Request();
    WindowSwitching* s = w();
    ASSERT_NE(s, nullptr);
    s->grab().save(folder + "/request-opened.png");
    s->PopupReqDay1->setCurrentIndex(s->PopupReqDay1->findText("10."));
    s->grab().save(folder + "/request-swap.png");
    s->RadioReq2->click();
    s->PopupReqUser2->setCurrentIndex(s->PopupReqUser2->findText("irgend jemand"));
    s->grab().save(folder + "/request-giveaway.png");
    s->RadioReq3->click();
    s->grab().save(folder + "/request-withdrawal.png");
    // A stored request of a day that is no longer a duty day: chosen with its wanted day, ready to withdraw.
    addRequest("CC", "AA", "202405", "05", "10");
    a->App60Request();
    s->PopupReqDay->setCurrentIndex(s->PopupReqDay->findText("5."));
    s->grab().save(folder + "/request-stored-withdrawal.png");
}

TEST_F(SwapShots, AnsweringMode) {
    const QString folder = qEnvironmentVariable("ZORVIX_SWAPS_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_SWAPS_SHOTS not set";
    CONNECT_OR_SKIP();
    QDir().mkpath(folder);
    addMayOfThree();
    addRequest("AA", "CC", "202405", "10", "17");
    addRequest("BB", "--", "202405", "22");
    addRequest("BB", "--", "202404", "06");
    a->App23Check();
    WindowSwitching* s = w();
    ASSERT_NE(s, nullptr);
    s->grab().save(folder + "/answer-swap.png");
    s->PopupConfDay->setCurrentIndex(2);
    s->grab().save(folder + "/answer-takeover.png");
    s->PopupConfDay->setCurrentIndex(1);
    s->RadioConf3->click();
    s->grab().save(folder + "/answer-decline.png");
}

}  // namespace
