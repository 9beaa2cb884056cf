// A change of a month whose COMMIT the server carried out but whose answer never arrived: with a reconnect that
// fails the user hears that it may have been stored, and the next try once the server is back finds it stored;
// with a reconnect that works the retry finds it at once. Either way the change counts as made, with its usual
// outcome. The App's connection runs through a proxy that cuts it after the COMMIT.

#include "periodstest.h"
#include "support/stallproxy.h"

namespace {

const QString kShown = QStringLiteral("202402");      // open, shown in the main window
const QString kPublished = QStringLiteral("202401");  // published, with plan marks in a row
const QString kShows = QStringLiteral("05E14 17F");

class PeriodReconnect : public PeriodsTest {
protected:
    std::unique_ptr<StallProxy> proxy;

    void SetUp() override {
        PeriodsTest::SetUp();
        if (IsSkipped()) return;
        // A plain link, so that the proxy finds the COMMIT in what the client sends.
        proxy = std::make_unique<StallProxy>(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port,
                                             /*hideTls=*/true);
        ASSERT_TRUE(proxy->isListening());
        ConnectionSettings s = t->settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = proxy->port();
        ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
        addOperator("BB");
        addOperator("CC");
    }
    void TearDown() override {
        PeriodsTest::TearDown();
        proxy.reset();
    }

    static QStringList months(QComboBox* popup) {
        QStringList out;
        for (int i = 0; i < popup->count(); ++i) out << popup->itemData(i, Qt::UserRole).toString().left(6);
        return out;
    }
    void chooseToFix(QComboBox* popup, const QString& month) {
        const int row = rowOf(popup, month);
        ASSERT_GT(row, 1) << month.toStdString();
        popup->setCurrentIndex(row);
        page->PushOkay->setEnabled(true);
    }
};

TEST_F(PeriodReconnect, AChangeWhoseCommitAnswerWasLostIsRecognisedByItsNextTry) {
    QString nine;  // nine shows, day 25 not among them
    for (int d = 1; d <= 9; ++d) nine += specials::dayText(2 * d) + "E";
    const struct {
        const char* what;
        QString shows;                 // February's list before
        std::function<void()> choose;  // the page's choice
        std::function<void()> press;   // the button
        QString month, flag, list;     // the month changed, as stored afterwards
        QString bidding;               // BB's row of January afterwards
        QList<int> marked;             // the special shows the grid marks afterwards
        QStringList messages;          // the usual outcome's
        int beeps;                     // the usual outcome's (the question of fixing and unfixing)
    } cases[] = {
        {"fixing",
         kShows,
         [&] { chooseToFix(page->PopupPeriodFix, kShown); },
         [&] {
             scripted().answers.push_back(true);
             a->App53Fix(page->controls());
         },
         kShown,
         "Y",
         kShows,
         "1A X",
         {5, 14, 17},
         {},
         1},
        {"unfixing",
         kShows,
         [&] { chooseToFix(page->PopupPeriodUnfix, kPublished); },
         [&] {
             scripted().answers.push_back(true);
             a->App52Unfix(page->controls());
         },
         kPublished,
         "N",
         "06E",
         "   X",
         {5, 14, 17},
         {},
         1},
        {"adding a special show",
         kShows,
         [&] { chooseSpecials(kShown, specials::shownForm(kShows), 9, 2); },
         [&] { a->App50Add(page->controls()); },
         kShown,
         "N",
         "05E09E14 17F",
         "1A X",
         {5, 9, 14, 17},
         {},
         0},
        {"adding the tenth special show",
         nine,
         [&] { chooseSpecials(kShown, specials::shownForm(nine), 25, 4); },
         [&] { a->App50Add(page->controls()); },
         kShown,
         "N",
         nine + "25F",
         "1A X",
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 25},
         {"This is the 10th addional date added, and the maximum! "},
         0},
        {"removing a special show",
         kShows,
         [&] { chooseSpecials(kShown, specials::shownForm(kShows), 14); },
         [&] { a->App51Remove(page->controls()); },
         kShown,
         "N",
         "05E17F",
         "1A X",
         {5, 17},
         {},
         0},
    };
    for (bool reconnectFails : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reconnectFails ? ", the reconnect fails" : ", the reconnect works"));
            t->exec("DELETE FROM ZorviPeriodTable");
            t->exec("DELETE FROM ZorviScheduleTable");
            addPeriod(kPublished, "Y", "06E");
            addPeriod(kShown, "N", c.shows);
            addStoredBidding(kPublished, "BB", "1A X");
            buildMainWindow(kShown);
            makePage();
            const QString tagBefore = mainTag(c.month);
            const QList<int> markedBefore = markedDays();
            scripted().messages.clear();
            c.choose();

            proxy->cutAfter("COMMIT", reconnectFails);
            if (reconnectFails) {
                c.press();
                EXPECT_TRUE(proxy->hasCut());
                // Stored, but not known to be: the user hears that it may have been, and the windows stay as
                // they were, the choice made.
                EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
                EXPECT_EQ(flagOf(c.month), c.flag);
                EXPECT_EQ(specialsOf(c.month), c.list);
                EXPECT_EQ(mainTag(c.month), tagBefore);
                EXPECT_EQ(markedDays(), markedBefore);
                // Back again: the same press is the next try.
                proxy->admit();
                scripted().messages.clear();
            }
            scripted().beeps = 0;
            c.press();
            EXPECT_TRUE(proxy->hasCut());

            // The usual outcome, stored once.
            EXPECT_EQ(scripted().messages, c.messages);
            EXPECT_EQ(scripted().beeps, c.beeps);
            EXPECT_EQ(flagOf(c.month), c.flag);
            EXPECT_EQ(specialsOf(c.month), c.list);
            EXPECT_EQ(storedBidding(kPublished, "BB"), c.bidding);
            EXPECT_EQ(mainTag(c.month), c.month + c.flag + c.list);
            EXPECT_EQ(markedDays(), c.marked);
            if (c.month == kPublished) {
                EXPECT_FALSE(months(page->PopupPeriodUnfix).contains(kPublished));
                EXPECT_FALSE(page->PushOkay->isEnabled());
            } else if (c.flag == "Y") {
                EXPECT_FALSE(months(page->PopupPeriodFix).contains(kShown));
                EXPECT_FALSE(page->PushOkay->isEnabled());
            } else {
                expectPageAtRest(kShown, specials::shownForm(c.list));
            }
        }
    }
}

}  // namespace
