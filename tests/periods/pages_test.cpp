// The preferences window's period pages, driven through their controls: choosing a month and a day on
// "Änderungen", the two buttons, the pop-ups and "Okay" of "Plan korrigieren", and pictures of both pages.

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QTabWidget>

#include "periodstest.h"
#include "prefs/windowprefs.h"

namespace {

const QString kShown = QStringLiteral("202402");

QString b(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('_'), QLatin1Char(' ')); }

// Which controls of "Änderungen" can be used: the day and language pop-ups and the two buttons.
struct Armed {
    bool day, language, add, remove;
    bool operator==(const Armed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Armed& s) {
    return os << "{day " << s.day << ", language " << s.language << ", add " << s.add << ", remove " << s.remove << "}";
}

class Pages : public PeriodsTest {
protected:
    WindowPrefs* w = nullptr;

    void SetUp() override {
        PeriodsTest::SetUp();
        if (IsSkipped()) return;
        addOperator("BB");
        addOperator("CC");
        addPeriod("202401", "Y", "06E13 ");
        addPeriod(kShown, "N", "05E12I20F");
        addPeriod("202403", "N", "05E");
        addPeriod("202404", "N", b("05E12_"));
        addPeriod("202405", "N");
        addPeriod("202406", "N");
        addStoredBidding("202401", "BB", "1 /AXGW");
        buildMainWindow(kShown);
        w = a->windowPrefs();
        fill();
    }

    // The period pages as the window's filling leaves them without a preselected month, with fFIll set.
    void fill() {
        a->fFIll = true;
        for (QComboBox* p : {w->PopupXMtYear, w->PopupXDay, w->PopupXLang, w->PopupPeriodUnfix, w->PopupPeriodFix})
            p->clear();
        addRows(w->PopupXMtYear, {QStringLiteral("Jahr && Monat"), QStringLiteral("-")});
        addRows(w->PopupXDay, specials::dayRows(31));
        addRows(w->PopupXLang, {QStringLiteral("Sprachen"), QStringLiteral("-"), QStringLiteral("E"),
                                QStringLiteral("I"), QStringLiteral("F")});
        for (QComboBox* p : {w->PopupPeriodUnfix, w->PopupPeriodFix})
            addRows(p, {QStringLiteral("Periode"), QStringLiteral("-")});
        QComboBox* m = mainPopup();
        for (int i = 0; i < m->count(); ++i) {
            const QString text = m->itemText(i);
            const QString tag = m->itemData(i, Qt::UserRole).toString();
            if (text == QLatin1String("-")) continue;
            if (!specials::isPublished(tag)) w->PopupXMtYear->addItem(QStringLiteral(" ") + text, tag);
            (specials::isPublished(tag) ? w->PopupPeriodUnfix : w->PopupPeriodFix)->addItem(text, tag);
        }
        for (QComboBox* p : {w->PopupXMtYear, w->PopupXDay, w->PopupXLang, w->PopupPeriodUnfix, w->PopupPeriodFix})
            p->setCurrentIndex(0);
        w->LabelXList->setText(QStringLiteral("-"));
        w->PopupXDay->setEnabled(false);
        w->PopupXLang->setEnabled(false);
        w->PushXAdd->setEnabled(false);
        w->PushXRemove->setEnabled(false);
        w->PushOkay->setEnabled(false);
        a->fFIll = false;
    }

