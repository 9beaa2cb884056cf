// The preferences window's operations: filling, saving and resetting it, and the operator registry.

#include "core/app.h"
#include "prefs/windowprefs.h"

void App::PrefsPrep() {
    fFIll = true;
    WindowPrefs* w = windowPrefs();
    w->PanelPrefs->setCurrentIndex(static_cast<int>(pPanel));
    fFIll = false;
}

void App::PrefsReset() {
    wmt = 0;
    wpt = 0;
    wht = 0;
    wot = 0;
}

void App::PrefsSave() {}

void App::PrefsOpsList() {}
void App::PrefsOpsEdit() {}
void App::PrefsOpsNew() {}
void App::PrefsOpsPopup(qint64, qint64) {}
void App::PrefsOpsUpdate() {}
void App::PrefsOpsDelete() {}

WindowPrefs* App::windowPrefs() { return openWindowOnce<WindowPrefs>(prefsWin_); }
WindowPrefs* App::existingWindowPrefs() const { return static_cast<WindowPrefs*>(prefsWin_.data()); }
