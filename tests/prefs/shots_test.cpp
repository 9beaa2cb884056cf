// Pictures of the preferences window for a person to look at: written only when ZORVIX_PREFS_SHOTS names a
// folder.

#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include "prefstest.h"

namespace {

using PrefsShots = PrefsTest;

// Empty when the variable is unset, and each test then skips before it touches the connection.
QString shotsFolder() { return qEnvironmentVariable("ZORVIX_PREFS_SHOTS"); }

TEST_F(PrefsShots, EveryPage) {
    const QString folder = shotsFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_PREFS_SHOTS not set";
    CONNECT_OR_SKIP();
    // mkpath also creates any missing parent folders and leaves an existing folder as it is.
    QDir().mkpath(folder);
    addOperator("AB", "Anna Berger", "S4A2W1I2E5L3", "anna.berger@example.org");
    addOperator("CC", "Chris Carter", "S0A3W5I1E2L5", "chris@example.org");
    addOperator("DD", "Dana Dorn", "S2A1W5I1E1L1", "dana@example.org");
    addOperator("EE", QString::fromUtf8("Emil Ernst-Müller"), "S1A1W5I1E1L0", "emil@example.org");
    addPeriod("202401", "Y", "06E13 ");
    addPeriod("202402", "N", "05E14 17F");
    addPeriod("202403", "N");
    a->pYearMt = QStringLiteral("202402");
    startUp();
    // The names follow the five tabs of PanelPrefs in order, so index 3 is saved as
    // page3-aenderungen.png.
    const char* names[] = {"generell", "operators", "bidding", "aenderungen", "optimierung"};
    for (int p = 0; p < 5; ++p) {
        w()->PanelPrefs->setCurrentIndex(p);
        w()->grab().save(folder + "/page" + QString::number(p) + "-" + names[p] + ".png");
    }
}

TEST_F(PrefsShots, TheOperatorListsModes) {
    const QString folder = shotsFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_PREFS_SHOTS not set";
    CONNECT_OR_SKIP();
    QDir().mkpath(folder);
    addOperator("AB", "Anna Berger", "S4A2W1I2E5L3", "anna.berger@example.org");
    addOperator("CC", "Chris Carter", "S0A3W5I1E2L5", "chris@example.org");
    addOperator("DD", "Dana Dorn", "S2A1W5I1E1L1", "dana@example.org");
    // Page 1 is the operators page, so the list is shown without a page switch.
    a->pPanel = 1;
    startUp();
    WindowPrefs* win = w();
    OpsList* l = win->ListOps;
    win->grab().save(folder + "/operators-browse.png");
    // Column 1 is the Name column of the list.
    win->ListOps_CellClick(2, 1);
    win->grab().save(folder + "/operators-selected.png");
    win->PushEdit_Action();
    // end(false) puts the cursor after the text without marking it, so the insert appends to the
    // name instead of replacing it.
    l->editCell()->end(false);
    l->editCell()->insert(QStringLiteral("-Berg"));
    win->grab().save(folder + "/operators-edit.png");
    // Abort drops the edit, so New starts from the browse state.
    win->PushAbort_Action();
    win->PushNew_Action();
    l->editCell()->insert(QStringLiteral("XY"));
    // The new row is the last one, and the key goes to its ID cell in column 0.
    win->ListOps_CellKeyDown(l->rowCount() - 1, 0, a->tb);
    l->editCell()->insert(QStringLiteral("Xaver Yves"));
    win->grab().save(folder + "/operators-new.png");
    // The status menu as it opens over the status cell.
    win->PushAbort_Action();
    // Column 3 is the Status column.
    win->ListOps_CellClick(0, 3);
    // A zero-delay timer fires at the next pass of an event loop. If the opened menu runs its own
    // loop, the timer fires there, and closing the menu lets the blocked call return.
    QTimer::singleShot(0, [folder] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->grab().save(folder + "/operators-status-menu.png");
            menu->close();
        }
    });
    win->PushEdit_Action();
}

// The boxes of the registry as the real seams show them: the delete question, the refusal of a taken ID.
TEST_F(PrefsShots, TheRegistrysBoxes) {
    const QString folder = shotsFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_PREFS_SHOTS not set";
    CONNECT_OR_SKIP();
    QDir().mkpath(folder);
    addOperator("AK", "Anna Keller", "S0A1W5I1E1L1", "anna.keller@example.org");
    addOperator("CC", "Chris Carter", "S0A3W5I1E2L5", "chris@example.org");
    a->pPanel = 1;
    startUp();
    WindowPrefs* win = w();
    win->show();
    OpsList* l = win->ListOps;
    // Each shot arms a timer just before the call that raises a box. The box's modal loop runs the
    // timer, which saves the box and ends it with No as the answer.
    auto shoot = [folder](const char* name) {
        QTimer::singleShot(0, [folder, name] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Any modal widget other than a QMessageBox, or none at all, leaves the timer doing
            // nothing.
            if (!box) return;
            box->grab().save(folder + "/" + name);
            box->done(QMessageBox::No);
        });
    };
    // installSeams hands back the scripted seams, which are kept here and put back at the end so
    // that later tests get them again.
    std::unique_ptr<Seams> scriptedOnes = installSeams(std::make_unique<QtSeams>());
    win->ListOps_CellClick(0, 1);
    shoot("operators-delete-question.png");
    win->PushDelete_Action();
    win->PushNew_Action();
    // New appends its row, so the new row is the last one.
    const int r = l->rowCount() - 1;
    l->setCell(r, 1, QStringLiteral("Anna Klein"));
    l->setCell(r, 2, QStringLiteral("anna.klein@example.org"));
    shoot("operators-id-taken.png");
    win->PushUpdate_Action();
    // This is grabbed after the box has been answered, so it shows the window as the refusal
    // leaves it.
    win->grab().save(folder + "/operators-id-taken-window.png");
    installSeams(std::move(scriptedOnes));
}

}  // namespace