    void chooseMonth(const QString& month) {
        const int row = rowOf(w->PopupXMtYear, month);
        ASSERT_GT(row, 1) << month.toStdString();
        w->PopupXMtYear->setCurrentIndex(row);
    }
    void chooseDay(int day) {
        for (int i = 0; i < w->PopupXDay->count(); ++i)
            if (w->PopupXDay->itemText(i) == QString::number(day) + ".") {
                w->PopupXDay->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no row for day " << day;
    }
    // The user's choice of a row in the list of a pop-up: the list opened, the row made current, Return. A
    // user acts from the event loop, so what is waiting there runs first.
    static void pickInList(QComboBox* p, int row) {
        QCoreApplication::processEvents();
        p->showPopup();
        QAbstractItemView* list = p->view();
        list->setCurrentIndex(p->model()->index(row, p->modelColumn()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        QCoreApplication::processEvents();
    }
    // The SELECT statements the program's connection has sent so far.
    qint64 selectsSent() {
        RecordSet rs = a->zorviDB.select("SHOW SESSION STATUS LIKE 'Com_select'");
        return rs.eof() ? -1 : rs.fieldInt("Value");
    }
    Armed armed() {
        return {w->PopupXDay->isEnabled(), w->PopupXLang->isEnabled(), w->PushXAdd->isEnabled(),
                w->PushXRemove->isEnabled()};
    }
    QStringList rows(QComboBox* p) {
        QStringList out;
        for (int i = 0; i < p->count(); ++i) out << p->itemText(i);
        return out;
    }
};

TEST_F(Pages, ChoosingAMonthLoadsItsListAndItsDays) {
    // The form shows "-" in the disabled look; a month without special shows leaves the look as it is.
    chooseMonth("202405");
    EXPECT_EQ(w->LabelXList->text(), "-");
    EXPECT_FALSE(w->LabelXList->isEnabled());

    struct Case {
        QString month;
        QString label;
        int rows;
        QString last;
    } cases[] = {
        {kShown, "05E,12I,20F", 32, "29."},
        {"202403", "05E", 34, "31."},
        {"202404", b("05E,12_"), 33, "30."},
        {"202405", "-", 34, "31."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toStdString());
        // Another copy changed the list since the window was filled: choosing the month reads it anew.
        chooseMonth(c.month);
        EXPECT_EQ(w->LabelXList->text(), c.label);
        EXPECT_TRUE(w->LabelXList->isEnabled());
        EXPECT_EQ(w->PopupXDay->count(), c.rows);
        EXPECT_EQ(w->PopupXDay->itemText(c.rows - 1), c.last);
        EXPECT_EQ(rows(w->PopupXDay).mid(0, 3), (QStringList{"Tag", "-", "1."}));
        EXPECT_EQ(w->PopupXDay->itemText(17), "-");
        EXPECT_EQ(w->PopupXDay->currentIndex(), 0);
        EXPECT_EQ(armed(), (Armed{true, false, false, false}));
        EXPECT_EQ(w->returnButton(), w->PushClose);
    }
    // The training group has no behaviour: its controls stay disabled.
    for (QComboBox* p : {w->PopupYMtYear, w->PopupYDay, w->PopupYUserid}) {
        EXPECT_FALSE(p->isEnabled());
        EXPECT_EQ(p->currentIndex(), 0);
    }
    EXPECT_EQ(w->LabelYList->text(), "-");
    // The month read anew, not the tag of the filling.
    setSpecials("202405", "09F");
    chooseMonth("202403");
    chooseMonth("202405");
    EXPECT_EQ(w->LabelXList->text(), "09F");
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// Choosing the month that is already chosen reads its list again, so that what another copy stored since
// shows; choosing another month reads it once.
TEST_F(Pages, ChoosingTheChosenMonthAgainLoadsItsListAgain) {
    const int march = rowOf(w->PopupXMtYear, "202403");
    const int april = rowOf(w->PopupXMtYear, "202404");
    pickInList(w->PopupXMtYear, march);
    ASSERT_EQ(w->PopupXMtYear->currentIndex(), march);
    EXPECT_EQ(w->LabelXList->text(), "05E");
    chooseDay(9);
    EXPECT_EQ(armed(), (Armed{true, true, true, false}));

    // Another copy adds day 9: the same row chosen again shows it, and the page is back on "Tag".
    setSpecials("202403", "05E09F");
    pickInList(w->PopupXMtYear, march);
    EXPECT_EQ(w->PopupXMtYear->currentIndex(), march);
    EXPECT_EQ(w->LabelXList->text(), "05E,09F");
    EXPECT_EQ(w->PopupXDay->currentIndex(), 0);
    EXPECT_EQ(armed(), (Armed{true, false, false, false}));
    chooseDay(9);
    EXPECT_EQ(armed(), (Armed{true, false, false, true}));

    // A month set by the program's own code is read as before, and a choice right after it reads again.
    setSpecials("202404", "07I");
    chooseMonth("202404");
    EXPECT_EQ(w->LabelXList->text(), "07I");
    setSpecials("202404", "07I08E");
    pickInList(w->PopupXMtYear, april);
    EXPECT_EQ(w->LabelXList->text(), "07I,08E");

    // One read for each choice, whether the row is new or the same.
    for (int row : {march, march, april}) {
        const qint64 before = selectsSent();
        pickInList(w->PopupXMtYear, row);
        EXPECT_EQ(selectsSent() - before, 1) << row;
    }
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Pages, ChoosingADayArmsAddingOrRemovingByTheLabel) {
    chooseMonth("202404");  // 05E and 12 without a language
    struct Step {
        int day;  // 0: "Tag"
        Armed state;
    } steps[] = {
        {5, {true, false, false, true}},  {12, {true, false, false, true}}, {6, {true, true, true, false}},
        {0, {true, false, false, false}}, {20, {true, true, true, false}},  {1, {true, true, true, false}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.day);
        if (s.day == 0)
            w->PopupXDay->setCurrentIndex(0);
        else
            chooseDay(s.day);
        EXPECT_EQ(armed(), s.state);
    }
    // The language pop-up keeps its row through all of this.
    w->PopupXLang->setCurrentIndex(3);
    chooseDay(5);
    EXPECT_EQ(w->PopupXLang->currentIndex(), 3);

    // "Jahr && Monat" after a day: no month; the label and the day rows of the last month stay.
    chooseDay(7);
    w->PopupXMtYear->setCurrentIndex(0);
    EXPECT_EQ(armed(), (Armed{false, false, false, false}));
    EXPECT_EQ(w->PopupXDay->currentIndex(), 0);
    EXPECT_EQ(w->PopupXDay->count(), 33);
    EXPECT_EQ(w->LabelXList->text(), b("05E,12_"));
}

TEST_F(Pages, WhileFillingOrWithoutConnectionTheHandlersChangeNothing) {
    chooseMonth("202403");
    chooseDay(6);
    const Armed before = armed();
    a->fFIll = true;
    chooseDay(5);
    w->PopupXDay->setCurrentIndex(0);
    chooseMonth(kShown);
    EXPECT_EQ(armed(), before);
    EXPECT_EQ(w->LabelXList->text(), "05E");
    EXPECT_EQ(w->PopupXDay->count(), 34);
    a->fFIll = false;

    a->fConnect = false;
    chooseMonth("202404");
    EXPECT_EQ(w->LabelXList->text(), "05E");
    EXPECT_EQ(w->PopupXDay->count(), 34);
    EXPECT_EQ(armed(), before);
    // The buttons do nothing either.
    chooseDay(9);
    w->PushXAdd->setEnabled(true);
    w->PushXAdd->click();
    EXPECT_EQ(specialsOf("202404"), b("05E12_"));
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Pages, AMonthWithoutRecordSendsThePageToNoMonth) {
    t->exec("DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'");
    chooseMonth("202403");
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("The month März 2024 has no period record any more.")});
    EXPECT_EQ(w->PopupXMtYear->currentIndex(), 0);
    EXPECT_EQ(armed(), (Armed{false, false, false, false}));
    EXPECT_EQ(w->LabelXList->text(), "-");
}

TEST_F(Pages, TheButtonsStoreTheListAndMoveTheDefaultFlag) {
    w->PanelPrefs->setCurrentIndex(3);
    EXPECT_FALSE(w->PushSave->isEnabled());
    chooseMonth("202403");
    chooseDay(12);
    w->PopupXLang->setCurrentIndex(4);
    w->PushXAdd->click();
    EXPECT_EQ(specialsOf("202403"), "05E12F");
    EXPECT_EQ(w->LabelXList->text(), "05E,12F");
    EXPECT_EQ(mainTag("202403"), "202403N05E12F");
    EXPECT_EQ(armed(), (Armed{true, false, false, false}));
    EXPECT_EQ(w->PopupXDay->currentIndex(), 0);
    EXPECT_EQ(w->PopupXLang->currentIndex(), 0);
    EXPECT_EQ(w->PopupXMtYear->currentData(Qt::UserRole).toString().left(6), "202403");
    // "Abspeichern" holds the flag while it stays disabled on this page; leaving the page enables it.
    EXPECT_TRUE(w->hasDefaultFlag(w->PushSave));
    EXPECT_FALSE(w->hasDefaultFlag(w->PushClose));
    EXPECT_FALSE(w->PushSave->isEnabled());
    w->PanelPrefs->setCurrentIndex(2);
    EXPECT_TRUE(w->PushSave->isEnabled());
    EXPECT_EQ(w->returnButton(), w->PushSave);
    w->PanelPrefs->setCurrentIndex(3);

    chooseDay(5);
    EXPECT_EQ(armed(), (Armed{true, false, false, true}));
    w->PushXRemove->click();
    EXPECT_EQ(specialsOf("202403"), "12F");
    EXPECT_EQ(w->LabelXList->text(), "12F");
    EXPECT_EQ(armed(), (Armed{true, false, false, false}));
    EXPECT_TRUE(scripted().messages.isEmpty());
    // The main window shows February still.
    EXPECT_EQ(a->ymt, kShown);
    EXPECT_EQ(markedDays(), (QList<int>{5, 12, 20}));
}

TEST_F(Pages, ARefusedDayMovesOnlyTheDefaultFlags) {
    QString ten;
    for (int d = 1; d <= 10; ++d) ten += specials::dayText(2 * d) + "E";
    setSpecials("202405", ten);
    w->PanelPrefs->setCurrentIndex(3);
    chooseMonth("202405");
    chooseDay(25);
    w->PopupXLang->setCurrentIndex(3);
    EXPECT_EQ(w->returnButton(), w->PushClose);
    w->PushXAdd->click();
    EXPECT_EQ(scripted().messages, QStringList{"This date cannot be added anymore, sorry."});
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(specialsOf("202405"), ten);
    EXPECT_EQ(w->LabelXList->text(), specials::shownForm(ten));
    EXPECT_EQ(armed(), (Armed{true, true, true, false}));
    EXPECT_EQ(w->PopupXLang->currentIndex(), 3);
    EXPECT_TRUE(w->hasDefaultFlag(w->PushSave));
    EXPECT_FALSE(w->hasDefaultFlag(w->PushClose));
}

// Another copy published the month and added the chosen day meanwhile: "Hinzufügen" is refused, and the
// label shows the stored list. The page's month lists are read anew: the month is no longer offered for special
// shows, so none is chosen, and it is offered for unfixing.
TEST_F(Pages, ARefusedAddShowsTheStoredListAndTheMonthsAsTheyAre) {
    chooseMonth("202403");
    chooseDay(9);
    w->PopupXLang->setCurrentIndex(2);
    EXPECT_EQ(armed(), (Armed{true, true, true, false}));
    setSpecials("202403", "05E09F");
    setFlag("202403", "Y");
    w->PushXAdd->click();
    EXPECT_EQ(scripted().messages,
              QStringList{QString::fromUtf8("The month März 2024 has been published meanwhile: its special shows can "
                                            "no longer be changed. Nothing was stored.")});
    EXPECT_EQ(specialsOf("202403"), "05E09F");
    EXPECT_EQ(w->LabelXList->text(), "05E,09F");
    EXPECT_EQ(rowOf(w->PopupXMtYear, "202403"), -1);
    EXPECT_GT(rowOf(w->PopupXMtYear, "202404"), 1);
    EXPECT_EQ(w->PopupXMtYear->currentIndex(), 0);
    EXPECT_EQ(w->PopupXDay->currentIndex(), 0);
    EXPECT_EQ(armed(), (Armed{false, false, false, false}));
    EXPECT_GT(rowOf(w->PopupPeriodUnfix, "202403"), 1);
    EXPECT_EQ(rowOf(w->PopupPeriodFix, "202403"), -1);
    // A month still open is chosen as before.
    chooseMonth("202404");
    EXPECT_EQ(w->LabelXList->text(), b("05E,12_"));
}

TEST_F(Pages, ThePeriodPopUpsExcludeEachOtherAndArmOkay) {
    EXPECT_FALSE(w->PushOkay->isEnabled());
    const int unfix = rowOf(w->PopupPeriodUnfix, "202401");
    const int fix = rowOf(w->PopupPeriodFix, "202403");
    ASSERT_GT(unfix, 1);
    ASSERT_GT(fix, 1);
    w->PopupPeriodUnfix->setCurrentIndex(unfix);
    EXPECT_TRUE(w->PushOkay->isEnabled());
    w->PopupPeriodFix->setCurrentIndex(fix);
    EXPECT_EQ(w->PopupPeriodUnfix->currentIndex(), 0);
    EXPECT_TRUE(w->PushOkay->isEnabled());
    w->PopupPeriodUnfix->setCurrentIndex(unfix);
    EXPECT_EQ(w->PopupPeriodFix->currentIndex(), 0);
    w->PopupPeriodUnfix->setCurrentIndex(0);
    EXPECT_FALSE(w->PushOkay->isEnabled());
    // The pop-ups do not wait for the filling to end.
    a->fFIll = true;
    w->PopupPeriodFix->setCurrentIndex(fix);
    EXPECT_TRUE(w->PushOkay->isEnabled());
    a->fFIll = false;
}

TEST_F(Pages, OkayAsksAboutTheChosenRowAndNoSendsNothing) {
    w->PanelPrefs->setCurrentIndex(4);
    w->PopupPeriodFix->setCurrentIndex(rowOf(w->PopupPeriodFix, "202403"));
    EXPECT_TRUE(w->hasDefaultFlag(w->PushOkay));
    scripted().answers.push_back(false);
    w->PushOkay->click();
    EXPECT_EQ(scripted().questions, QStringList{QString::fromUtf8("Willst du wirklich den Zorvi Monat  März  2024 "
                                                                  "blockieren?")});
    EXPECT_EQ(flagOf("202403"), "N");
    EXPECT_TRUE(w->PushOkay->isEnabled());
    EXPECT_FALSE(w->hasDefaultFlag(w->PushOkay));
    EXPECT_TRUE(w->hasDefaultFlag(w->PushSave));
    EXPECT_FALSE(w->hasDefaultFlag(w->PushClose));
    EXPECT_EQ(w->PopupPeriodFix->currentData(Qt::UserRole).toString().left(6), "202403");

    // Yes on the published month: reopened, the window unchanged again.
    w->PopupPeriodUnfix->setCurrentIndex(rowOf(w->PopupPeriodUnfix, "202401"));
    EXPECT_EQ(w->PopupPeriodFix->currentIndex(), 0);
    scripted().answers.push_back(true);
    w->PushOkay->click();
    EXPECT_EQ(scripted().questions.last(), "Willst du wirklich den Zorvi Monat  Januar  2024 wieder frei geben?");
    EXPECT_EQ(flagOf("202401"), "N");
    EXPECT_EQ(storedBidding("202401", "BB"), "  / X W");
    EXPECT_EQ(rows(w->PopupPeriodUnfix), (QStringList{"Periode", "-"}));
    EXPECT_FALSE(w->PushOkay->isEnabled());
    EXPECT_FALSE(w->PushSave->isEnabled());
    EXPECT_EQ(w->returnButton(), w->PushClose);
    EXPECT_EQ(mainTag("202401"), "202401N06E13 ");
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Pages, TheWindowAsItsOwnFillingLeavesIt) {
    // A fresh window, filled by its opening alone: the month of the main window is preselected.
    delete a->prefsWin_.data();
    w = a->windowPrefs();
    ASSERT_EQ(w->PopupXMtYear->currentData(Qt::UserRole).toString().left(6), kShown);
    EXPECT_EQ(w->LabelXList->text(), "05E,12I,20F");
    EXPECT_EQ(w->PopupXDay->count(), 32);
    chooseDay(14);
    EXPECT_EQ(armed(), (Armed{true, true, true, false}));
    w->PopupXLang->setCurrentIndex(2);
    w->PushXAdd->click();
    EXPECT_EQ(specialsOf(kShown), "05E12I14E20F");
    EXPECT_EQ(w->LabelXList->text(), "05E,12I,14E,20F");
    EXPECT_EQ(markedDays(), (QList<int>{5, 12, 14, 20}));

    w->PopupPeriodFix->setCurrentIndex(rowOf(w->PopupPeriodFix, "202404"));
    EXPECT_TRUE(w->PushOkay->isEnabled());
    scripted().answers.push_back(true);
    w->PushOkay->click();
    EXPECT_EQ(flagOf("202404"), "Y");
    EXPECT_EQ(rowOf(w->PopupPeriodFix, "202404"), -1);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST_F(Pages, Pictures) {
    const QString folder = qEnvironmentVariable("ZORVIX_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_SHOTS not set";
    QDir().mkpath(folder);
    w->PanelPrefs->setCurrentIndex(3);
    chooseMonth(kShown);
    chooseDay(14);
    w->PopupXLang->setCurrentIndex(2);
    w->grab().save(folder + "/periods-aenderungen.png");
    w->PanelPrefs->setCurrentIndex(4);
    w->PopupPeriodUnfix->setCurrentIndex(rowOf(w->PopupPeriodUnfix, "202401"));
    w->grab().save(folder + "/periods-optimierung.png");
}

}  // namespace
