// The preferences file "Zorvix Prefs".

#include "core/app.h"

void App::PrefsRead() {}
void App::PrefsDefaults() {}
void App::PrefsWrite() {}
QString App::getWindowCorners(const QString&, qint64, qint64, qint64, qint64) { return {}; }
