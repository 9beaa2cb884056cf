// The usage log in the maker's tables and the version check.
//
// The start of a run is counted in ProgTable, which also names the newest released version; the usage record
// of the run goes into LogTable at quit. Both passes run on the log thread with the log connection; logOK and
// logProgVers are the only state the thread writes, through the locked accessors of App. The usage log never
// stops the planning program: an unreachable server, missing tables or a failed statement leave logOK at "X"
// without a message.

#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include "core/app.h"
#include "core/seams.h"
#include "shell/logthread.h"
#include "shell/usagelogrules.h"

namespace {

const QString progName = QStringLiteral("Zorvix");

// What a pass reads of the shared state, taken on the user-interface thread when the pass is started, so that
// the log thread never reads state that the user-interface thread may be changing.
struct LogContext {
    bool debug = false;
    ConnectionSettings connection;
    bool connectionRefused = false;  // the configuration is one the program does not connect with
    QString version;  // the application's version text
    QString userid;
    QString ymt;
    bool planned = false;
    QString osUser;
    QString osName;
    QDateTime now;
};

LogContext takeContext(const App& a) {
    LogContext c;
    c.debug = a.pDebug;
    c.connection = a.config.connection(false);
    c.connection.connectTimeoutSeconds = 5;
    c.connectionRefused = !a.config.refusal(false).isEmpty();
    c.version = QCoreApplication::applicationVersion();
    c.userid = a.userid;
    c.ymt = a.ymt;
    c.planned = a.logpln;
    c.osUser = a.osUser;
    c.osName = a.osName;
    c.now = seams().now();
    return c;
}

// Opens the log connection and counts the start.
void openLog(App& a, const LogContext& c) {
    a.setLogOK(QStringLiteral("X"));
    // A configuration that the data load refuses (a port beyond 65535, no login, ...) is not tried here either.
    if (c.debug || c.connectionRefused) return;
    Database& db = a.logDB;
    if (!db.connect(c.connection)) return;
    const unsigned code = db.errorCode();
    if (code == 2003 || code == 2005) return;
    if (code != 0) {
        a.errorMsg(QStringLiteral("Talvon database open error.") + a.lf + QString::number(code) +
                   QStringLiteral(" / ") + db.errorMessage() + QStringLiteral("!"));
        return;
    }
    a.rsl = db.select(QStringLiteral("SELECT * FROM ProgTable WHERE ProgName = ") + db.quote(progName));
    if (db.errorCode() != 0 || a.rsl.eof()) {
        // No program table or no row for this program: no usage log in this run.
        a.rsl = RecordSet();
        db.close();
        return;
    }
    a.setLogProgVers(a.rsl.field(QStringLiteral("ProgVers")));
    a.rsl = RecordSet();
    // Counted in the database itself, so that two copies starting at once both count.
    if (!db.execute(QStringLiteral("UPDATE ProgTable SET ProgHits = ProgHits + 1 WHERE ProgName = ") +
                    db.quote(progName))) {
        db.close();
        return;
    }
    db.execute(QStringLiteral("COMMIT"));
    a.setLogOK(QStringLiteral("Y"));
}

// Writes the usage record of the run and closes the log connection.
void closeLog(App& a, const LogContext& c) {
    if (a.logOKValue() != QLatin1String("Y") || c.debug) return;
    Database& db = a.logDB;
    // Closed already: the record of this run was written when the version check was switched off.
    if (!db.isOpen()) return;
    // Asked before the insert, so that a connection the server dropped during a long run is made again.
    if (!db.connectAgain()) return;
    const QString data = a.convertEncodeUTF8(usagelog::usageData(c.userid, c.ymt, c.planned));
    const QString dateTime = c.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString sql = QStringLiteral("INSERT INTO LogTable SET ") + QStringLiteral("LogProg = ") +
                        db.quote(progName + c.version) + QStringLiteral(", ") + QStringLiteral("LogUser = ") +
                        db.quote(c.osUser) + QStringLiteral(", ") + QStringLiteral("LogOS = ") + db.quote(c.osName) +
                        QStringLiteral(", ") + QStringLiteral("LogDateTime = ") + db.quote(dateTime) +
                        QStringLiteral(", ") + QStringLiteral("LogData = ") + db.quote(data + QStringLiteral("."));
    if (db.execute(sql)) db.execute(QStringLiteral("COMMIT"));
    db.close();
}

// The main window's version label, found by its object name; null while the main window does not exist.
QLabel* versionLabel() {
    QWidget* main = app()->mainWin_.data();
    return main ? main->findChild<QLabel*>(QStringLiteral("LabelVersion")) : nullptr;
}

void colourVersionLabel(const QColor& colour) {
    if (QLabel* label = versionLabel()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
}

}  // namespace

// Called on the user-interface thread when the user switches the version check on. Without a log when a pass
// of the log thread still hangs on the server: the connection belongs to that pass.
void App::LogOpen() {
    if (!waitForLogPass()) return;
    openLog(*this, takeContext(*this));
}

// Called on the user-interface thread when the user switches the version check off.
void App::LogClose() {
    if (!waitForLogPass()) return;
    closeLog(*this, takeContext(*this));
}

bool App::waitForLogPass(int milliseconds) { return !logThread || logThread->wait(QDeadlineTimer(milliseconds)); }

void App::ThreadLogRun() {
    // The first pass opens the log at start and runs beside the data load. A later one is the pass at quit
    // (so is any pass once the shutdown has begun): it is waited for, five seconds at most in all, so that the
    // usage record is not lost when the process ends.
    const bool atQuit = endStarted || logThread;
    const QDeadlineTimer deadline(5000);
    if (!logThread) logThread = new LogThread(this);
    if (!logThread->wait(deadline)) {
        // A pass still hangs on the log server. At quit the process ends now, since the log thread must not
        // outlive the application object it works on.
        if (atQuit) seams().exitProcess(0);
        return;
    }
    const QString state = logOKValue();
    const LogContext context = takeContext(*this);
    if (state.isEmpty())
        logThread->startPass([context] { openLog(*app(), context); });
    else if (state == QLatin1String("Y"))
        logThread->startPass([context] { closeLog(*app(), context); });
    else
        return;
    if (atQuit && !logThread->wait(deadline)) seams().exitProcess(0);
}

void App::LogVersion() { startTimerLog(); }

void App::startTimerLog() {
    if (pDebug) return;
    if (logTimer) {
        logTimer->stop();
        logTimer->deleteLater();
    }
    logTimer = new QTimer(this);
    logTimer->setObjectName(QStringLiteral("TimerLog"));
    logTimer->setInterval(3000);
    logTimer->setSingleShot(false);
    connect(logTimer, &QTimer::timeout, this, &App::TimerLog_Action);
    logTimer->start();
}

void App::TimerLog_Action() {
    const QString state = logOKValue();
    if (state.isEmpty()) return;
    if (logTimer) logTimer->stop();
    if (state == QLatin1String("Y")) verifyVersion();
}

void App::verifyVersion() {
    if (pUpgrade) {
        const QString newest = logProgVersValue();
        if (usagelog::versionNumber(applicationVersion()) < usagelog::versionNumber(newest)) {
            fNewVers = true;
            colourVersionLabel(coldarkred);
            enableMenuItems();
            errorMsg(QStringLiteral("Eine neue Zorvix Version ") + newest + QStringLiteral(" ist verfügbar!") + lf +
                     QStringLiteral("Einfach Menu 'Hilfe / Neue Version...' anwählen um zur Download-Seite zu "
                                    "gelangen..."));
        } else {
            fNewVers = false;
            colourVersionLabel(colblack);
            enableMenuItems();
        }
        return;
    }
    if (!usagelog::yearlyQuestionDue(pLast, seams().now().date().year())) return;
    if (seams().question(QStringLiteral("Zorvix wird ständig verbessert.") + lf +
                         QStringLiteral("Leider hast du die Option gewählt, dass nicht getestet wird ob eine neuere "
                                        "Version verfügbar wäre...") +
                         lf + QStringLiteral("Möchtest du dies gleich überprüfen?")))
        seams().openUrl(QUrl(itsite));
}
