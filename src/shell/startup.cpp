// Start-up and shutdown.

#include <QEvent>
#include <QTimer>

#include "core/app.h"
#include "grid/windowmain.h"

void App::App00Init() {
    App02Definitions();
    fIntroDone = true;
    TablesOpen();
}

void App::App03Intro() {}

void App::App10Start() {
    if (!(fOpenDone && fIntroDone)) return;
    if (fConnect) {
        userid = config.operatorId;
        fPlanner = config.planner;
    }
    App20Window();
}

void App::App20Window() {
    App21Popup();
    App22Listbox();
    App23Check();
}

void App::App90End() {
    if (endDone_) return;
    endDone_ = true;
    TablesClose();
}

void App::quitApp(int code) {
    App90End();
    exit(code);
}

bool App::event(QEvent* e) {
    if (e->type() == QEvent::Quit) App90End();
    return QApplication::event(e);
}


WindowIntro* App::windowIntro() { return nullptr; }
WindowIntro* App::existingWindowIntro() const { return nullptr; }
