// Adding and removing special shows against the test server, on a page of stand-in controls: the list
// stored, the label, the page at rest, the main window's copy and grid, the limit, and the changes that
// another copy of the program made meanwhile.

#include "periodstest.h"

namespace {

const QString kA = QStringLiteral("202402");  // shown in the main window
const QString kB = QStringLiteral("202403");  // edited on the page

QString b(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('_'), QLatin1Char(' ')); }

class Specials : public PeriodsTest {
protected:
    void SetUp() override {
        PeriodsTest::SetUp();
        if (IsSkipped()) return;
        addOperator("BB");
        addOperator("CC");
        addPeriod("202401", "Y", "06E13 ");
        addPeriod(kA, "N", "05E14 17F");
        addPeriod(kB, "N");
        buildMainWindow(kA);
        makePage();
    }
};

TEST_F(Specials, TheTableOfChanges) {
    struct Case {
        QString stored;  // before; the label shows it
        bool add;
        int day;
        int language;  // row of the language pop-up: 0 none, 2 "E", 3 "I", 4 "F"
        QString after;
        QString shown;
    } cases[] = {
        {"", true, 5, 2, "05E", "05E"},
        {"05E", true, 3, 0, b("03_05E"), b("03_,05E")},
        {b("05E12_20F"), true, 12, 4, "05E12F20F", "05E,12F,20F"},
        {b("05E12_20F"), true, 31, 3, b("05E12_20F31I"), b("05E,12_,20F,31I")},
        {b("05E12_20F"), false, 12, 0, "05E20F", "05E,20F"},
        {"05E", false, 5, 0, "", ""},
        {"05E20F", false, 12, 0, "05E20F", "05E,20F"},
        {"05I", true, 5, 2, "05E", "05E"},
        {"05e07X", true, 9, 2, "05e09E", "05e,09E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.add ? "add " : "remove ") + std::to_string(c.day) + " to " + c.stored.toStdString());
        setSpecials(kB, c.stored);
        chooseSpecials(kB, specials::labelText(c.stored), c.day, c.language);
        c.add ? a->App50Add(page->controls()) : a->App51Remove(page->controls());
        EXPECT_EQ(specialsOf(kB), c.after);
        expectPageAtRest(kB, c.shown);
        EXPECT_EQ(mainTag(kB), kB + "N" + c.after);
    }
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(scripted().beeps, 0);
}

TEST_F(Specials, TheTenthDateIsSaidAndAnEleventhRefused) {
    QString nine;
    for (int d = 1; d <= 9; ++d) nine += specials::dayText(2 * d) + "E";
    setSpecials(kB, nine);
    chooseSpecials(kB, specials::shownForm(nine), 25, 4);
    a->App50Add(page->controls());
    EXPECT_EQ(scripted().messages, QStringList{"This is the 10th addional date added, and the maximum! "});
    EXPECT_EQ(specialsOf(kB), nine + "25F");
    EXPECT_EQ(page->LabelXList->text(), specials::shownForm(nine + "25F"));
    EXPECT_EQ(scripted().beeps, 0);

    // Ten groups: refused; the day and language stay chosen and "Hinzufügen" stays enabled.
    scripted().messages.clear();
    chooseSpecials(kB, specials::shownForm(nine + "25F"), 27, 2);
    const QString label = page->LabelXList->text();
    a->App50Add(page->controls());
    EXPECT_EQ(scripted().messages, QStringList{"This date cannot be added anymore, sorry."});
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(specialsOf(kB), nine + "25F");
    EXPECT_EQ(page->LabelXList->text(), label);
    EXPECT_EQ(specials::dayOfRow(page->PopupXDay->currentText()), 27);
    EXPECT_EQ(page->PopupXLang->currentIndex(), 2);
    EXPECT_TRUE(page->PushXAdd->isEnabled());
    EXPECT_EQ(mainTag(kB), kB + "N" + nine + "25F");

    // Nine groups and a listed day: the tenth is said, and the list keeps nine groups.
    scripted().messages.clear();
    setSpecials(kB, nine);
    chooseSpecials(kB, specials::shownForm(nine), 4, 4);
    a->App50Add(page->controls());
    EXPECT_EQ(scripted().messages, QStringList{"This is the 10th addional date added, and the maximum! "});
    EXPECT_EQ(specials::storedGroups(specialsOf(kB)).size(), 9);
    EXPECT_TRUE(specialsOf(kB).contains("04F"));
}

TEST_F(Specials, AnotherMonthThanTheShownOneChangesOnlyItsOwnRow) {
    const QString tagA = mainTag(kA);
    const QList<int> marksA = markedDays();
    EXPECT_EQ(marksA, (QList<int>{5, 14, 17}));
    chooseSpecials(kB, "-", 8, 2);
    a->App50Add(page->controls());
    EXPECT_EQ(mainTag(kB), kB + "N08E");
    EXPECT_EQ(mainTag(kA), tagA);
    EXPECT_EQ(markedDays(), marksA);
    EXPECT_EQ(a->ymt, kA);
    EXPECT_EQ(mainPopup()->currentData(Qt::UserRole).toString().left(6), kA);

    // The shown month: its grid marks the new day at once.
    chooseSpecials(kA, "05E,14 ,17F", 14);
    a->App51Remove(page->controls());
    EXPECT_EQ(specialsOf(kA), "05E17F");
    EXPECT_EQ(mainTag(kA), kA + "N05E17F");
    EXPECT_EQ(markedDays(), (QList<int>{5, 17}));
    EXPECT_EQ(a->ymt, kA);
}

TEST_F(Specials, TheStoredListIsChangedNotTheOneTheLabelShowed) {
    // The label shows 05E; another copy has added day 12 since.
    setSpecials(kB, "05E");
    chooseSpecials(kB, "05E", 20, 3);
    setSpecials(kB, "05E12F");
    a->App50Add(page->controls());
    EXPECT_EQ(specialsOf(kB), "05E12F20I");
    expectPageAtRest(kB, "05E,12F,20I");
    EXPECT_EQ(mainTag(kB), kB + "N05E12F20I");

    // Removing likewise keeps what the other copy added.
    chooseSpecials(kB, "05E,12F,20I", 5);
    setSpecials(kB, "05E12F20I28 ");
    a->App51Remove(page->controls());
    EXPECT_EQ(specialsOf(kB), b("12F20I28_"));
    EXPECT_EQ(page->LabelXList->text(), b("12F,20I,28_"));

    // The limit is counted on the stored list: nine shown, ten stored.
    QString ten;
    for (int d = 1; d <= 10; ++d) ten += specials::dayText(d) + "E";
    chooseSpecials(kB, specials::shownForm(ten.left(27)), 30, 2);
    setSpecials(kB, ten);
    a->App50Add(page->controls());
    EXPECT_EQ(scripted().messages, QStringList{"This date cannot be added anymore, sorry."});
    EXPECT_EQ(specialsOf(kB), ten);
}

// A change refused because another copy published the month, deleted it or filled its list meanwhile
// writes nothing. The label then shows the list as it is stored now, not the one it showed, and the page is
// armed by it; the day and the language stay chosen. A month published or deleted meanwhile also reads the
// main window and the pages' month lists anew: a published month leaves "Änderungen", which then has no month
// chosen, and is listed for unfixing; a deleted one of the next months is there again, made anew by the main
// window. The message names the month as the pop-up does.
TEST_F(Specials, ARefusedChangeWritesNothingAndShowsTheStoredList) {
    QString ten;  // odd days: day 9 is among them, day 5 too
    for (int d = 1; d <= 10; ++d) ten += specials::dayText(2 * d - 1) + "E";
    const QString published = QString::fromUtf8(
        "The month März 2024 has been published meanwhile: its special shows can no longer be changed. Nothing was "
        "stored.");
    const QString deleted = QString::fromUtf8("The month März 2024 has no period record any more. Nothing was stored.");
    struct Case {
        const char* what;
        bool add;
        std::function<void()> meanwhile;
        QString message;
        QString stored;  // as the other copy left it, or as the main window made it anew
        QString label;
        bool removeArmed;  // the chosen day is listed in the stored list
        bool listed;       // the month is still open: listed on "Änderungen" and chosen
    } cases[] = {
        {"published, adding", true, [&] { setSpecials(kB, "05E12F"), setFlag(kB, "Y"); }, published, "05E12F",
         "05E,12F", false, false},
        {"published, removing", false, [&] { setSpecials(kB, "05E12F"), setFlag(kB, "Y"); }, published, "05E12F",
         "05E,12F", true, false},
        {"deleted, adding", true, [&] { t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'"); },
         deleted, "", "-", false, true},
        {"deleted, removing", false, [&] { t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'"); },
         deleted, "", "-", false, true},
        {"filled", true, [&] { setSpecials(kB, ten); }, "This date cannot be added anymore, sorry.", ten,
         specials::shownForm(ten), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted().messages.clear();
        t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'");
        addPeriod(kB, "N", "05E");
        buildMainWindow(kA);
        makePage();
        const int day = c.add ? 9 : 5;
        chooseSpecials(kB, "05E", day, 2);
        c.meanwhile();
        const QString others =
            "SELECT GROUP_CONCAT(ZorviYearMonth, ZorviPublished, ZorviSpecials ORDER BY "
            "ZorviYearMonth) AS v FROM ZorviPeriodTable WHERE ZorviYearMonth <> '202403'";
        const QString before = t->scalar(others);
        c.add ? a->App50Add(page->controls()) : a->App51Remove(page->controls());
        EXPECT_EQ(scripted().messages, QStringList{c.message});
        EXPECT_EQ(t->scalar(others), before);
        EXPECT_EQ(t->scalar("SELECT IFNULL(MAX(ZorviSpecials), '') AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = "
                            "'202403'"),
                  c.stored);
        EXPECT_EQ(page->LabelXList->text(), c.label);
        EXPECT_EQ(mainTag(kB), c.message == deleted || c.message == published ? kB + (c.listed ? "N" : "Y") + c.stored
                                                                              : kB + "N05E");
        EXPECT_EQ(rowOf(page->PopupPeriodUnfix, kB) > 0, !c.listed);
        if (c.listed) {
            EXPECT_EQ(page->PopupXMtYear->currentData(Qt::UserRole).toString().left(6), kB);
            EXPECT_EQ(specials::dayOfRow(page->PopupXDay->currentText()), day);
            EXPECT_EQ(page->PopupXLang->currentIndex(), 2);
            EXPECT_EQ(page->PushXRemove->isEnabled(), c.removeArmed);
            EXPECT_EQ(page->PushXAdd->isEnabled(), !c.removeArmed);
            EXPECT_EQ(page->PopupXLang->isEnabled(), !c.removeArmed);
        } else {
            EXPECT_EQ(rowOf(page->PopupXMtYear, kB), -1);
            EXPECT_EQ(page->PopupXMtYear->currentIndex(), 0);
            EXPECT_EQ(page->PopupXDay->currentIndex(), 0);
            EXPECT_FALSE(page->PopupXDay->isEnabled());
            EXPECT_FALSE(page->PopupXLang->isEnabled());
            EXPECT_FALSE(page->PushXAdd->isEnabled());
            EXPECT_FALSE(page->PushXRemove->isEnabled());
        }
    }
}

TEST_F(Specials, NothingHappensWithoutAMonthADayOrTheConnection) {
    setSpecials(kB, "05E");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"heading month row", [&] { page->PopupXMtYear->setCurrentIndex(0); }},
        {"heading day row", [&] { page->PopupXDay->setCurrentIndex(0); }},
        {"no connection", [&] { a->fConnect = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool adding : {true, false}) {
            chooseSpecials(kB, "05E", adding ? 9 : 5, 2);
            c.arrange();
            adding ? a->App50Add(page->controls()) : a->App51Remove(page->controls());
            a->fConnect = true;
            EXPECT_EQ(specialsOf(kB), "05E");
            EXPECT_EQ(page->LabelXList->text(), "05E");
            EXPECT_EQ(mainTag(kB), kB + "N");
        }
    }
    // Without the preferences window the operations find no page.
    a->App50Add();
    a->App51Remove();
    EXPECT_EQ(specialsOf(kB), "05E");
    EXPECT_TRUE(scripted().messages.isEmpty());
    // Nothing was written: no day-0 group, and the list as the other copy stored it.
    EXPECT_EQ(t->scalar("SELECT COUNT(*) AS v FROM ZorviPeriodTable WHERE ZorviSpecials LIKE '00%'"), "0");
}

TEST_F(Specials, APlanComputedForTheOldListIsDropped) {
    a->planYmt = kB;
    chooseSpecials(kB, "-", 8, 2);
    a->App50Add(page->controls());
    EXPECT_TRUE(a->planYmt.isEmpty());

    // A plan of the shown month goes too once the change rebuilds the grid: the rebuild clears the marks it
    // stood for, and "Save" publishes only what the grid shows.
    a->planYmt = kA;
    chooseSpecials(kB, "08E", 8);
    a->App51Remove(page->controls());
    EXPECT_TRUE(a->planYmt.isEmpty());
}

TEST_F(Specials, AFailedUpdateRollsBackAndEndsTheProgram) {
    setSpecials(kB, "05E");
    t->exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON ZorviPeriodTable FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by trigger'");
    struct Case {
        bool add;
        int day;
        QString what;
    } cases[] = {
        {true, 9, "Error adding specials updating in Zorvi Period table.\n1644 / refused by trigger!\n\n"},
        {false, 5, "Error removing specials updating in Zorvi Period table.\n1644 / refused by trigger!\n\n"},
    };
    for (const Case& c : cases) {
        chooseSpecials(kB, "05E", c.day, 2);
        EXPECT_THROW(c.add ? a->App50Add(page->controls()) : a->App51Remove(page->controls()), FatalExit);
        ASSERT_FALSE(scripted().messages.isEmpty());
        EXPECT_TRUE(scripted().messages.last().startsWith(c.what)) << scripted().messages.last().toStdString();
        EXPECT_EQ(specialsOf(kB), "05E");
    }
    // The connection is usable again: no transaction was left open.
    t->exec("DROP TRIGGER refuse");
    chooseSpecials(kB, "05E", 9, 2);
    a->App50Add(page->controls());
    EXPECT_EQ(specialsOf(kB), "05E09E");
}

TEST_F(Specials, AnotherCopyHoldingTheRecordGivesThePlainMessageAndAPressLaterStores) {
    setSpecials(kB, "05E");
    ASSERT_TRUE(a->zorviDB.execute("SET SESSION innodb_lock_wait_timeout = 1"));
    // The other copy reads the record with a lock and keeps its transaction open past the lock wait.
    t->exec("START TRANSACTION");
    t->exec("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403' FOR UPDATE");
    chooseSpecials(kB, "05E", 9, 2);
    EXPECT_NO_THROW(a->App50Add(page->controls()));
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    t->exec("ROLLBACK");
    EXPECT_EQ(specialsOf(kB), "05E");
    scripted().messages.clear();

    // The choice is still there: pressed again, the day is added.
    a->App50Add(page->controls());
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(specialsOf(kB).left(3), "05E");
    EXPECT_TRUE(specialsOf(kB).contains("09"));
}

// Groups of days February does not have, stored by another program: they do not count toward the ten, and
// adding a day drops them.
TEST_F(Specials, GroupsOfDaysTheMonthDoesNotHaveGoWhenADayIsAdded) {
    QString ten;
    for (int d = 1; d <= 8; ++d) ten += specials::dayText(3 * d) + "E";
    ten += "30F31I";
    setSpecials(kA, ten);
    chooseSpecials(kA, specials::shownForm(ten), 2, 4);
    a->App50Add(page->controls());
    EXPECT_TRUE(scripted().messages.isEmpty());  // eight shows before: the new day is the ninth
    EXPECT_EQ(specialsOf(kA), "02F03E06E09E12E15E18E21E24E");
    expectPageAtRest(kA, "02F,03E,06E,09E,12E,15E,18E,21E,24E");
}

}  // namespace
