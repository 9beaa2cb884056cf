// Month planning.

#include "core/app.h"

void App::App40Planning() {}
void App::App41Store() {}
void App::optTrace(const QString&) {}
qint64 App::getUserNum(const QString&) { return 0; }

WindowOptimizer* App::windowOptimizer() { return nullptr; }
WindowOptimizer* App::existingWindowOptimizer() const { return nullptr; }
