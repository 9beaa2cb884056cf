#pragma once
// Shared set-up of the period tests: a throw-away database with the planning tables, the App connected
// to it with a fixed clock, the main window built from it, and a page of stand-in controls laid out like
// the preferences window's period pages, for the operations to read and set.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "core/app.h"
#include "core/errors.h"
#include "core/windownames.h"
#include "periods/periodcontrols.h"
#include "periods/specialsrules.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"

class PeriodsTest : public ::testing::Test {
protected:
    App* a = app();
    std::unique_ptr<TestDatabase> t;

    void SetUp() override {
        // GTEST_SKIP leaves only this SetUp, so a derived SetUp must check IsSkipped before it
        // uses t or the connection.
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        // Clears what an earlier test left in the shared App before its definitions are set up
        // again.
        a->resetState();
        a->App02Definitions();
        a->userid = QStringLiteral("CC");
        a->wmt = 300;
        a->wml = 100;
        // A moment inside 202402, the month the tests show in the main window.
        scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));
        t = std::make_unique<TestDatabase>();
        t->createPlanningTables();
        a->config = t->config();
        // On failure the connection's error is printed and fConnect is never set.
        ASSERT_TRUE(a->zorviDB.connect(t->settings())) << a->zorviDB.errorMessage().toStdString();
        // Set only after a successful connect; tests clear it to check that the handlers then
        // change nothing.
        a->fConnect = true;
    }

    void TearDown() override {
        page.reset();
        delete a->prefsWin_.data();
        delete a->mainWin_.data();
        // Objects queued with deleteLater are destroyed now, because no event loop runs between
        // tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closed only when open, since the connect in SetUp may have failed.
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        t.reset();
        a->resetState();
        a->App02Definitions();
    }

    // ---- The database, as another copy of the program sees it ----
    void addOperator(const QString& id, const QString& settings = QStringLiteral("S0A1W5I1E1L1")) {
        t->insertOperator(id, QStringLiteral("Operator ") + id, QString(), settings);
    }
    void addPeriod(const QString& month, const QString& flag, const QString& specials = QString()) {
        t->insertPeriod(month, flag, specials);
    }
    // A bidding string stored as given (already in its stored form).
    void addStoredBidding(const QString& month, const QString& id, const QString& stored) {
        t->insertBidding(month, id, stored);
    }
    void setSpecials(const QString& month, const QString& list) {
        // Both values go through q, so they reach the SQL as quoted literals.
        t->exec(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviSpecials = %1 WHERE ZorviYearMonth = %2")
                    .arg(q(list), q(month)));
    }
    void setFlag(const QString& month, const QString& flag) {
        t->exec(QStringLiteral("UPDATE ZorviPeriodTable SET ZorviPublished = %1 WHERE ZorviYearMonth = %2")
                    .arg(q(flag), q(month)));
    }
    QString specialsOf(const QString& month) {
        return t->scalar(QStringLiteral("SELECT ZorviSpecials AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                         q(month));
    }
    QString flagOf(const QString& month) {
        return t->scalar(QStringLiteral("SELECT ZorviPublished AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                         q(month));
    }
    QString storedBidding(const QString& month, const QString& id) {
        return t->scalar(QStringLiteral("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviYearMonth = %1 "
                                        "AND ZorviID = %2")
                             .arg(q(month), q(id)));
    }
    // Quoting is done by the test database's own connection.
    QString q(const QString& v) { return t->db().quote(v); }

    // ---- The main window ----
    QComboBox* mainPopup() { return a->mainWin_->findChild<QComboBox*>(windownames::monthPopup()); }
    QTableWidget* mainGrid() { return a->mainWin_->findChild<QTableWidget*>(windownames::biddingGrid()); }
    void buildMainWindow(const QString& shownMonth) {
        // The month must be set before windowMain; the assertion then checks that the main window
        // really shows it.
        a->pYearMt = shownMonth;
        a->windowMain();
        a->App21Popup();
        a->App22Listbox();
        ASSERT_EQ(a->ymt, shownMonth);
    }
    QString mainTag(const QString& month) {
        QComboBox* p = mainPopup();
        for (int i = 0; i < p->count(); ++i)
            if (p->itemData(i, Qt::UserRole).toString().startsWith(month))
                return p->itemData(i, Qt::UserRole).toString();
        return QStringLiteral("<none>");
    }
    // The special-show days the grid marks ("s" or "!" in the day-tag row).
    QList<int> markedDays() {
        QList<int> days;
        QTableWidget* g = mainGrid();
        // Row 0, columns 1 to 31, carry the day tags; a cell without an item counts as unmarked.
        for (int d = 1; d <= 31; ++d) {
            const QTableWidgetItem* i = g->item(0, d);
            const QString tag = i ? i->data(Qt::UserRole).toString() : QString();
            if (tag == QLatin1String("s") || tag == QLatin1String("!")) days << d;
        }
        return days;
    }

    // ---- A stand-in page, filled as the preferences window fills its period pages ----
    struct Page {
        // Declared first, so the window exists before the child controls below are created with it
        // as parent; members are initialised in declaration order.
        QWidget window;
        QComboBox* PopupXMtYear = new QComboBox(&window);
        QComboBox* PopupXDay = new QComboBox(&window);
        QComboBox* PopupXLang = new QComboBox(&window);
        QLabel* LabelXList = new QLabel(QStringLiteral("-"), &window);
        QPushButton* PushXAdd = new QPushButton(&window);
        QPushButton* PushXRemove = new QPushButton(&window);
        QComboBox* PopupPeriodUnfix = new QComboBox(&window);
        QComboBox* PopupPeriodFix = new QComboBox(&window);
        QPushButton* PushOkay = new QPushButton(&window);
        QPushButton* PushSave = new QPushButton(&window);
        QPushButton* PushClose = new QPushButton(&window);

        // Copies only the pointers, so the Page must outlive any use of the returned
        // PeriodControls.
        PeriodControls controls() {
            PeriodControls c;
            c.window = &window;
            c.PopupXMtYear = PopupXMtYear;
            c.PopupXDay = PopupXDay;
            c.PopupXLang = PopupXLang;
            c.LabelXList = LabelXList;
            c.PushXAdd = PushXAdd;
            c.PushXRemove = PushXRemove;
            c.PopupPeriodUnfix = PopupPeriodUnfix;
            c.PopupPeriodFix = PopupPeriodFix;
            c.PushOkay = PushOkay;
            c.PushSave = PushSave;
            c.PushClose = PushClose;
            return c;
        }
    };
    std::unique_ptr<Page> page;

    static void addRows(QComboBox* p, const QStringList& rows) {
        for (const QString& r : rows) {
            if (r == QLatin1String("-")) {
                // A "-" row becomes a separator whose text is "-", so tests and the fill loop can
                // recognise it by its text.
                p->insertSeparator(p->count());
                p->setItemText(p->count() - 1, r);
            } else {
                p->addItem(r);
            }
        }
    }
    // The page from the main window's month pop-up, as the window's filling makes it.
    void makePage() {
        // Replaces any earlier page, so a test can rebuild it once for each case.
        page = std::make_unique<Page>();
        Page& p = *page;
        addRows(p.PopupXMtYear, {QStringLiteral("Jahr && Monat"), QStringLiteral("-")});
        addRows(p.PopupXLang, {QStringLiteral("Sprachen"), QStringLiteral("-"), QStringLiteral("E"),
                               QStringLiteral("I"), QStringLiteral("F")});
        for (QComboBox* c : {p.PopupPeriodUnfix, p.PopupPeriodFix})
            addRows(c, {QStringLiteral("Periode"), QStringLiteral("-")});
        // Rows 0 and 1 of each pop-up are header and separator, so months start at row 2;
        // unpublished months get a leading space on "Änderungen" and go to the fixing pop-up,
        // published ones to the unfixing pop-up.
        QComboBox* m = mainPopup();
        for (int i = 0; i < m->count(); ++i) {
            const QString text = m->itemText(i);
            const QString tag = m->itemData(i, Qt::UserRole).toString();
            if (text == QLatin1String("-")) continue;
            if (!specials::isPublished(tag)) p.PopupXMtYear->addItem(QStringLiteral(" ") + text, tag);
            (specials::isPublished(tag) ? p.PopupPeriodUnfix : p.PopupPeriodFix)->addItem(text, tag);
        }
        p.PushXAdd->setEnabled(false);
        p.PushXRemove->setEnabled(false);
        p.PushOkay->setEnabled(false);
        // Both Okay and Close start as default buttons.
        p.PushOkay->setDefault(true);
        p.PushClose->setDefault(true);
    }
    // Matches the month against the start of the row's tag; header and separator rows carry no tag
    // and so never match a month; -1 when no row does.
    static int rowOf(QComboBox* p, const QString& month) {
        for (int i = 0; i < p->count(); ++i)
            if (p->itemData(i, Qt::UserRole).toString().startsWith(month)) return i;
        return -1;
    }
    // Chooses a month on "Änderungen" with its list in the label, then a day and a language.
    void chooseSpecials(const QString& month, const QString& shown, int day, int language = 0) {
        Page& p = *page;
        const int row = rowOf(p.PopupXMtYear, month);
        // A failed assertion returns from this helper only, and the test goes on.
        ASSERT_GT(row, 0) << month.toStdString();
        p.PopupXMtYear->setCurrentIndex(row);
        p.LabelXList->setText(shown);
        p.PopupXDay->clear();
        addRows(p.PopupXDay, specials::dayRows(specials::daysOfMonth(month)));
        // Day rows are "Tag", "-", days 1 to 15, "-", then days from 16: day 9 is row 10, day 25
        // is row 27 (25 + 2); the assertion checks this mapping.
        p.PopupXDay->setCurrentIndex(day <= 15 ? day + 1 : day + 2);
        ASSERT_EQ(specials::dayOfRow(p.PopupXDay->currentText()), day);
        p.PopupXLang->setEnabled(true);
        p.PopupXLang->setCurrentIndex(language);
        // Exactly one button is enabled: Add when the day is missing from the shown list, Remove
        // when it is present.
        const bool listed = specials::dayListed(shown, day);
        p.PushXAdd->setEnabled(!listed);
        p.PushXRemove->setEnabled(listed);
    }
    // The page after a successful add or remove: the month still chosen, its list shown, and day,
    // language and buttons back at rest.
    void expectPageAtRest(const QString& month, const QString& shown) {
        Page& p = *page;
        // The first six characters of the tag are the month.
        EXPECT_EQ(p.PopupXMtYear->currentData(Qt::UserRole).toString().left(6), month);
        EXPECT_EQ(p.LabelXList->text(), shown);
        EXPECT_EQ(p.PopupXDay->currentIndex(), 0);
        EXPECT_EQ(p.PopupXLang->currentIndex(), 0);
        EXPECT_FALSE(p.PopupXLang->isEnabled());
        EXPECT_FALSE(p.PushXAdd->isEnabled());
        EXPECT_FALSE(p.PushXRemove->isEnabled());
    }
};
