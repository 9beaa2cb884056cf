// The grid and the planner window together: "Run" only for an open month, and a test fill that drops the plan.

#include <QLabel>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <functional>
#include <map>
#include <optional>

#include "gridtest.h"
#include "planning/planner.h"
#include "planning/windowoptimizer.h"
#include "prefs/windowprefs.h"

namespace {

class PlannedGrid : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        a->pDebug = true;  // no success box after a run
        a->fPlanner = true;
    }
    void TearDown() override {
        if (WindowOptimizer* o = a->existingWindowOptimizer()) delete o;
        a->wOpt = false;
        a->planYmt.clear();
        GridTest::TearDown();
    }

    // Three operators, CC the user; February 2024 open with a special show on the 6th, which nobody can take,
    // March published.
    const QString bidding = QString(5, QLatin1Char(' ')) + QStringLiteral("X") + QString(23, QLatin1Char(' '));
    void month() {
        addOperator("AA", "Anna");
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        for (const char* id : {"AA", "BB", "CC"}) addBidding("202402", id, bidding);
        addPeriod("202402", "N", QStringLiteral("06 "));
        addPeriod("202403", "Y");
        build();
    }
    // Lets the pending window-system events and paints run: a number of passes of the event loop, each of which
    // takes in what the one before left (a busy machine may let 100 ms pass during the first), and 100 ms for the
    // timers of deferred updates. An event loop of its own would not do: once a test has quit the application
    // (closing the main window does), a new loop ends at once.
    static void settle() {
        QElapsedTimer clock;
        clock.start();
        for (int pass = 0; pass < 20 || clock.elapsed() < 100; ++pass) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
    }
    // The grid as the screen holds it: the window's stored picture, not one drawn anew for the asking (a grab
    // would paint with the state of the moment).
    QImage shownGrid() {
        WindowMain* main = w();
        const QImage window = main->screen()->grabWindow(main->winId()).toImage();
        return window.copy(QRect(grid()->mapTo(main, QPoint(0, 0)), grid()->size()));
    }
    // The grid as a load leaves it on the screen: at once (the load redraws the window before it returns),
    // and once the paints it left pending have run.
    std::pair<QImage, QImage> shownAfter(const std::function<void()>& load) {
        load();
        const QImage atOnce = shownGrid();
        settle();
        return {atOnce, shownGrid()};
    }
    // February with wishes that a plan grants: important days ("W") and days "if necessary" ("/"); CC's row as given.
    const QString wishes = QStringLiteral("WW/") + QString(26, QLatin1Char(' '));
    void wishingMonth(const QString& own) {
        addOperator("AA", "Anna");
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addBidding("202402", "AA", wishes);
        addBidding("202402", "BB", QStringLiteral("/WW") + QString(26, QLatin1Char(' ')));
        addBidding("202402", "CC", own);
        addPeriod("202402", "N", QStringLiteral("06 "));
        build();
    }
    // Bea's February in wishingMonth.
    const QString beasWishes = QStringLiteral("/WW") + QString(26, QLatin1Char(' '));
    // The same draws for every run that follows, until the next call.
    static void sameDraws() {
        scripted().randoms.clear();
        for (int i = 0; i < 500; ++i) scripted().randoms.push_back(i * 7 % 11);
    }
    // The windows closed and the database dropped, for the next case of a table.
    void closeMonth() {
        delete a->existingWindowOptimizer();
        delete a->mainWin_.data();
        a->wMain = false;
        a->zorviDB.close();
        t.reset();
    }
    // A row as saving would store it: an empty day cell counts as a blank.
    QString row(int r) {
        QString s;
        for (int d = 1; d <= a->daynbrs; ++d)
            s += grid()->cell(r, d).isEmpty() ? QStringLiteral(" ") : grid()->cell(r, d);
        return s;
    }
};

