/*
 * Gives each swap test a fixture that sets the App's flags, user, user row and four placement
 * values in SetUp and restores them in TearDown, so every test starts from the same App state.
 * SetUp also points the App's biddingGrid hook at the fixture's own table. t stays null until
 * connect succeeds, so the add and read-back helpers need connect (or CONNECT_OR_SKIP) first. The
 * static helpers read pop-ups, pick rows, send keys and decode the mails recorded by the scripted
 * seams.
 */
#pragma once
// Shared set-up of the swap tests: a throw-away database with the planning tables and the App connected
// to it, the user "CC", and a small table standing in for the main window's grid (its row 1 holds the
// user's name, which signs the mails).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "core/app.h"
#include "core/errors.h"
#include "maildecode.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"
#include "swaps/windowswitching.h"

class SwapTest : public ::testing::Test {
protected:
    // One App shared by all tests, which is why TearDown has to undo every field SetUp or a test
    // changes.
    App* a = app();
    // Reset last in TearDown, after the App's own database has been closed.
    std::unique_ptr<TestDatabase> t;
    // Only cell (1,0) is filled, matching userrow 1 below.
    QTableWidget grid{4, 32};

    void SetUp() override {
        // Runs first, so the assignments after it are the values the tests see.
        a->App02Definitions();
        a->fConnect = false;
        a->fConf = false;
        a->userid = QStringLiteral("CC");
        a->userrow = 1;
        a->wst = a->wsl = a->wsh = a->wsw = 0;
        grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("Carla Conti Rossi")));
        // The lambda captures this, so TearDown clears the hook before the fixture and its grid go
        // away.
        a->biddingGrid = [this] { return static_cast<QWidget*>(&grid); };
    }

    void TearDown() override {
        // Closed before the hook and database are cleared, while the window can still reach them.
        closeWindow();
        a->biddingGrid = nullptr;
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        a->fConnect = false;
        a->fConf = false;
        a->userid.clear();
        a->userrow = 0;
        a->wst = a->wsl = a->wsh = a->wsw = 0;
        t.reset();
    }

    bool connect() {
        // connectApp returns null on failure, which makes connect return false.
        t = TestDatabase::connectApp();
        return t != nullptr;
    }

    void closeWindow() {
        if (WindowSwitching* w = a->existingWindowSwitching()) w->close();
        // Closing only schedules deletion; flushing deferred deletes is what makes
        // existingWindowSwitching return null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- Rows of the four tables, written by the other connection ----
    void addOperator(const QString& id, const QString& name, const QString& email = QString()) {
        // Name and mail pass through setSQLout, as the App stores text; the last argument is
        // passed unchanged.
        t->insertOperator(id, a->setSQLout(name), a->setSQLout(email), QStringLiteral("S0A1W5I1E1L1"));
    }
    void addPeriod(const QString& month, const QString& flag = QStringLiteral("Y")) {
        t->insertPeriod(month, flag);
    }
    void addBidding(const QString& month, const QString& id, const QString& bidding) {
        t->insertBidding(month, id, a->setSQLout(bidding));
    }
    void addRequest(const QString& from, const QString& to, const QString& month, const QString& day1,
                    const QString& day2 = QString()) {
        // day2 defaults to empty for requests that name a single day.
        t->insertRequest(from, to, month, day1, day2);
    }
    // The stored requests as "month from to day1 day2", sorted.
    QStringList requests() {
        RecordSet rs = t->db().select(QStringLiteral("SELECT * FROM ZorviSwitchingTable"));
        QStringList list;
        // One string per row; an empty day2 still leaves a trailing space, e.g. month, from, to,
        // day1 and then an empty field.
        for (; !rs.eof(); rs.next())
            list << QStringList{rs.field("ZorviYearMonth"), rs.field("ZorviID1"), rs.field("ZorviID2"),
                                rs.field("ZorviDay1"), rs.field("ZorviDay2")}
                        .join(' ');
        // Sorted so comparisons do not depend on the order the select returns rows in.
        list.sort();
        return list;
    }
    QString bidding(const QString& month, const QString& id) {
        RecordSet rs =
            t->db().select(QStringLiteral("SELECT ZorviBidding FROM ZorviScheduleTable WHERE ZorviYearMonth = ") +
                           t->db().quote(month) + QStringLiteral(" AND ZorviID = ") + t->db().quote(id));
        return rs.eof() ? QStringLiteral("<none>") : a->setSQLin(rs.field(QStringLiteral("ZorviBidding")));
    }

    // ---- The window ----
    WindowSwitching* w() { return a->existingWindowSwitching(); }
    static QStringList texts(const QComboBox* p) {
        QStringList list;
        for (int i = 0; i < p->count(); ++i) list << p->itemText(i);
        return list;
    }
    static QStringList tags(const QComboBox* p) {
        QStringList list;
        // The tag is the row's UserRole data read as a string.
        for (int i = 0; i < p->count(); ++i) list << p->itemData(i, Qt::UserRole).toString();
        return list;
    }
    // A user's choice of a row by its text.
    static void pick(QComboBox* p, const QString& text) {
        const int row = p->findText(text);
        // A missing text fails the test and returns from pick, so the selection is left unchanged.
        ASSERT_GE(row, 0) << text.toStdString();
        p->setCurrentIndex(row);
    }
    static void key(QWidget* target, int code, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Only a key press is sent, with no release.
        QKeyEvent press(QEvent::KeyPress, code, mods);
        QCoreApplication::sendEvent(target, &press);
    }
    // The mails opened so far, decoded.
    static QList<DecodedMail> mails() {
        QList<DecodedMail> list;
        // Decoded in the order the URLs were opened.
        for (const QUrl& url : scripted().openedUrls) list << decodeMail(url);
        return list;
    }
};

// do/while(0) makes the macro a single statement; a failed connect stops the test and prints the
// App database's error message.
#define CONNECT_OR_SKIP()                                                  \
    do {                                                                   \
        REQUIRE_TEST_DB();                                                 \
        ASSERT_TRUE(connect()) << a->zorviDB.errorMessage().toStdString(); \
    } while (0)
