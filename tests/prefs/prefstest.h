#pragma once
// Shared set-up of the preferences window's tests: the App's state as a fresh start leaves it, optionally
// connected to a throw-away database with the planning tables and a main window built from it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "core/app.h"
#include "core/errors.h"
#include "prefs/windowprefs.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"

class PrefsTest : public ::testing::Test {
protected:
    App* a = app();
    std::unique_ptr<TestDatabase> t;

    void SetUp() override {
        a->resetState();
        a->App02Definitions();
        a->PrefsDefaults();
        a->userid = QStringLiteral("CC");
        a->pUpgrade = true;
        scripted().clock = QDateTime(QDate(2024, 2, 14), QTime(10, 0));
    }

    void TearDown() override {
        delete a->prefsWin_.data();
        delete a->mainWin_.data();
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        t.reset();
        a->resetState();
        a->App02Definitions();
    }

    // A database with the planning tables, and the App connected to it.
    bool connect() {
        t = TestDatabase::connectApp();
        return t != nullptr;
    }

    void addOperator(const QString& id, const QString& name, const QString& settings = QStringLiteral("S0A1W5I1E1L1"),
                     const QString& email = QStringLiteral("x@example.org")) {
        t->insertOperator(id, a->setSQLout(name), a->setSQLout(email), settings);
    }
    void addPeriod(const QString& month, const QString& flag, const QString& specials = QString()) {
        t->insertPeriod(month, flag, specials);
    }
    QString stored(const QString& id, const QString& column) {
        return t->scalar(
            QStringLiteral("SELECT %1 AS v FROM ZorviOperatorTable WHERE ZorviID = %2").arg(column, t->db().quote(id)));
    }
    int count(const QString& sql) { return t->scalar(QStringLiteral("SELECT COUNT(*) AS v FROM ") + sql).toInt(); }

    // Loads the operators into the per-operator arrays as the start-up does, then builds the main window.
    void startUp() {
        if (a->fConnect) {
            a->rso = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"));
            qint64 n = 0;
            for (; !a->rso.eof() && n < 20; a->rso.next()) {
                a->data = a->setSQLin(a->rso.field(QStringLiteral("ZorviData")));
                ++n;
                if (a->data.size() == 12) a->convertDataTab(n);
            }
        } else {
            a->usernr = 1;
            a->data = a->datadef;
            a->convertDataTab(1);
        }
        a->App21Popup();
        a->App22Listbox();
    }

    WindowPrefs* w() { return a->windowPrefs(); }
};

#define CONNECT_OR_SKIP()                                                  \
    do {                                                                   \
        REQUIRE_TEST_DB();                                                 \
        ASSERT_TRUE(connect()) << a->zorviDB.errorMessage().toStdString(); \
    } while (0)