TEST_F(PlannedGrid, RunIsOfferedOnlyWhileTheShownMonthIsOpen) {
    CONNECT_OR_SKIP();
    month();
    WindowOptimizer* o = a->windowOptimizer();
    EXPECT_TRUE(o->PushRun->isEnabled());

    // Another copy publishes the month; this one's save finds out and loads the published month.
    t->exec("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'");
    grid()->setCell(5, 3, QStringLiteral("X"));
    a->App30Save();
    EXPECT_FALSE(a->fBidding);
    ASSERT_EQ(a->existingWindowOptimizer(), o);
    EXPECT_FALSE(o->PushRun->isEnabled());
    EXPECT_FALSE(o->PushSave->isEnabled());
    delete o;

    // Opened on a published month, it offers no run either.
    choose("202403");
    EXPECT_FALSE(a->windowOptimizer()->PushRun->isEnabled());
}

TEST_F(PlannedGrid, ATestFillOnAPlannedGridDropsThePlan) {
    CONNECT_OR_SKIP();
    month();
    const QString tagOfThe6th = grid()->cellTag(0, 6).toString();
    a->windowOptimizer()->PushRun->click();
    ASSERT_TRUE(a->fSolution);
    ASSERT_TRUE(a->existingWindowOptimizer()->PushSave->isEnabled());
    ASSERT_EQ(a->planYmt, QStringLiteral("202402"));
    ASSERT_EQ(grid()->cellTag(0, 6).toString(), QStringLiteral("?"));  // the special show left short of staff
    ASSERT_NE(row(1), bidding);                                        // marks in the grid

    const struct {
        const char* fill;
        std::function<void()> run;
    } fills[] = {
        {"blank row", [this] { a->_MenuEditFree_Action(); }},
        {"random row", [this] { a->_MenuEditRandom_Action(); }},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        f.run();
        EXPECT_FALSE(a->fSolution);
        EXPECT_TRUE(a->planYmt.isEmpty());
        // The planner window is looked up anew: what the fill did to it is what a user finds.
        WindowOptimizer* o = a->existingWindowOptimizer();
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->PushSave->isEnabled());
        EXPECT_TRUE(o->PushRun->isEnabled());  // a new plan of the filled grid can be made
        EXPECT_TRUE(w()->PushSave->isEnabled());
        // No plan mark is left in the other rows, and the special show is tagged as the month has it.
        EXPECT_EQ(row(1), bidding);
        EXPECT_EQ(row(3), bidding);
        EXPECT_EQ(grid()->cellTag(0, 6).toString(), tagOfThe6th);
    }
    // Publishing is refused: there is nothing to publish.
    a->App41Store();
    EXPECT_EQ(scripted().messages.last(), QStringLiteral("There is no plan to publish. Run the planner first."));
    EXPECT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "N");
}

// The planner window follows the main window: a month chosen there is named here, and the plan and the trace
// of the month before are dropped; "Run" is offered only for an open month.
TEST_F(PlannedGrid, ThePlannerWindowFollowsTheMonthChosenInTheMainWindow) {
    CONNECT_OR_SKIP();
    month();
    addPeriod("202404", "N");
    build();
    WindowOptimizer* o = a->windowOptimizer();
    o->PushRun->click();
    ASSERT_TRUE(o->PushSave->isEnabled());
    ASSERT_FALSE(o->TextProg->toPlainText().isEmpty());

    struct Step {
        const char* month;
        bool run;  // "Run" offered
    };
    for (const Step& s : {Step{"202403", false}, Step{"202404", true}, Step{"202402", true}}) {
        SCOPED_TRACE(s.month);
        choose(s.month);
        ASSERT_EQ(a->existingWindowOptimizer(), o);
        EXPECT_TRUE(a->wOpt);
        EXPECT_EQ(o->month(), QString::fromLatin1(s.month));
        EXPECT_EQ(o->LabelOpt->text(), QStringLiteral("Start to find the best schedule of month %1:").arg(s.month));
        EXPECT_EQ(o->PushRun->isEnabled(), s.run);
        EXPECT_FALSE(o->PushSave->isEnabled());
        EXPECT_TRUE(o->TextProg->toPlainText().isEmpty());
        EXPECT_TRUE(a->planYmt.isEmpty());
        EXPECT_FALSE(a->fSolution);
    }
    // A run there plans the month named.
    o->PushRun->click();
    EXPECT_EQ(a->planYmt, QStringLiteral("202402"));
    EXPECT_TRUE(o->PushSave->isEnabled());
}

