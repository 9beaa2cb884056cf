/*
 * Sets up the single application object and the shared values every subsystem reads. The
 * constructor registers the instance for app(), names the program, keeps it running with no window
 * open, and ties the wait cursor to running transactions. The destructor undoes this in reverse
 * order. App02Definitions loads the configuration and derives the feedback mail link, control
 * characters, colours, padding strings, OS and account names, the admin flag, the preferences file
 * path, month names and status names. The two log values are read and written under logMutex_
 * because the log thread uses them too.
 */
#include "core/app.h"

#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include "buildinfo.h"
#include "core/mailaddress.h"
#include "core/osname.h"

namespace {
// Set by the constructor and cleared by the destructor, so instance() gives null before the App
// exists and after it is gone.
App* theApp = nullptr;
}

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    theApp = this;
    setApplicationName(QStringLiteral("Zorvix"));
    setOrganizationName(QStringLiteral("Zorvix"));
    setApplicationVersion(QStringLiteral(ZORVIX_VERSION_TEXT));
    // The program does not end when its last window closes; it ends only through an explicit quit.
    setQuitOnLastWindowClosed(false);
    // While a change or a load waits for the server (another copy's lock, a connection made again), the
    // windows show the wait cursor. Transactions on other threads (the log thread, tests) leave it alone.
    setTransactionObserver([this](bool running) {
        // The override cursor is a stack: each running=true pushes one wait cursor and each false
        // pops one, so the calls must come in pairs on this thread.
        if (QThread::currentThread() != thread()) return;
        if (running)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

App::~App() {
    // The observer is removed first, so no transaction ending during teardown calls back into a
    // half-destroyed object.
    setTransactionObserver({});
    // A log pass still running must not outlive the object whose state it writes.
    waitForLogPass(5000);
    theApp = nullptr;
}

App* App::instance() { return theApp; }

QString App::logOKValue() const {
    // The copy is made while the lock is held, so the log thread never sees a half-written string.
    std::lock_guard<std::mutex> lock(logMutex_);
    return logOK_;
}

void App::setLogOK(const QString& v) {
    std::lock_guard<std::mutex> lock(logMutex_);
    logOK_ = v;
}

QString App::logProgVersValue() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logProgVers_;
}

void App::setLogProgVers(const QString& v) {
    std::lock_guard<std::mutex> lock(logMutex_);
    logProgVers_ = v;
}

void App::App02Definitions() {
    config = Config::load();

    longvers = QStringLiteral("Version 2023 Release 1");
    itsite = config.linkDownload;
    // Encoded as the swap mails are, so that the configured address stays one recipient.
    emailaddr = QString::fromLatin1(
        QByteArrayLiteral("mailto:") + mailaddress::mailtoRecipient(config.linkSupportMail) +
        QByteArrayLiteral("?subject=") +
        QUrl::toPercentEncoding(QStringLiteral("Zorvix ") + longvers + QStringLiteral(" Feedback")));

    bs = QChar(8);
    tb = QChar(9);
    lf = QChar(10);
    cr = QChar(13);
    esc = QChar(27);
    arrowleft = QChar(28);
    arrowright = QChar(29);

    colwhite = QColor(0xFF, 0xFF, 0xF0);
    colblack = QColor(0x00, 0x00, 0x0F);
    coldarkred = QColor(0xC0, 0x00, 0x00);
    colgrey = QColor(0x60, 0x60, 0x60);
    colmint = QColor(0xA9, 0xEF, 0xB4);
    colperu = QColor(0xE8, 0xA0, 0x58);
    colgreen = QColor(0x00, 0xFF, 0x00);
    collightblue = QColor(0x10, 0x60, 0xD0);
    collightgrey = QColor(0x90, 0x90, 0x90);

    // Padding strings: 18 zeros and 65 blanks.
    zeros = QString(18, QLatin1Char('0'));
    spaces = QString(65, QLatin1Char(' '));

    cb = QGuiApplication::clipboard();

    osName = getOSversion();

    // The account name is the name of the user's home folder.
    const QString home = QDir::homePath();
    // Without a home folder there is no account name, so start-up stops with an exception.
    if (home.isEmpty()) throw std::runtime_error("The user's home folder cannot be found");
    osUser = QDir(home).dirName();

    // An empty admin setting makes no one admin; otherwise the match ignores case, so "Admin" and
    // "admin" count as the same account.
    fAdmin = !config.adminAccount.isEmpty() && osUser.compare(config.adminAccount, Qt::CaseInsensitive) == 0;

    prefsname = QStringLiteral("Zorvix Prefs");
    const QString prefsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (prefsFolder.isEmpty()) throw std::runtime_error("The user's preferences folder cannot be found");
    prefsfile = QFileInfo(QDir(prefsFolder).filePath(prefsname));

    static const char* const months[] = {"",     "Januar", "Februar", "März",      "April",   "Mai",     "Juni",
                                         "Juli", "August", "September", "Oktober", "November", "Dezember"};
    // Entry 0 is empty, so mttab[1] to mttab[12] line up with month numbers 1 to 12; mttab needs
    // at least 13 slots.
    for (int i = 0; i <= 12; ++i) mttab[i] = QString::fromUtf8(months[i]);
    statustab = {QStringLiteral("Aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("in Ausbildung"),
                 QStringLiteral("Planer"), QStringLiteral("Aktiv & Planer")};
    datadef = QStringLiteral("S2A1W5I1E1L1");
}

QString App::getOSversion() const { return osname::current(); }

