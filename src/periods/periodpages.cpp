// The handlers of the preferences window's pages "Änderungen" and "Optimierung" (group "Plan korrigieren").

#include "prefs/windowprefs.h"

void WindowPrefs::PopupXMtYear_Change() {}
void WindowPrefs::PopupXDay_Change() {}
void WindowPrefs::PushXAdd_Action() {}
void WindowPrefs::PushXRemove_Action() {}
void WindowPrefs::PopupYMtYear_Change() {}
void WindowPrefs::PopupYDay_Change() {}
void WindowPrefs::PopupPeriodUnfix_Change() {}
void WindowPrefs::PopupPeriodFix_Change() {}
void WindowPrefs::PushOkay_Action() {}
