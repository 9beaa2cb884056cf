// Start-up and shutdown: the chain of start steps, the join of splash end and data load, the build of the
// main window, and the one close path that every way of quitting takes.

#include <fcntl.h>
#include <unistd.h>

#include <QEvent>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <csignal>

#include "buildinfo.h"
#include "core/app.h"
#include "shell/windowintro.h"

QString App::versionText() { return QStringLiteral(ZORVIX_VERSION_TEXT); }
qint64 App::stageCode() { return ZORVIX_STAGE_CODE; }
QString App::noticeText() { return QString::fromUtf8(ZORVIX_NOTICE); }

// The open event: each step runs only when the one before it ended normally; an exception ends the start
// in the crash report.
void App::App00Init() {
    installQtTranslations();
    App02Definitions();
    PrefsRead();
    App03Intro();
    ThreadLogRun();  // the log thread's first pass opens the usage log
    TablesOpen();    // ends by setting fOpenDone and calling App10Start
}

bool App::installQtTranslations() {
    if (qtTranslator) return true;
    auto* translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    qtTranslator = translator;
    return true;
}

void App::App03Intro() {
    WindowIntro* w = windowIntro();
    w->TimerIntro->setInterval(pDebug ? 500 : 3000);
    w->TimerIntro->setSingleShot(true);
    w->TimerIntro->start();
    w->show();
}

// The join: runs once, at the later of splash end and data load end.
void App::App10Start() {
    if (!fOpenDone || !fIntroDone) return;
    if (joinDone || endStarted) return;
    joinDone = true;
    ++joinRuns;
    App11Menuitems();
    // The current operator, settled once for the run. In demonstration mode the load has set the
    // demonstration operator. Without a configured ID the user has no row of his own. The configured ID is used
    // in the spelling of its stored record, so that every statement by ID names that record's rows.
    if (fConnect) userid = ownOperatorId();
    // The planner right needs the database: the demonstration mode never plans.
    fPlanner = config.planner && fConnect;
    App20Window();
}

void App::App20Window() {
    ++mainWindowBuilds;
    // Months that could not be listed leave nothing to load (said once).
    if (App21Popup()) App22Listbox();
    QMetaObject::invokeMethod(this, &App::enableMenuItems, Qt::QueuedConnection);
    startTimerLog();
    App23Check();
}

// The close event. Runs its steps once, whichever way the program quits.
void App::App90End() {
    if (endStarted) return;
    endStarted = true;
    ++endRuns;
    // A quit that arrives before the preferences were read must not replace them with blank values.
    if (prefsReadDone) PrefsWrite();
    TablesClose();
    ThreadLogRun();  // the log thread's last pass writes the usage record; nothing waits for it
}

// The platform's quit: the close event, then the event loop ends with the given exit code. Wishes typed in the
// own row and not stored are asked about first; the answer may keep the program running.
void App::quitApp(int code) {
    if (!endStarted && !settleOwnRow()) return;
    App90End();
    exit(code);
}

// A quit request of the platform (the session manager's, or QCoreApplication::quit) takes the same path.
bool App::event(QEvent* e) {
    if (e->type() == QEvent::Quit) {
        quitApp(0);
        e->accept();
        return true;
    }
    return QApplication::event(e);
}

namespace {

int quitPipe[2] = {-1, -1};

// Only writes one byte: everything else happens on the user-interface thread.
void onQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void App::installQuitSignals() {
    if (quitPipe[0] >= 0) return;
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(quitPipe[0], buffer, sizeof buffer) > 0) {
        }
        quitApp(0);
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