// After a publish the main window shows the month that the pop-up's rule selects, which need not be the one
// published: the planner window names it, and never offers to publish a month it did not plan.
TEST_F(PlannedGrid, AfterAPublishThePlannerWindowNamesTheMonthNowShown) {
    struct Case {
        const char* published;
        const char* shownAfter;  // today's month wins over the remembered one when both are listed
        bool run;
        bool traceKept;
    } cases[] = {
        {"202402", "202402", false, true},  // today's month published: it stays shown, closed
        {"202404", "202402", true, false},  // a later month published: today's open month is shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        CONNECT_OR_SKIP();
        month();
        addPeriod("202404", "N");
        build();
        choose(c.published);
        WindowOptimizer* o = a->windowOptimizer();
        o->PushRun->click();
        ASSERT_EQ(a->planYmt, QString::fromLatin1(c.published));
        const QString trace = o->TextProg->toPlainText();
        scripted().answers.push_back(true);
        o->PushSave->click();
        ASSERT_EQ(t->scalar(QStringLiteral("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = "
                                           "'%1'")
                                .arg(c.published)),
                  "Y");

        ASSERT_EQ(a->existingWindowOptimizer(), o);
        EXPECT_EQ(a->ymt, QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(o->month(), a->ymt);
        EXPECT_EQ(o->LabelOpt->text(), QStringLiteral("Start to find the best schedule of month %1:").arg(a->ymt));
        EXPECT_EQ(o->PushRun->isEnabled(), c.run);
        EXPECT_FALSE(o->PushSave->isEnabled());
        EXPECT_EQ(o->TextProg->toPlainText(), c.traceKept ? trace : QString());
        EXPECT_TRUE(scripted().messages.isEmpty());
        if (!qEnvironmentVariableIsEmpty("ZORVIX_SHOT_DIR"))
            o->grab().save(qEnvironmentVariable("ZORVIX_SHOT_DIR") +
                           QStringLiteral("/planner-after-publishing-%1.png").arg(c.published));
        delete o;
        delete a->mainWin_.data();
        t.reset();
    }
}

// A publish compares the wishes stored when the grid was built with those stored now: what runs and the grid's
// display did to the cells counts for nothing. Input of the own row not stored is stored or given up before a
// run, so that the plan is computed on stored wishes.
TEST_F(PlannedGrid, APlanIsPublishedOnTheStoredWishesItWasComputedFrom) {
    REQUIRE_TEST_DB();
    const QString kAsked = QStringLiteral(
        "Deine Eingaben für den Februar 2024 sind noch nicht abgespeichert.\nWillst du sie sichern oder verwerfen?");
    struct Case {
        const char* name;
        QString ownStored;                 // CC's February
        std::optional<SaveAnswer> answer;  // X typed on the 1st before the run, and this answer at "Run"
        int runs;
        bool typedStored;
    };
    const Case cases[] = {
        {"two runs", wishes, std::nullopt, 2, false},
        {"an own row stored in lower case and with a dot", QStringLiteral("x w.") + QString(25, QLatin1Char(' ')),
         std::nullopt, 1, false},
        {"typed, Sichern at the run", wishes, SaveAnswer::Save, 1, true},
        {"typed, Verwerfen at the run", wishes, SaveAnswer::Discard, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect());
        wishingMonth(c.ownStored);
        scripted().questions.clear();
        scripted().messages.clear();
        WindowOptimizer* o = a->windowOptimizer();
        if (c.answer) {
            key(Qt::Key_X, QStringLiteral("x"));
            scripted().saveAnswers.push_back(*c.answer);
        }
        for (int i = 0; i < c.runs; ++i) o->PushRun->click();
        ASSERT_EQ(a->planYmt, "202402");
        EXPECT_EQ(scripted().questions, c.answer ? QStringList{kAsked} : QStringList{});
        scripted().answers.push_back(true);
        o->PushSave->click();

        EXPECT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "Y");
        EXPECT_TRUE(scripted().messages.filter("Since the plan was computed").isEmpty())
            << scripted().messages.join("\n").toStdString();
        // The 1st: an "X" stored is never planned; else a wish or a mark.
        EXPECT_EQ(storedBidding("202402", "CC").startsWith("X"), c.typedStored);
        delete o;
        delete a->mainWin_.data();
        a->wMain = false;
        a->zorviDB.close();
        t.reset();
    }
}

