#include "core/database.h"

#include <mysql.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace {
std::once_flag libraryInit;

void initLibrary() {
    std::call_once(libraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
}

// The client's and the servers' numbers of a connection that is gone.
constexpr unsigned kServerGone = 2006;         // CR_SERVER_GONE_ERROR: the statement was not sent
constexpr unsigned kServerLost = 2013;         // CR_SERVER_LOST: lost while waiting for the answer
constexpr unsigned kServerLostExtended = 2055; // CR_SERVER_LOST_EXTENDED
constexpr unsigned kInvalidHandle = 2048;      // CR_INVALID_CONN_HANDLE
constexpr unsigned kServerShutdown = 1053;     // ER_SERVER_SHUTDOWN
constexpr unsigned kConnectionKilled = 1927;   // MariaDB's ER_CONNECTION_KILLED
constexpr unsigned kIdleDisconnect = 4031;     // MySQL's ER_CLIENT_INTERACTION_TIMEOUT

// The changes whose COMMIT's outcome is unknown, each as "place|change" (unknownKey).
std::mutex unknownMutex;
std::set<QString> unknownChanges;

QString unknownKey(const Database& db, const QString& change) { return db.place() + QLatin1Char('|') + change; }

std::mutex observerMutex;
std::function<void(bool)> transactionObserver;
thread_local int transactionDepth = 0;

void tellObserver(bool running) {
    std::function<void(bool)> observer;
    {
        const std::lock_guard<std::mutex> lock(observerMutex);
        observer = transactionObserver;
    }
    if (observer) observer(running);
}
}  // namespace

bool isConnectionLost(unsigned code) {
    switch (code) {
        case kServerGone:
        case kServerLost:
        case kServerLostExtended:
        case kInvalidHandle:
        case kServerShutdown:
        case kConnectionKilled:
        case kIdleDisconnect:
        case kTlsConnectionError:  // on an encrypted link that was open: the link broke
            return true;
        default:
            return false;
    }
}

void setTransactionObserver(std::function<void(bool running)> observer) {
    const std::lock_guard<std::mutex> lock(observerMutex);
    transactionObserver = std::move(observer);
}

struct RecordSet::Impl {
    MYSQL_RES* res = nullptr;
    MYSQL_ROW row = nullptr;
    unsigned long* lengths = nullptr;
    std::vector<QString> names;

    ~Impl() {
        if (res) mysql_free_result(res);
    }
    int column(const QString& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    }
};

RecordSet::RecordSet() = default;
RecordSet::~RecordSet() = default;
RecordSet::RecordSet(RecordSet&&) noexcept = default;
RecordSet& RecordSet::operator=(RecordSet&&) noexcept = default;

RecordSet::RecordSet(st_mysql_res* res) : d(std::make_unique<Impl>()) {
    d->res = res;
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i) d->names.push_back(QString::fromUtf8(fields[i].name));
    next();
}

bool RecordSet::isValid() const { return d && d->res; }
bool RecordSet::eof() const { return !d || !d->row; }

void RecordSet::next() {
    if (!d || !d->res) return;
    d->row = mysql_fetch_row(d->res);
    d->lengths = d->row ? mysql_fetch_lengths(d->res) : nullptr;
}

qint64 RecordSet::rowCount() const { return d && d->res ? static_cast<qint64>(mysql_num_rows(d->res)) : 0; }

bool RecordSet::hasField(const QString& column) const { return d && d->column(column) >= 0; }

QString RecordSet::field(const QString& column) const {
    if (eof()) return {};
    const int i = d->column(column);
    if (i < 0 || !d->row[i]) return {};
    return QString::fromUtf8(d->row[i], static_cast<qsizetype>(d->lengths[i]));
}

qint64 RecordSet::fieldInt(const QString& column) const {
    // Like a text-to-number conversion: the leading number of the text, 0 when there is none.
    const QString text = field(column).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && text[end].isDigit()) ++end;
    bool ok = false;
    const qint64 value = text.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

Database::Database() { initLibrary(); }

Database::~Database() { close(); }

void Database::setClientError(unsigned code, const QString& message) {
    lastCode_ = code;
    lastMessage_ = message;
}

