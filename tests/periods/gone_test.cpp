// A month whose period record another copy removes (an import replacing the data) while this copy's change
// waits for the record's lock: the change writes nothing, says that the month is gone, and the main window and
// both pages list the months anew.

#include <atomic>
#include <thread>

#include "periodstest.h"

namespace {

const QString kOpen = QStringLiteral("202312");       // open, not one of the months the main window makes anew
const QString kPublished = QStringLiteral("202401");  // published, with plan marks in a row

class GoneMonth : public PeriodsTest {
protected:
    void SetUp() override {
        PeriodsTest::SetUp();
        if (IsSkipped()) return;
        addOperator("BB");
        addOperator("CC");
        // This copy waits for the other copy's locks as long as the watcher needs to see the wait.
        ASSERT_TRUE(a->zorviDB.connect(t->watchedSettings())) << a->zorviDB.errorMessage().toStdString();
    }
};

TEST_F(GoneMonth, AChangeThatFindsTheMonthGoneUnderItsLockWritesNothingAndListsTheMonthsAnew) {
    const QString gone =
        QString::fromUtf8("The month Dezember 2023 has no period record any more. Nothing was stored.");
    const struct {
        const char* what;
        QString month;
        std::function<void()> change;
        QString message;
    } cases[] = {
        {"adding a special show", kOpen,
         [&] {
             chooseSpecials(kOpen, "05E", 9, 2);
             a->App50Add(page->controls());
         },
         gone},
        {"removing a special show", kOpen,
         [&] {
             chooseSpecials(kOpen, "05E", 5);
             a->App51Remove(page->controls());
         },
         gone},
        {"fixing", kOpen,
         [&] {
             page->PopupPeriodFix->setCurrentIndex(rowOf(page->PopupPeriodFix, kOpen));
             page->PushOkay->setEnabled(true);
             scripted().answers.push_back(true);
             a->App53Fix(page->controls());
         },
         QString::fromUtf8("Der Zorvi Monat Dezember 2023 existiert nicht mehr. Es wurde nichts geändert.")},
        {"unfixing", kPublished,
         [&] {
             page->PopupPeriodUnfix->setCurrentIndex(rowOf(page->PopupPeriodUnfix, kPublished));
             page->PushOkay->setEnabled(true);
             scripted().answers.push_back(true);
             a->App52Unfix(page->controls());
         },
         QString::fromUtf8("Der Zorvi Monat Januar 2024 existiert nicht mehr. Es wurde nichts geändert.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t->exec("DELETE FROM ZorviPeriodTable");
        t->exec("DELETE FROM ZorviScheduleTable");
        addPeriod(kOpen, "N", "05E");
        addPeriod(kPublished, "Y", "06E");
        addPeriod("202402", "N");
        addStoredBidding(kOpen, "BB", "1  W");
        addStoredBidding(kPublished, "BB", "1A X");
        buildMainWindow("202402");
        makePage();
        scripted().messages.clear();

        // The other copy's import has removed the month in its transaction, not yet committed; it commits once
        // this copy waits for the record.
        Database& other = t->db();
        ASSERT_TRUE(other.execute("START TRANSACTION"));
        ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = ") + q(c.month)));
        const QString self = TestDatabase::connectionId(a->zorviDB);
        std::atomic<bool> sawTheWait{false};
        std::thread otherCopy([&] {
            sawTheWait = TestDatabase::waitsForALock(self);
            other.execute("COMMIT");
        });
        c.change();
        otherCopy.join();
        EXPECT_TRUE(sawTheWait);

        EXPECT_EQ(scripted().messages, QStringList{c.message});
        EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = " + q(c.month)), "0");
        EXPECT_EQ(storedBidding(kOpen, "BB"), "1  W");
        EXPECT_EQ(storedBidding(kPublished, "BB"), "1A X");
        // The main window, both pop-ups of "Plan korrigieren" and "Änderungen" list the months as they are now.
        EXPECT_EQ(mainTag(c.month), "<none>");
        EXPECT_EQ(rowOf(page->PopupPeriodFix, c.month), -1);
        EXPECT_EQ(rowOf(page->PopupPeriodUnfix, c.month), -1);
        EXPECT_EQ(rowOf(page->PopupXMtYear, c.month), -1);
        EXPECT_EQ(page->PopupXMtYear->currentIndex(), 0);
        EXPECT_EQ(page->PopupPeriodFix->currentIndex(), 0);
        EXPECT_EQ(page->PopupPeriodUnfix->currentIndex(), 0);
        EXPECT_FALSE(page->PushOkay->isEnabled());
        EXPECT_FALSE(page->PushXAdd->isEnabled());
        EXPECT_FALSE(page->PushXRemove->isEnabled());
        // The other months stay listed.
        EXPECT_GT(rowOf(page->PopupPeriodFix, "202402"), 1);
    }
}

}  // namespace
