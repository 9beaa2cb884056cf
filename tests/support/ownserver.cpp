/*
 * Runs a private database server for one test. The constructor picks a free loopback port and a
 * random password, then starts the server in the temporary folder through a shell function of the
 * project's script. It then creates the test login and database through the server's local socket
 * as root. start and stop go through run, which sources the script and passes each argument
 * single-quoted, keeping the error output in log_. running_ records the last outcome, so the
 * destructor stops only a server that is running.
 */
#include "support/ownserver.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString script() { return QStringLiteral(ZORVIX_SOURCE_DIR "/scripts/mariadb.sh"); }

// A port on 127.0.0.1 that nothing listens on now (the system's choice of a free one).
int freePort() {
    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // socket is closed again before returning. Returns 0 if any step fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString shellQuoted(const QString& text) {
    // Single-quotes the text for bash, replacing each quote with '\'' so it ends the quoting, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

}  // namespace

bool OwnServer::available() {
    // Looks on the PATH first, then in the two sbin folders, which are often missing from an
    // ordinary user's PATH.
    for (const char* name : {"mariadbd", "mysqld"}) {
        const QStringList where{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")};
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty() ||
            !QStandardPaths::findExecutable(QString::fromLatin1(name), where).isEmpty())
            return true;
    }
    return false;
}

OwnServer::OwnServer(const QStringList& options) : options_(options) {
    // Without a temporary folder or a server program, the object stays not running and its port
    // stays 0.
    if (!dir_.isValid() || !available()) return;
    port_ = freePort();
    // The UUID's 32 hex digits without braces or dashes, cut to the first 20.
    password_ = QUuid::createUuid().toString(QUuid::Id128).left(20);
    if (!start()) return;
    // The test's login and database, made through the server's socket as root.
    const QString sql = QStringLiteral(
                            "CREATE DATABASE zorvixown CHARACTER SET utf8mb4; CREATE USER 'zorvixown'@'127.0.0.1' "
                            "IDENTIFIED BY '%1'; GRANT ALL PRIVILEGES ON *.* TO 'zorvixown'@'127.0.0.1' "
                            "WITH GRANT OPTION;")
                            .arg(password_);
    QProcess client;
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"),
                                             QStringLiteral("--socket=") + dir_.path() + QStringLiteral("/mysqld.sock"),
                                             QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
    // Waits up to 60 seconds. On failure it keeps the client's error output and stops the server,
    // so isRunning becomes false.
    if (!client.waitForFinished(60000) || client.exitCode() != 0) {
        log_ = QString::fromUtf8(client.readAllStandardError());
        stop();
    }
}

OwnServer::~OwnServer() {
    if (running_) stop();
}

bool OwnServer::run(const QString& function, const QStringList& arguments) {
    // Builds e.g. source '<script>' && zorvix_db_start '<folder>' '<port>' followed by the
    // options, each quoted.
    QStringList words{QStringLiteral("source"), shellQuoted(script()), QStringLiteral("&&"), function};
    for (const QString& a : arguments) words << shellQuoted(a);
    QProcess shell;
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), words.join(QLatin1Char(' '))});
    // Initialising a new data folder and starting take some seconds; on a busy machine many more.
    if (!shell.waitForFinished(180000)) {
        shell.kill();
        log_ = QStringLiteral("timed out");
        return false;
    }
    log_ = QString::fromUtf8(shell.readAllStandardError());
    // Success needs both a normal exit and status 0; a crash or any non-zero status counts as
    // failure.
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

bool OwnServer::start() {
    running_ = run(QStringLiteral("zorvix_db_start"), QStringList{dir_.path(), QString::number(port_)} + options_);
    return running_;
}

bool OwnServer::stop() {
    const bool stopped = run(QStringLiteral("zorvix_db_stop"), {dir_.path()});
    // Cleared even when stopping failed, so the destructor does not try again.
    running_ = false;
    return stopped;
}

ConnectionSettings OwnServer::settings() const {
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.database = QStringLiteral("zorvixown");
    s.user = QStringLiteral("zorvixown");
    s.password = password_;
    return s;
}