bool Database::connect(const ConnectionSettings& settings) {
    close();
    settings_ = settings;
    configured_ = true;
    handle_ = mysql_init(nullptr);
    if (!handle_) {
        setClientError(2008, QStringLiteral("MySQL client ran out of memory"));
        return false;
    }
    const unsigned connectTimeout = static_cast<unsigned>(std::max(settings.connectTimeoutSeconds, 1));
    const unsigned readTimeout = static_cast<unsigned>(std::max(settings.readTimeoutSeconds, 1));
    const unsigned writeTimeout = static_cast<unsigned>(std::max(settings.writeTimeoutSeconds, 1));
    mysql_options(handle_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(handle_, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(handle_, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // TLS is always asked for; the client goes on in plain text when the server offers none, which the check
    // after the connection refuses unless TLS is merely preferred.
    const my_bool on = 1;
    mysql_options(handle_, MYSQL_OPT_SSL_ENFORCE, &on);
    const QByteArray sslCa = settings.sslCa.toUtf8();
    if (settings.tls == TlsMode::Verify) {
        mysql_options(handle_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (!sslCa.isEmpty()) mysql_options(handle_, MYSQL_OPT_SSL_CA, sslCa.constData());
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray database = settings.database.toUtf8();
    if (!mysql_real_connect(handle_, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            password.constData(), database.isEmpty() ? nullptr : database.constData(),
                            static_cast<unsigned>(settings.port), nullptr, 0)) {
        unsigned code = mysql_errno(handle_);
        // MariaDB Connector/C reports a refused TCP connection as 2002; MySQL clients (and the callers here)
        // know it as 2003, "can't connect to server on host". 2002 stays for a missing local socket.
        if (code == 2002 && !host.isEmpty() && host != "localhost") code = 2003;
        QString message = QString::fromUtf8(mysql_error(handle_));
        // A server that turns the client away before TLS is set up (a computer it admits no login from, too many
        // connections) answers with its error in plain text, which the client, asking for TLS, reports as 2002
        // quoting the server's code and text ("... cannot be verified: 1130 - Host ..."). The server's error is
        // what happened.
        static const QRegularExpression quoted(QStringLiteral("cannot be verified: (\\d+) - (.*)$"));
        if (const QRegularExpressionMatch m = quoted.match(message); m.hasMatch() && m.captured(1).toUInt() > 0) {
            code = m.captured(1).toUInt();
            message = m.captured(2);
        }
        setClientError(code, message);
        mysql_close(handle_);
        handle_ = nullptr;
        return false;
    }
    if (settings.tls != TlsMode::Preferred && !mysql_get_ssl_cipher(handle_)) {
        setClientError(kTlsConnectionError,
                       QStringLiteral("TLS/SSL error: the server offers no encrypted connection, but database/ssl "
                                      "asks for one"));
        mysql_close(handle_);
        handle_ = nullptr;
        return false;
    }
    open_ = true;
    ++generation_;
    transactions_ = 0;
    namedLocks_ = 0;
    // A lock wait ends before the client stops waiting for the answer.
    const int lockWait = std::clamp(settings.lockWaitSeconds, 1, std::max(static_cast<int>(readTimeout) - 5, 1));
    if (!send(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1").arg(lockWait))) {
        const unsigned code = lastCode_;
        const QString message = lastMessage_;
        close();
        setClientError(code, message);
        return false;
    }
    lockWait_ = lockWait;
    if (!readSession()) {
        const unsigned code = lastCode_;
        const QString message = lastMessage_;
        close();
        setClientError(code, message);
        return false;
    }
    setClientError(0, {});
    return true;
}

bool Database::readSession() {
    session_ = {};
    // The server's start as UNIX time: its uptime counts from it to the statement's own moment, which
    // UNIX_TIMESTAMP() gives, so the difference is the same for every statement of one run of the server.
    const QString sql = QStringLiteral(
        "SELECT p.ID AS id, p.HOST AS host, p.USER AS user, UNIX_TIMESTAMP() - CAST(s.VARIABLE_VALUE AS SIGNED) AS "
        "started FROM information_schema.PROCESSLIST p JOIN information_schema.GLOBAL_STATUS s ON s.VARIABLE_NAME = "
        "'UPTIME' WHERE p.ID = CONNECTION_ID()");
    // Sent once: a lost connection fails the connect, as the session's settings do; another failure leaves the
    // session unknown.
    const RecordSet rs = selectOnce(sql);
    if (!rs.isValid()) return !isConnectionLost(lastCode_);
    if (rs.eof()) return true;
    const qint64 id = rs.fieldInt(QStringLiteral("id"));
    session_.serverStarted = rs.fieldInt(QStringLiteral("started"));
    session_.host = rs.field(QStringLiteral("host"));
    session_.user = rs.field(QStringLiteral("user"));
    // Without the client's address and port the mark could name another copy's session.
    if (id > 0 && !session_.host.isEmpty() && session_.serverStarted > 0) session_.id = static_cast<quint64>(id);
    return true;
}

RecordSet Database::selectOnce(const QString& sql) {
    if (send(sql)) {
        MYSQL_RES* res = mysql_store_result(handle_);
        setClientError(mysql_errno(handle_), QString::fromUtf8(mysql_error(handle_)));
        if (res) return RecordSet(res);
    }
    return {};
}

bool Database::endSession(const SessionMark& mark) {
    // Another run of the server has given the IDs anew: the mark's ID may be another copy's now.
    if (!open_ || !mark.known() || !session_.known() || mark.serverStarted != session_.serverStarted ||
        mark.id == session_.id || mark.host.isEmpty())
        return false;
    const unsigned code = lastCode_;
    const QString message = lastMessage_;
    // Within one run of the server an ID is never given twice; the client's address and port and the login are
    // checked all the same. Exactly, as the server's process list shows them.
    const QString sql =
        QStringLiteral(
            "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE ID = %1 AND HOST = %2 COLLATE "
            "utf8mb4_bin AND USER = %3 COLLATE utf8mb4_bin")
            .arg(mark.id)
            .arg(quote(mark.host), quote(mark.user));
    const bool found = selectOnce(sql).fieldInt(QStringLiteral("n")) > 0;
    const bool ended = found && send(QStringLiteral("KILL CONNECTION %1").arg(mark.id));
    setClientError(code, message);
    return ended;
}

bool Database::connectReplacing() {
    // The session of the connection that is replaced stays to be ended until a connection is made.
    if (session_.known()) lostSession_ = session_;
    const ConnectionSettings settings = settings_;
    if (!connect(settings)) return false;
    if (lostSession_.known()) {
        endSession(lostSession_);
        lostSession_ = {};
    }
    return true;
}

QString Database::tlsCipher() const {
    const char* cipher = open_ && handle_ ? mysql_get_ssl_cipher(handle_) : nullptr;
    return cipher ? QString::fromUtf8(cipher) : QString();
}

bool Database::connectAgain() {
    if (open_ && handle_ && mysql_ping(handle_) == 0) return true;
    if (settings_.host.isEmpty() && settings_.user.isEmpty()) return false;
    return connectReplacing();
}

bool Database::reconnect() {
    if (!configured_) {
        setClientError(kServerGone, QStringLiteral("MySQL server has gone away"));
        return false;
    }
    return connectReplacing();
}

bool Database::isOpen() const { return open_; }

QString Database::place() const {
    return settings_.host + QLatin1Char(':') + QString::number(settings_.port) + QLatin1Char('/') + settings_.database;
}

bool Database::close() {
    if (handle_) mysql_close(handle_);
    handle_ = nullptr;
    open_ = false;
    session_ = {};
    return true;
}

bool Database::send(const QString& sql) {
    if (!open_) {
        setClientError(kServerGone, QStringLiteral("MySQL server has gone away"));
        return false;
    }
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(handle_, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        setClientError(mysql_errno(handle_), QString::fromUtf8(mysql_error(handle_)));
        return false;
    }
    return true;
}

bool Database::mayResend(bool isSelect) const {
    if (!configured_ || transactions_ > 0 || namedLocks_ > 0) return false;
    return isSelect ? isConnectionLost(lastCode_) : lastCode_ == kServerGone;
}

bool Database::execute(const QString& sql) {
    affected_ = 0;
    bool sent = send(sql);
    if (!sent && mayResend(false)) {
        const unsigned code = lastCode_;
        const QString message = lastMessage_;
        if (!reconnect()) {
            setClientError(code, message);
            return false;
        }
        sent = send(sql);
    }
    if (!sent) return false;
    // A statement that returns rows through execute() still has to drain them.
    if (MYSQL_RES* res = mysql_store_result(handle_)) mysql_free_result(res);
    affected_ = mysql_affected_rows(handle_);
    setClientError(mysql_errno(handle_), QString::fromUtf8(mysql_error(handle_)));
    return lastCode_ == 0;
}

RecordSet Database::select(const QString& sql) {
    for (int round = 0; round < 2; ++round) {
        affected_ = 0;
        if (RecordSet rs = selectOnce(sql); rs.isValid()) return rs;
        // The answer may also be lost while it is read.
        if (round > 0 || !mayResend(true)) break;
        const unsigned code = lastCode_;
        const QString message = lastMessage_;
        if (!reconnect()) {
            setClientError(code, message);
            break;
        }
    }
    return {};
}

unsigned Database::errorCode() const { return lastCode_; }
QString Database::errorMessage() const { return lastMessage_; }
quint64 Database::affectedRows() const { return affected_; }

QString Database::quote(const QString& value) const {
    const QByteArray in = value.toUtf8();
    QByteArray out(in.size() * 2 + 1, '\0');
    unsigned long n;
    if (handle_) {
        n = mysql_real_escape_string(handle_, out.data(), in.constData(), static_cast<unsigned long>(in.size()));
    } else {
        // Not connected yet: a throw-away handle set to utf8mb4 gives the same escaping.
        MYSQL* tmp = mysql_init(nullptr);
        mysql_options(tmp, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        n = mysql_real_escape_string(tmp, out.data(), in.constData(), static_cast<unsigned long>(in.size()));
        mysql_close(tmp);
    }
    out.truncate(static_cast<qsizetype>(n));
    return QLatin1Char('\'') + QString::fromUtf8(out) + QLatin1Char('\'');
}

void Transaction::opened() {
    open_ = true;
    generation_ = db_.generation_;
    ++db_.transactions_;
}

bool Transaction::begin() {
    if (db_.execute(QStringLiteral("START TRANSACTION"))) opened();
    return open_;
}

bool Transaction::beginSnapshot() {
    if (db_.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) &&
        db_.execute(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")))
        opened();
    return open_;
}

bool Transaction::commit() {
    if (!open_) return false;
    if (generation_ == db_.generation_ && db_.execute(QStringLiteral("COMMIT"))) {
        open_ = false;
        --db_.transactions_;
        return true;
    }
    rollback();
    return false;
}

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    // A transaction of a connection that was made again since is gone with the old connection.
    if (generation_ != db_.generation_) return;
    const unsigned code = db_.errorCode();
    const QString message = db_.errorMessage();
    db_.execute(QStringLiteral("ROLLBACK"));
    --db_.transactions_;
    db_.setClientError(code, message);
}

TxStep Transaction::fail(const QString& what, const QString& joint) {
    failureText_ = databaseErrorText(what, db_, joint);
    return TxStep::Failed;
}

TxResult runTransaction(Database& db, const std::function<TxStep(Transaction&)>& body, const TxRetry& retry) {
    // The observer hears of the outermost transaction of its thread only.
    struct Running {
        Running() {
            if (transactionDepth++ == 0) tellObserver(true);
        }
        ~Running() {
            if (--transactionDepth == 0) tellObserver(false);
        }
    } running;

    TxResult result;
    const int attempts = std::max(retry.attempts, 1);
    int deadlocks = 0;
    const QString key = retry.change.isEmpty() ? QString() : unknownKey(db, retry.change);
    bool afterLostCommit = !key.isEmpty() && changeOutcomeUnknown(db, retry.change);
    // Every end is recorded here: a change whose COMMIT's outcome is still unknown is remembered by its name, one
    // that ran to a decided end is forgotten.
    const auto finish = [&](TxEnd end) {
        result.end = end;
        const bool decided = end == TxEnd::Committed || end == TxEnd::RolledBack;
        result.commitUnknown = !decided && afterLostCommit && !retry.snapshot;
        if (!key.isEmpty()) {
            const std::lock_guard<std::mutex> lock(unknownMutex);
            if (decided) {
                unknownChanges.erase(key);
            } else if (result.commitUnknown) {
                unknownChanges.insert(key);
            }
        }
        return result;
    };
    for (;;) {
        ++result.attempts;
        Transaction tx(db);
        tx.afterLostCommit_ = afterLostCommit;
        result.afterLostCommit = afterLostCommit;
        TxStep step = TxStep::Commit;
        bool inCommit = false;
        if (!(retry.snapshot ? tx.beginSnapshot() : tx.begin())) {
            step = tx.fail(QStringLiteral("Error starting a transaction."));
        } else {
            step = body(tx);
            if (step == TxStep::Commit && !tx.commit()) {
                inCommit = true;
                step = tx.fail(tx.commitWhat_, tx.commitJoint_);
            }
        }
        tx.rollback();
        if (step == TxStep::Commit) {
            result.failureText.clear();
            return finish(TxEnd::Committed);
        }
        if (step == TxStep::Rollback) {
            result.failureText.clear();
            return finish(TxEnd::RolledBack);
        }

        const unsigned code = db.errorCode();
        result.failureText = tx.failureText().isEmpty()
                                 ? databaseErrorText(QStringLiteral("Error in a database transaction."), db)
                                 : tx.failureText();
        if (isConnectionLost(code)) {
            // A COMMIT whose answer was lost may have been stored: from now on the outcome is unknown until a try's
            // checks decide it.
            afterLostCommit = afterLostCommit || inCommit;
            // Made again once; a connection lost again, or a server that does not answer, ends the tries.
            if (result.reconnects > 0 || !db.reconnect()) return finish(TxEnd::Disconnected);
            ++result.reconnects;
            continue;
        }
        if (code == kDeadlock && ++deadlocks < attempts) {
            if (retry.pause) {
                retry.pause(deadlocks + 1);
            } else {
                QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(5 + 10 * deadlocks)));
            }
            continue;
        }
        return finish(isLockConflict(code) ? TxEnd::Busy : TxEnd::Failed);
    }
}

bool changeOutcomeUnknown(const Database& db, const QString& change) {
    const std::lock_guard<std::mutex> lock(unknownMutex);
    return unknownChanges.count(unknownKey(db, change)) > 0;
}

void forgetUnknownChanges() {
    const std::lock_guard<std::mutex> lock(unknownMutex);
    unknownChanges.clear();
}

TxResult runSnapshot(Database& db, const std::function<TxStep(Transaction&)>& body) {
    TxRetry retry;
    retry.snapshot = true;
    return runTransaction(db, body, retry);
}

namespace {
// Lock names are limited to 64 characters: the caller's name and a digest of the database's name.
QString lockNameSql(const Database& db, const QString& name) {
    return QStringLiteral("CONCAT(") + db.quote(name.left(24) + QLatin1Char('.')) +
           QStringLiteral(", MD5(IFNULL(DATABASE(), '')))");
}
}  // namespace

bool NamedLock::acquire(const QString& name, int timeoutSeconds) {
    release();
    RecordSet rs = db_.select(QStringLiteral("SELECT GET_LOCK(") + lockNameSql(db_, name) + QStringLiteral(", ") +
                              QString::number(std::max(timeoutSeconds, 0)) + QStringLiteral(") AS got"));
    if (db_.errorCode() != 0) return false;
    if (rs.eof() || rs.field(QStringLiteral("got")) != QLatin1String("1")) {
        db_.setClientError(1205,
                           QStringLiteral("Lock wait timeout exceeded; another copy of Zorvix holds the lock ") + name);
        return false;
    }
    name_ = name;
    held_ = true;
    generation_ = db_.generation_;
    ++db_.namedLocks_;
    return true;
}

void NamedLock::release() {
    if (!held_) return;
    held_ = false;
    // The lock of a connection that was made again since went with the old connection.
    if (generation_ != db_.generation_) return;
    const unsigned code = db_.errorCode();
    const QString message = db_.errorMessage();
    db_.execute(QStringLiteral("DO RELEASE_LOCK(") + lockNameSql(db_, name_) + QStringLiteral(")"));
    --db_.namedLocks_;
    db_.setClientError(code, message);
}

QString databaseErrorText(const QString& what, unsigned code, const QString& message, const QString& joint) {
    return what + QLatin1Char('\n') + QString::number(code) + joint + message + QLatin1Char('!');
}

QString databaseErrorText(const QString& what, const Database& db, const QString& joint) {
    return databaseErrorText(what, db.errorCode(), db.errorMessage(), joint);
}
