// The usage log in the maker's tables, the version check, the help window and the about box.

#include "core/app.h"

void App::LogOpen() {}
void App::LogClose() {}
void App::LogVersion() {}
void App::verifyVersion() {}
void App::ThreadLogRun() {}
void App::startTimerLog() {}

WindowHints* App::windowHints() { return nullptr; }
WindowHints* App::existingWindowHints() const { return nullptr; }
WindowAbout* App::windowAbout() { return nullptr; }
WindowAbout* App::existingWindowAbout() const { return nullptr; }
