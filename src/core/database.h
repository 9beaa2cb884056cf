#pragma once
// A MariaDB/MySQL client connection that owns its MYSQL handle, and the buffered record set of a SELECT.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

struct st_mysql;
struct st_mysql_res;

// How the link to the server is encrypted.
enum class TlsMode {
    Preferred,  // TLS when the server offers it, otherwise plain
    Required,   // TLS or no connection; the server's certificate is not checked
    Verify,     // TLS with the server's certificate checked (against sslCa, or the system's store) and its name
};

struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 5;
    // A statement whose answer (or whose sending) takes longer than this fails with the client error 2013,
    // so that a server that stopped answering ends in an error instead of a hang.
    int readTimeoutSeconds = 30;
    int writeTimeoutSeconds = 30;
    // How long a statement waits for another copy's row or table lock before the server answers 1205. Kept
    // below the read time-out, so that a wait ends in an error the program handles, never in a lost link.
    int lockWaitSeconds = 10;
    TlsMode tls = TlsMode::Preferred;
    QString sslCa;  // a file of CA certificates for TlsMode::Verify; empty: the system's store
};

// The client error of a TLS link that could not be made (MariaDB's CR_SSL_CONNECTION_ERROR).
constexpr unsigned kTlsConnectionError = 2026;
// The server's answers to a conflict between copies: a lock wait that ran out, a deadlock.
constexpr unsigned kLockWaitTimeout = 1205;
constexpr unsigned kDeadlock = 1213;
// Whether an error is such a conflict: the transaction it ended can be started again and may then succeed.
inline bool isLockConflict(unsigned code) { return code == kLockWaitTimeout || code == kDeadlock; }
// Whether an error means that the connection is gone: the server closed it (idle past its wait_timeout, a
// restart, KILL) or the link broke. 2006 and 2013 and the client's other words for it (2055, an invalid
// handle, and 2026 on an encrypted link that was open), the server's "connection killed" (1927) and "shutdown
// in progress" (1053), and MySQL's "disconnected for inactivity" (4031). Connecting again may mend it; the
// statement's outcome is unknown.
bool isConnectionLost(unsigned code);
// Whether the server refused a right the login lacks: a table's (1142, "CREATE command denied ..."), a column's
// (1143), the database's (1044), a right of the server (1227) or of a stored routine (1370). Connecting with
// another login may mend it; nothing was done.
inline bool isRightRefused(unsigned code) {
    return code == 1044 || code == 1142 || code == 1143 || code == 1227 || code == 1370;
}
// The client errors of a server that cannot be reached at all (no local socket, no answer on the port, unknown
// host), as connecting reports them.
inline bool isServerUnreachable(unsigned code) { return code == 2002 || code == 2003 || code == 2005; }

// Thrown where a database failure cannot be reported through a message (the crash report names it "Database").
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(unsigned code, const std::string& message) : std::runtime_error(message), code_(code) {}
    unsigned code() const { return code_; }

private:
    unsigned code_;
};

