#pragma once
// Shared set-up of the grid's window tests: a throw-away database with the planning tables, the App
// connected to it, a fixed clock, and a fresh main window for each test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "core/app.h"
#include "core/errors.h"
#include "grid/windowmain.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"

class GridTest : public ::testing::Test {
protected:
    App* a = app();
    std::unique_ptr<TestDatabase> t;

    void SetUp() override {
        a->App02Definitions();
        a->fConnect = false;
        a->fFIll = false;
        a->fSolution = false;
        a->fPlanner = false;
        a->pDebug = false;
        a->pYearMt.clear();
        a->userid = QStringLiteral("CC");
        a->wOpt = false;
        a->wmt = 300;
        a->wml = 100;
        scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));
    }

    void TearDown() override {
        delete a->mainWin_.data();
        a->wMain = false;
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        a->fConnect = false;
        t.reset();
    }

    // A database with the planning tables, and the App connected to it.
    bool connect() {
        t = TestDatabase::connectApp();
        return t != nullptr;
    }

    void setToday(int y, int m, int d) { scripted().clock = QDateTime(QDate(y, m, d), QTime(10, 0)); }

    void addOperator(const QString& id, const QString& name, const QString& settings = QStringLiteral("S0A1W5I1E1L1")) {
        t->insertOperator(id, a->setSQLout(name), QString(), settings);
    }
    void addPeriod(const QString& month, const QString& flag, const QString& specials = QString()) {
        t->insertPeriod(month, flag, specials);
    }
    void addBidding(const QString& month, const QString& id, const QString& bidding) {
        t->insertBidding(month, id, a->setSQLout(bidding));
    }
    QString storedBidding(const QString& month, const QString& id) {
        return t->scalar(QStringLiteral("SELECT ZorviBidding AS v FROM ZorviScheduleTable WHERE ZorviYearMonth = %1 "
                                        "AND ZorviID = %2")
                             .arg(t->db().quote(month), t->db().quote(id)));
    }
    int count(const QString& sql) { return t->scalar(QStringLiteral("SELECT COUNT(*) AS v FROM ") + sql).toInt(); }

    WindowMain* w() { return a->windowMain(); }
    BiddingGrid* grid() { return w()->ListBidding; }

    // Builds the pop-up and loads the selected month, as the main-window build does.
    void build() {
        a->App21Popup();
        a->App22Listbox();
    }
    // Selects the pop-up row of a month, as the user would.
    void choose(const QString& month) {
        QComboBox* p = w()->PopupMtYear;
        for (int i = 0; i < p->count(); ++i)
            if (p->itemData(i, Qt::UserRole).toString().startsWith(month)) {
                p->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no row for " << month.toStdString();
    }

    // A key typed while the grid has the focus.
    void key(int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QApplication::sendEvent(grid(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, mods, text);
        QApplication::sendEvent(grid(), &release);
    }
    QString ownRow() {
        QString s;
        for (int d = 1; d <= a->daynbrs; ++d) s += grid()->cell(static_cast<int>(a->userrow), d);
        return s;
    }
};

#define CONNECT_OR_SKIP()                                                  \
    do {                                                                   \
        REQUIRE_TEST_DB();                                                 \
        ASSERT_TRUE(connect()) << a->zorviDB.errorMessage().toStdString(); \
    } while (0)