// A second run plans on the same wishes as the first: the days that the first run marked get their stored wishes
// back before the grid is copied, instead of counting as free.
TEST_F(PlannedGrid, ASecondRunPlansOnTheWishesTheFirstRunMarked) {
    CONNECT_OR_SKIP();
    wishingMonth(wishes);
    WindowOptimizer* o = a->windowOptimizer();
    o->PushRun->click();
    ASSERT_TRUE(a->fSolution);
    // The days whose wish the first run covered with a mark.
    QList<QPair<int, int>> covered;
    const QStringList stored = {wishes, QStringLiteral("/WW") + QString(26, QLatin1Char(' ')), wishes};
    for (int k = 1; k <= 3; ++k)
        for (int d = 1; d <= 3; ++d)
            if (planner::isPlanMark(grid()->cell(2 * k - 1, d)) && stored[k - 1].at(d - 1) != QLatin1Char(' '))
                covered << qMakePair(k, d);
    ASSERT_FALSE(covered.isEmpty()) << "the first run marks a wished day";
    o->PushRun->click();
    for (const auto& [k, d] : covered)
        EXPECT_EQ(a->tab[k][d], QString(stored[k - 1].at(d - 1))) << "operator " << k << ", day " << d;
}

// A test fill after a run blanks the own row only: the cells of the other rows that the plan marked get their wishes as
// read back with the plan's day tags. Stored, run again and published, the month holds the plan that a run on a
// freshly loaded grid of the same stored wishes gives with the same draws, and the "W" days nobody was given keep
// their "W".
TEST_F(PlannedGrid, ATestFillAfterARunGivesTheOtherRowsTheirWishesBack) {
    REQUIRE_TEST_DB();
    const QString blank(29, QLatin1Char(' '));
    std::map<QString, QString> published[2];  // by ID: after a test fill, on a fresh load
    for (const bool testFill : {true, false}) {
        SCOPED_TRACE(testFill ? "run, test fill, save, run" : "a run on a fresh load");
        ASSERT_TRUE(connect());
        // The fresh load finds the own row as the test fill and the save leave it.
        wishingMonth(testFill ? wishes : blank);
        WindowOptimizer* o = a->windowOptimizer();
        if (testFill) {
            sameDraws();
            o->PushRun->click();
            ASSERT_TRUE(a->fSolution);
            const bool wishMarked = planner::isPlanMark(grid()->cell(1, 1)) || planner::isPlanMark(grid()->cell(1, 2)) ||
                                    planner::isPlanMark(grid()->cell(3, 2)) || planner::isPlanMark(grid()->cell(3, 3));
            ASSERT_TRUE(wishMarked) << "the run marks a stored \"W\" of Anna or Bea";
            a->_MenuEditFree_Action();
            EXPECT_EQ(row(1), wishes);
            EXPECT_EQ(row(3), beasWishes);
            EXPECT_EQ(row(5), blank);
            w()->PushSave->click();
            ASSERT_EQ(a->setSQLin(storedBidding("202402", "CC")), blank);
        }
        sameDraws();
        o->PushRun->click();
        ASSERT_EQ(a->planYmt, QStringLiteral("202402"));
        scripted().answers.push_back(true);
        o->PushSave->click();
        ASSERT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "Y");
        for (const char* id : {"AA", "BB", "CC"}) published[testFill][id] = a->setSQLin(storedBidding("202402", id));
        // Anna's and Bea's days without a job hold their wishes.
        const QString stored[] = {wishes, beasWishes};
        for (int k = 0; k < 2; ++k)
            for (int d = 1; d <= 29; ++d) {
                const QChar c = published[testFill][k == 0 ? "AA" : "BB"].at(d - 1);
                if (!planner::isPlanMark(QString(c))) {
                    EXPECT_EQ(c, stored[k].at(d - 1)) << "operator " << k << ", day " << d;
                }
            }
        closeMonth();
    }
    for (const char* id : {"AA", "BB", "CC"})
        EXPECT_EQ(published[true][id].toStdString(), published[false][id].toStdString()) << id;
}