// The rows of one SELECT, read into memory (mysql_store_result). Fields are looked up by column name,
// ignoring case; NULL reads as empty text or 0.
class RecordSet {
public:
    RecordSet();
    ~RecordSet();
    RecordSet(RecordSet&&) noexcept;
    RecordSet& operator=(RecordSet&&) noexcept;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool isValid() const;  // a result was received (possibly without rows)
    bool eof() const;      // no current row
    void next();
    qint64 rowCount() const;
    QString field(const QString& column) const;
    qint64 fieldInt(const QString& column) const;
    bool hasField(const QString& column) const;

private:
    friend class Database;
    explicit RecordSet(st_mysql_res* res);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What tells one session on the server from every other, as the server shows it: its connection ID, the moment the
// server started (a restart begins the IDs again), the client's address and port as the server sees the link, and the
// login. A session whose ID is 0 is unknown.
struct SessionMark {
    quint64 id = 0;
    qint64 serverStarted = 0;  // UNIX time of the server's start
    QString host;              // the HOST column of the server's process list ("192.0.2.7:50312")
    QString user;
    bool known() const { return id != 0; }
    bool operator==(const SessionMark&) const = default;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Connects with the given settings (utf8mb4, the three time-outs, TLS as asked). Returns false on failure;
    // errorCode() then holds the client's error number unchanged (2002, 2003, 2005, 1045, 2026 ...).
    bool connect(const ConnectionSettings& settings);
    // True when the connection is usable: open and answering, or openable now with the last settings (then as
    // reconnect() does).
    bool connectAgain();
    // Closes the connection and opens a new one with the settings of the last connect() (TLS, time-outs, lock
    // waits, character set). False when that fails (the error then says why) or when there was no connect().
    // Named locks and an open transaction of the old connection are gone with it: a link that broke without the
    // server noticing (a network drop) leaves the server its session, with the locks that other copies wait for, so
    // the new connection ends that session (endSession) once it is made, also when the first tries to connect failed.
    bool reconnect();
    // The session of the present connection, as connect() read it; unknown when the server did not tell.
    const SessionMark& session() const { return session_; }
    // Ends the session the mark names (KILL CONNECTION, which a login may do to its own sessions), when the server
    // still shows it as the mark says, in the same run of the server as the present connection: another copy's
    // session, of the same login and with the remembered ID after a restart of the server, is never ended. True when
    // it was ended (the server lets go of its locks a moment later); nothing found or a refusal is no error (the
    // connection's error stays as it was).
    bool endSession(const SessionMark& mark);
    // How many connections connect() has opened on this object: a named lock or a transaction belongs to one.
    quint64 generation() const { return generation_; }
    // The server and database of the last connect(), as one text ("host:port/database"): what a change that is
    // remembered across connections belongs to.
    QString place() const;
    bool isOpen() const;
    // The cipher of the link when it is encrypted, empty when it is plain or closed.
    QString tlsCipher() const;
    // Closes the connection; returns true (the client reports no error on close).
    bool close();

    // A statement outside a transaction and without a named lock held that finds the connection gone is sent
    // once more on a new connection (reconnect()): a SELECT after any lost connection, other statements only
    // when the server cannot have received them (2006). Inside a transaction or under a named lock the error is
    // the caller's, since what the old connection held is gone (runTransaction starts the whole body again).
    bool execute(const QString& sql);
    RecordSet select(const QString& sql);

    unsigned errorCode() const;
    QString errorMessage() const;
    quint64 affectedRows() const;
    // The session's lock wait in seconds (ConnectionSettings::lockWaitSeconds as set on the server); a named
    // lock waits as long.
    int lockWaitSeconds() const { return lockWait_; }

    // The one quoting function: the value escaped with mysql_real_escape_string and put between single
    // quotes. Works before a connection exists (escaping then follows utf8mb4 rules all the same).
    QString quote(const QString& value) const;

private:
    friend class Transaction;
    friend class NamedLock;
    void setClientError(unsigned code, const QString& message);
    bool send(const QString& sql);
    // Whether a statement that failed with the present error may be sent again on a new connection.
    bool mayResend(bool isSelect) const;
    // A SELECT sent once on the present connection, never again on a new one; an invalid record set on failure.
    RecordSet selectOnce(const QString& sql);
    // The present connection's session as the server shows it (session_), read once it is made.
    bool readSession();
    bool connectReplacing();
    SessionMark session_;
    SessionMark lostSession_;  // the session of a connection lost, until a new one has ended it
    st_mysql* handle_ = nullptr;
    bool open_ = false;
    ConnectionSettings settings_;
    unsigned lastCode_ = 0;
    QString lastMessage_;
    quint64 affected_ = 0;
    int lockWait_ = 10;
    bool configured_ = false;  // connect() was called: reconnect() knows the settings
    quint64 generation_ = 0;
    int transactions_ = 0;  // open Transaction objects on this connection
    int namedLocks_ = 0;    // named locks held on this connection
};

enum class TxStep;
struct TxResult;
struct TxRetry;

// One transaction on a connection, for a change that touches several rows that belong together.
// begin() starts it; commit() ends it and says whether the server stored it; a transaction that leaves
// its scope without a successful commit is rolled back. A rollback keeps the error code and message of
// the failure that led to it, so the failure can still be reported afterwards.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) {}
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begin();
    // Starts a read-only transaction on a consistent snapshot instead: every read inside it sees the database
    // as it was when it began, whatever other copies commit meanwhile, and it takes no locks. The snapshot
    // holds only under repeatable read, so that level is set for it first (the session may use another).
    bool beginSnapshot();
    // COMMIT; on failure the transaction is rolled back and the commit's error stays readable.
    bool commit();
    void rollback();
    bool isOpen() const { return open_; }

