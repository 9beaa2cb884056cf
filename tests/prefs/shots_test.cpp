// Pictures of the preferences window for a person to look at: written only when ZORVIX_PREFS_SHOTS names a
// folder.

#include <QDir>

#include "prefstest.h"

namespace {

using PrefsShots = PrefsTest;

QString shotsFolder() { return qEnvironmentVariable("ZORVIX_PREFS_SHOTS"); }

TEST_F(PrefsShots, EveryPage) {
    const QString folder = shotsFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "ZORVIX_PREFS_SHOTS not set";
    CONNECT_OR_SKIP();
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
    const char* names[] = {"generell", "operators", "bidding", "aenderungen", "optimierung"};
    for (int p = 0; p < 5; ++p) {
        w()->PanelPrefs->setCurrentIndex(p);
        w()->grab().save(folder + "/page" + QString::number(p) + "-" + names[p] + ".png");
    }
}

}  // namespace