// "Sichern" with a plan shown stores the own row's wishes, never its marks: the day typed after the run as typed, each
// planned day with the wish read beneath its mark, and the "A" ("nur abends") that the run cleared as "A". The button
// leaves the plan shown and publishable; the answer
// "Sichern" to the question of a second run stores the row and runs, that of a publish stores the row, and the
// publish, finding the row changed since the run, is refused.
TEST_F(PlannedGrid, SichernWithAPlanShownStoresTheWishesBeneathItsMarks) {
    REQUIRE_TEST_DB();
    const QString saved = QString::fromUtf8("Dein Februar 2024 wurde abgespeichert.\nMögen dann alle GPs gut laufen...");
    const QString refused = QStringLiteral(
        "Since the plan was computed, these changed: Chris.\nNothing was published: run the planner again on the wishes "
        "as they are stored now.");
    struct Case {
        const char* name;
        std::function<void(WindowOptimizer*)> act;
        QStringList messages;
        bool planKept;  // the plan shown stays as it was (else: a new run, or the month loaded again)
    };
    const Case cases[] = {
        {"the button Sichern", [this](WindowOptimizer*) { w()->PushSave->click(); }, {saved}, true},
        {"Sichern at a second run",
         [](WindowOptimizer* o) {
             scripted().saveAnswers.push_back(SaveAnswer::Save);
             o->PushRun->click();
         },
         {saved}, false},
        {"Sichern at a publish",
         [](WindowOptimizer* o) {
             scripted().answers.push_back(true);
             scripted().saveAnswers.push_back(SaveAnswer::Save);
             o->PushSave->click();
         },
         {saved, refused}, false},
    };
    QString own = wishes;
    own[19] = QLatin1Char('A');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect());
        wishingMonth(own);
        WindowOptimizer* o = a->windowOptimizer();
        o->PushRun->click();
        ASSERT_TRUE(a->fSolution);
        // An "X" typed on the first day of Chris's that the plan left free and that holds no wish.
        int free = 4;
        while (free <= 29 && (planner::isPlanMark(grid()->cell(5, free)) || own.at(free - 1) != QLatin1Char(' ')))
            ++free;
        ASSERT_LE(free, 29);
        int jobs = 0;
        for (int d = 1; d <= 29; ++d) jobs += planner::isPlanMark(grid()->cell(5, d));
        ASSERT_GT(jobs, 0) << "Chris has a job";
        grid()->openEditor(5, free);
        key(Qt::Key_X, QStringLiteral("x"));
        const QString shown[] = {row(1), row(3), row(5)};
        scripted().messages.clear();

        c.act(o);
        QString expected = own;
        expected[free - 1] = QLatin1Char('X');
        // Read by another connection.
        EXPECT_EQ(a->setSQLin(storedBidding("202402", "CC")).toStdString(), expected.toStdString());
        EXPECT_EQ(scripted().messages.join("\n").toStdString(), c.messages.join("\n").toStdString());
        EXPECT_FALSE(a->ownRowUnsaved());
        EXPECT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "N");
        if (c.planKept) {
            EXPECT_TRUE(a->fSolution);
            EXPECT_EQ(a->planYmt, QStringLiteral("202402"));
            EXPECT_TRUE(o->PushSave->isEnabled());
            EXPECT_EQ(row(1), shown[0]);
            EXPECT_EQ(row(3), shown[1]);
            EXPECT_EQ(row(5), shown[2]);
        } else {
            // The run after the save planned on the row as stored; a refused publish loaded it.
            EXPECT_EQ(grid()->cell(5, free), QStringLiteral("X"));
        }
        closeMonth();
    }
}

// After two runs another copy stores a wish of Anna's: the refusal names her alone (not Bea, whose wished days
// the runs marked and cleared in the grid), and the grid shows the wish.
TEST_F(PlannedGrid, ARefusalNamesOnlyTheOperatorsWhoseStoredWishesChanged) {
    CONNECT_OR_SKIP();
    wishingMonth(wishes);
    WindowOptimizer* o = a->windowOptimizer();
    o->PushRun->click();
    o->PushRun->click();
    t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = 'X' WHERE ZorviID = 'AA'");
    scripted().answers.push_back(true);
    o->PushSave->click();
    EXPECT_EQ(scripted().messages,
              QStringList{"Since the plan was computed, these changed: Anna.\nNothing was published: run the planner "
                          "again on the wishes as they are stored now."});
    EXPECT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"), "N");
    EXPECT_EQ(grid()->cell(1, 1), "X");
    EXPECT_FALSE(a->fSolution);
}