    // For a body run by runTransaction: keeps the text of the failure (what failed, with the connection's
    // present error) and returns TxStep::Failed.
    TxStep fail(const QString& what, const QString& joint = QStringLiteral(" / "));
    const QString& failureText() const { return failureText_; }
    // What a failed COMMIT of runTransaction is reported as.
    void setCommitFailure(const QString& what, const QString& joint = QStringLiteral(" / ")) {
        commitWhat_ = what;
        commitJoint_ = joint;
    }
    // True in a body that runTransaction runs again because the connection was lost during the COMMIT of the
    // try before: that try may have been stored. The body's checks decide, so that nothing is stored twice
    // (a body that finds its own change stored already may count it as done).
    bool afterLostCommit() const { return afterLostCommit_; }

private:
    friend TxResult runTransaction(Database&, const std::function<TxStep(Transaction&)>&, const TxRetry&);
    Database& db_;
    bool open_ = false;
    quint64 generation_ = 0;  // the connection it was begun on
    bool afterLostCommit_ = false;
    void opened();
    QString failureText_;
    QString commitWhat_ = QStringLiteral("Error committing a transaction.");
    QString commitJoint_ = QStringLiteral(" / ");
};

// What the body of a transaction asks of runTransaction.
enum class TxStep {
    Commit,    // all done: commit
    Rollback,  // nothing to store (a check refused the change): roll back, no error
    Failed,    // a statement failed (Transaction::fail): roll back; a deadlock or a lost connection is tried again
};

// How runTransaction ended.
enum class TxEnd {
    Committed,     // the body's changes are stored
    RolledBack,    // the body asked for a rollback
    Failed,        // a statement or the commit failed; rolled back; failureText names it
    Busy,          // another copy kept the rows locked past the lock wait, or deadlocks through every try; rolled back
    Disconnected,  // the connection was lost and could not be made again (or was lost again); nothing stored
};

struct TxResult {
    TxEnd end = TxEnd::Failed;
    QString failureText;  // for Failed, Busy and Disconnected: what failed, code, message, ending in "!"
    int attempts = 0;     // how many times the body ran
    int reconnects = 0;   // how many times the connection was made again
    // For an end other than Committed and RolledBack: a COMMIT was sent and its answer lost, and no later try
    // could learn whether it was stored. The change may stand in the database; it must not be reported as "nothing
    // stored". A run with the same TxRetry::change starts from afterLostCommit() (changeOutcomeUnknown()).
    bool commitUnknown = false;
    // The last try ran after a COMMIT whose answer was lost (Transaction::afterLostCommit): when its body refused the
    // change (RolledBack), the refusal may be the first try's own result or another copy's change since, and must
    // not be reported as "nothing stored" unless the body's checks proved it.
    bool afterLostCommit = false;
    bool committed() const { return end == TxEnd::Committed; }
};

