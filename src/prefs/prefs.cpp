// The preferences window arrives with the preferences subsystem.

#include "core/app.h"

void App::PrefsPrep() { fFIll = false; }

void App::PrefsReset() {
    wmt = 0;
    wpt = 0;
    wht = 0;
    wot = 0;
}

void App::PrefsSave() {}

WindowPrefs* App::windowPrefs() { return nullptr; }
WindowPrefs* App::existingWindowPrefs() const { return nullptr; }
