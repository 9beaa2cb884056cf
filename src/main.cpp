#include <QTimer>
#include <exception>

#include "core/app.h"

int main(int argc, char** argv) {
    App a(argc, argv);
    std::set_terminate([] {
        if (App* p = app()) p->unhandledException(std::current_exception());
        std::abort();
    });
    // SIGTERM and SIGINT quit like the menu item "Beenden".
    a.installQuitSignals();
    // The open event runs once the event loop runs.
    QTimer::singleShot(0, &a, [&a] {
        try {
            a.App00Init();
        } catch (...) {
            a.unhandledException(std::current_exception());
        }
    });
    return a.exec();
}
