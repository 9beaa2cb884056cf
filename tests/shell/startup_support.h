#pragma once
// Shared helpers of the start-up tests: a fresh start state and the preferences file of the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTranslator>
#include <functional>

#include "core/app.h"
#include "grid/windowmain.h"
#include "shell/windowintro.h"
#include "support/configfile.h"
#include "support/scriptedseams.h"

namespace startuptest {

inline QString prefsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("Zorvix Prefs");
}

inline QByteArray prefsText() {
    QFile f(prefsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writePrefs(const QByteArray& text) {
    QDir().mkpath(QFileInfo(prefsPath()).absolutePath());
    QFile f(prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Writes the configuration the program reads at start; administrator mode when admin is set.
inline void writeConfig(bool admin, const Config& base = Config()) {
    Config c = base;
    c.adminAccount = admin ? QDir(QDir::homePath()).dirName() : QString();
    ASSERT_TRUE(writeConfigFile(qEnvironmentVariable("ZORVIX_CONFIG"), c));
}

// Back to the state before the open event: no windows, no join, no quit, no preferences file.
inline void resetStart() {
    App* a = app();
    delete a->existingWindowMain();
    delete a->existingWindowIntro();
    QApplication::processEvents();
    a->fOpenDone = a->fIntroDone = false;
    a->joinDone = a->endStarted = a->prefsReadDone = false;
    a->joinRuns = a->mainWindowBuilds = a->endRuns = 0;
    a->wMain = false;
    a->fConnect = false;
    a->fAdmin = false;
    a->pDebug = false;
    a->userid.clear();
    a->ownStoredId = {};
    a->fPlanner = false;
    if (a->zorviDB.isOpen()) a->zorviDB.close();
    if (a->qtTranslator) {
        QCoreApplication::removeTranslator(a->qtTranslator);
        delete a->qtTranslator;
        a->qtTranslator = nullptr;
    }
    QFile::remove(prefsPath());
    QFile::remove(qEnvironmentVariable("ZORVIX_CONFIG"));
    a->App02Definitions();
    // The menus an earlier join showed are hidden again, as before a start.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<QMenu*>(w))
            if (m->objectName() == "MenuFile" || m->objectName() == "MenuEdit" || m->objectName() == "MenuWindow" ||
                m->objectName() == "MenuHelp")
                m->menuAction()->setVisible(false);
}

// Runs the event loop until the condition holds; the limit, two minutes, only ends a test whose condition never
// comes, however busy the machine.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 120000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The four menus of the menu bar that the join makes visible, as far as they exist.
inline QList<QMenu*> barMenus() {
    QList<QMenu*> menus;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* m = qobject_cast<QMenu*>(w);
        if (!m) continue;
        const QString n = m->objectName();
        if (n == "MenuFile" || n == "MenuEdit" || n == "MenuWindow" || n == "MenuHelp") menus << m;
    }
    return menus;
}

inline int visibleBarMenus() {
    int n = 0;
    for (QMenu* m : barMenus()) n += m->menuAction()->isVisible() ? 1 : 0;
    return n;
}

}  // namespace startuptest