// How a transaction is started again after a deadlock, and how it begins.
struct TxRetry {
    int attempts = 3;  // tries in all when each ends in a deadlock
    // Called before try n (n = 2, 3 ...) after a deadlock; the default pauses a few random milliseconds, so that
    // two copies that collided do not collide again at once.
    std::function<void(int)> pause;
    // A read-only transaction on a consistent snapshot (Transaction::beginSnapshot) instead of a plain one.
    bool snapshot = false;
    // What the change is, as the caller names it (say "takeover 202405 10 AA"): the same text for the same change
    // tried again. When a run ends with its COMMIT's outcome unknown (TxResult::commitUnknown), the copy keeps the
    // name, and the next run of that change (on the same database) begins with afterLostCommit() true, so that its
    // checks recognise what the lost COMMIT stored. Forgotten when a run of it commits or rolls back. Empty: none.
    QString change;
};

// Runs body inside a transaction on db.
// - A deadlock (in a statement of the body, in a named lock it takes, or in the commit) rolls everything back
//   and runs the whole transaction again at once, reads included, so its checks are made anew on what the other
//   copy stored; after retry.attempts tries the end is Busy.
// - A lock wait that ran out (another copy kept the rows locked through the whole wait) ends in Busy at once:
//   waiting it out again would only freeze the window longer.
// - A lost connection (isConnectionLost) is made again once, with the same settings, and the whole body runs
//   again from its reads; when that fails, or the new connection is lost as well, the end is Disconnected.
//   A connection lost during the COMMIT leaves the outcome unknown: the next try's body sees afterLostCommit().
// The body must therefore keep nothing from a failed try but what it reads again. Nothing is shown to the
// user here: the caller reports Failed, Busy and Disconnected after the rollback, when no lock is held any more.
TxResult runTransaction(Database& db, const std::function<TxStep(Transaction&)>& body, const TxRetry& retry = {});
// The same on a read-only consistent snapshot: several reads that must show one moment of the database.
TxResult runSnapshot(Database& db, const std::function<TxStep(Transaction&)>& body);
// Whether the change of that name (TxRetry::change) ended on db's database with its COMMIT's outcome unknown and
// has not been run to an end since; its next run begins with afterLostCommit().
bool changeOutcomeUnknown(const Database& db, const QString& change);
// Forgets every change whose outcome is unknown (tests leave the process as they found it).
void forgetUnknownChanges();

// Told on the thread that runs it when the outermost runTransaction begins (true) and ends (false), so that a
// window can show that the program waits for the server meanwhile. One observer for the process; empty: none.
void setTransactionObserver(std::function<void(bool running)> observer);

// A named lock of the server (GET_LOCK), held by one connection at a time, for a look-up followed by an
// insert that must not run in two copies at once (the tables have no key that would refuse a second row).
// The name is the caller's, made specific to the connection's database. Released when the lock leaves its
// scope (and by the server when the connection ends).
class NamedLock {
public:
    explicit NamedLock(Database& db) : db_(db) {}
    ~NamedLock() { release(); }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Waits at most the given time for the lock. False on failure: the connection's error code and message
    // then tell why (the server's error, or 1205 when another connection held the lock all the while).
    bool acquire(const QString& name, int timeoutSeconds);
    void release();
    // Held on the present connection: a lock of a connection that was lost and made again is gone.
    bool isHeld() const { return held_ && generation_ == db_.generation(); }

private:
    Database& db_;
    QString name_;
    bool held_ = false;
    quint64 generation_ = 0;
};

// The text of a database failure after a successful connection: what failed (an English sentence ending
// in "."), a line feed, the server's error code, the joint (" / ", in some operations ": "), the server's
// message and "!", which makes the message fatal.
QString databaseErrorText(const QString& what, unsigned code, const QString& message,
                          const QString& joint = QStringLiteral(" / "));
QString databaseErrorText(const QString& what, const Database& db, const QString& joint = QStringLiteral(" / "));