// Another copy published the month since the run: the publish is refused, and the grid shows the month published.
TEST_F(PlannedGrid, APublishRefusedBecauseTheMonthWasPublishedMeanwhileShowsItPublished) {
    CONNECT_OR_SKIP();
    month();
    WindowOptimizer* o = a->windowOptimizer();
    o->PushRun->click();
    ASSERT_EQ(a->planYmt, "202402");
    key(Qt::Key_X, QStringLiteral("x"));
    t->exec("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'");
    scripted().answers.push_back(true);
    scripted().saveAnswers.push_back(SaveAnswer::Discard);
    o->PushSave->click();
    EXPECT_EQ(scripted().messages, QStringList{"The month Februar 2024 is published already."});
    EXPECT_EQ(scripted().questions.size(), 2);  // the publish, then the typed "X"
    EXPECT_EQ(a->ymt, "202402");
    EXPECT_FALSE(a->fBidding);
    EXPECT_FALSE(a->fSolution);
    EXPECT_TRUE(w()->PushSwitch->isEnabled());
    EXPECT_FALSE(w()->PushPlanner->isEnabled());
    EXPECT_FALSE(a->ownRowUnsaved());
    EXPECT_EQ(row(5), bidding) << "the grid shows the rows as stored";
    EXPECT_FALSE(o->PushRun->isEnabled());
    EXPECT_FALSE(o->PushSave->isEnabled());
}

TEST_F(PlannedGrid, ARebuiltGridLooksLikeAFreshlyLoadedMonth) {
    CONNECT_OR_SKIP();
    const struct {
        const char* rebuild;
        std::function<void()> run;
    } cases[] = {
        {"publishing the plan",
         [this] {
             scripted().answers.push_back(true);
             a->existingWindowOptimizer()->PushSave->click();
         }},
        {"unfixing a month",
         [this] {
             QComboBox* months = a->windowPrefs()->PopupPeriodUnfix;
             months->setCurrentIndex(months->findData(QStringLiteral("202403Y"), Qt::UserRole, Qt::MatchStartsWith));
             ASSERT_GT(months->currentIndex(), 0);
             scripted().answers.push_back(true);
             a->App52Unfix();
             ASSERT_EQ(t->scalar("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'"),
                       "N");
         }},
        {"saving the preferences", [this] { a->windowPrefs()->PushSave_Action(); }},
        {"loading the month again", [this] { a->App22Listbox(); }},
    };
    const QString folder = qEnvironmentVariable("ZORVIX_GRID_SHOTS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rebuild);
        // Each case on a database of its own: publishing and unfixing change the months.
        a->zorviDB.close();
        t.reset();
        t = TestDatabase::connectApp();
        ASSERT_TRUE(t);
        delete a->mainWin_.data();
        a->wMain = false;
        month();
        a->windowOptimizer()->PushRun->click();
        ASSERT_TRUE(a->fSolution);
        settle();  // the plan is on the screen before the user goes on
        const auto [rebuiltAtOnce, rebuilt] = shownAfter(c.run);
        EXPECT_FALSE(a->fSolution);
        const QString month = a->ymt;
        delete a->existingWindowPrefs();
        delete a->existingWindowOptimizer();
        delete a->mainWin_.data();
        a->wMain = false;
        // A new window is drawn once it is shown on the screen, after the load: its settled picture is the
        // fresh month's look.
        const QImage fresh = shownAfter([&] {
                                 build();
                                 if (a->ymt != month) choose(month);
                             }).second;
        EXPECT_TRUE(rebuiltAtOnce == fresh) << "as drawn by the load, month " << month.toStdString();
        EXPECT_TRUE(rebuilt == fresh) << "month " << month.toStdString();
        if (!folder.isEmpty() && (rebuilt != fresh || rebuiltAtOnce != fresh)) {
            const QString n = QString::number(&c - cases);
            rebuiltAtOnce.save(folder + "/rebuilt-at-once-" + n + ".png");
            rebuilt.save(folder + "/rebuilt-" + n + ".png");
            fresh.save(folder + "/fresh-" + n + ".png");
        }
    }
}

}  // namespace
