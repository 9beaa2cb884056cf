#include "shell/logthread.h"

#include <exception>

#include "core/app.h"

LogThread::LogThread(QObject* parent) : QThread(parent) { setObjectName(QStringLiteral("ThreadLog")); }

void LogThread::startPass(std::function<void()> pass) {
    pass_ = std::move(pass);
    start();
}

void LogThread::run() {
    if (!pass_) return;
    try {
        pass_();
    } catch (...) {
        // An exception of a pass ends in the crash report, which is shown on the user-interface thread. Not a
        // blocking call: at quit that thread may be waiting for this pass.
        const std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            app(), [error] { app()->unhandledException(error); }, Qt::QueuedConnection);
    }
    pass_ = nullptr;
}
