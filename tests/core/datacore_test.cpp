// Opening the database, loading the operators, importing and exporting the exchange file, against the real
// test server.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include "core/app.h"
#include "core/errors.h"
#include "core/exchange.h"
#include "core/exchangedb.h"
#include "support/configfile.h"
#include "support/ownserver.h"
#include "support/scriptedseams.h"
#include "support/stallproxy.h"
#include "support/testdb.h"

// Readable values in failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kDemoNote = QStringLiteral("\n \nWir machen Demo-mässig weiter mit 'Lena Vossberg'...");
// The message of a server that cannot be reached names the server and the port tried.
QString demoMessage(const QString& host, int port) {
    return QStringLiteral(
               "Ein Fehler beim Zugriff auf die Zorvix Datenbank auf %1! Kein Internet, oder Port %2 nicht "
               "offen?")
               .arg(host)
               .arg(port) +
           kDemoNote;
}
const QString kNoImportMessage = QStringLiteral(
    "Keine Zorvix Daten wurden improtiert, deshalb kann nichts aktuelles angezeigt werden!\n \n"
    "Wir simulieren Zorvix nun halt mit Lena Vossberg...");
const QString kImportDialog = QStringLiteral("open: Import all operators and schedules");
const QString kWrongFormat = QStringLiteral("That list has not the required Zorvix format...\nImport aborted.");
const QString kCorrupted = QStringLiteral("That file seems to be corrupted...\nImport aborted.");
const QString kNothing = QStringLiteral("That file holds no record that could be imported...\nImport aborted.");
// The refusal of an operator's name that is neither an older file's nor one the registry stores.
const QString kNameRefused = QStringLiteral("Operator Name has neither exactly one blank nor 6 characters that show.");
// The end of a refused record's message: it names the line.
QString ignoredIn(int line) { return QStringLiteral("\nRecord in line %1 ignored.").arg(line); }

// A fresh state of the application object pointed at the given database. The splash is not over, so the
// start-up join waits and the tests see the load alone.
void prepare(const Config& config) {
    App* a = app();
    a->App02Definitions();
    a->config = config;
    a->zorviDB.close();
    a->fConnect = false;
    a->fAdmin = false;
    a->fOpenDone = false;
    a->fIntroDone = false;
    a->fCancel = false;
    a->userid.clear();
    a->usernr = 0;
    for (IntArray20* arr : {&a->pops, &a->radioAmt, &a->radioWkd, &a->radioInt, &a->radioEve, &a->checkLang})
        arr->fill(0);
}

void connectTo(TestDatabase& t) {
    prepare(t.config());
    ASSERT_TRUE(app()->zorviDB.connect(t.settings()));
    app()->fConnect = true;
}

int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString demoFile(const QDate& today = QDate::currentDate()) {
    return exchange::fillTemplate(
        QString::fromUtf8(readFile(QStringLiteral(ZORVIX_SOURCE_DIR "/data/demo-template.txt"))), today);
}

// Every row of the four tables in their stored form, in a fixed order.
QStringList dump(TestDatabase& t) {
    QStringList rows;
    const struct {
        const char* table;
        const char* columns;
    } tables[] = {
        {"ZorviOperatorTable", "ZorviID, ZorviName, ZorviEmail, ZorviData"},
        {"ZorviPeriodTable", "ZorviYearMonth, ZorviPublished, ZorviSpecials"},
        {"ZorviScheduleTable", "ZorviYearMonth, ZorviID, ZorviBidding"},
        {"ZorviSwitchingTable", "ZorviYearMonth, ZorviID1, ZorviID2, ZorviDay1, ZorviDay2"},
    };
    for (const auto& tb : tables) {
        const QString sql =
            QStringLiteral("SELECT CONCAT_WS('|', %1) AS v FROM %2 ORDER BY v").arg(tb.columns, tb.table);
        RecordSet rs = t.db().select(sql);
        if (t.db().errorCode() != 0) {
            rows << QStringLiteral("%1: missing").arg(tb.table);
            continue;
        }
        for (; !rs.eof(); rs.next()) rows << QStringLiteral("%1: %2").arg(tb.table, rs.field("v"));
    }
    return rows;
}

qint64 rowCount(TestDatabase& t, const char* table) {
    RecordSet rs = t.db().select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    return t.db().errorCode() == 0 ? rs.fieldInt("n") : -1;
}

// Imports a file through the import command, answering Yes to the drop question.
void importBytes(const QByteArray& bytes) {
    QTemporaryDir dir;
    scripted().fileNames.push_back(writeFile(dir, "import.txt", bytes));
    scripted().answers.push_back(true);
    app()->App31Import();
}

// Where the import and export dialogs open: the Desktop folder, or the home folder when there is none.
QString dialogFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

QString exportToString() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Zorvix Data");
    scripted().fileNames.push_back(path);
    app()->App32Export();
    return QString::fromUtf8(readFile(path));
}

// A login of the test's own with the regular login's rights on the test's database only (SELECT, INSERT, UPDATE,
// DELETE; granted false when the test login may not grant them), dropped at the end with the role of its name.
struct RegularLogin {
    explicit RegularLogin(TestDatabase& database)
        : t(database),
          user(QStringLiteral("zr_") + database.name().mid(3, 12)),
          role(QStringLiteral("zrr_") + database.name().mid(3, 12)),
          password(QStringLiteral("p") + database.name().mid(3)) {
        t.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, password));
        granted = t.db().execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO '%2'@'%'").arg(t.name(), user));
    }
    ~RegularLogin() {
        t.db().execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
        t.db().execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    }
    RegularLogin(const RegularLogin&) = delete;
    RegularLogin& operator=(const RegularLogin&) = delete;
    TestDatabase& t;
    const QString user, role, password;
    bool granted = false;
};

// A login of the test's own made with the given options of CREATE USER (a lock, an expired password, limits), with
// SELECT on the test's database (granted false when the test login may not grant it); dropped at the end. It logs in
// with its password, or as the given clause says ("IDENTIFIED VIA unix_socket").
struct LimitedLogin {
    LimitedLogin(TestDatabase& database, const QString& prefix, const QString& options,
                 const QString& identified = QString())
        : t(database),
          user(prefix + database.name().mid(3, 12)),
          password(QStringLiteral("p") + database.name().mid(3)) {
        t.exec(QStringLiteral("CREATE USER '%1'@'%' %2 %3")
                   .arg(user, identified.isEmpty() ? QStringLiteral("IDENTIFIED BY '%1'").arg(password) : identified,
                        options));
        granted = t.db().execute(QStringLiteral("GRANT SELECT ON %1.* TO '%2'@'%'").arg(t.name(), user));
    }
    ~LimitedLogin() { t.db().execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user)); }
    LimitedLogin(const LimitedLogin&) = delete;
    LimitedLogin& operator=(const LimitedLogin&) = delete;
    void useIn(Config& c) const {
        c.user = user;
        c.password = password;
    }
    TestDatabase& t;
    const QString user, password;
    bool granted = false;
};

// ---- Opening the database and loading the operators ----

TEST(TablesOpen, OperatorsFillSlotsInIdOrderWhateverTheirStatus) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    t.exec(
        "INSERT INTO ZorviOperatorTable VALUES ('EF', 'Eva F', '', 'S0A3W2I5E5L4'), "
        "('AB', 'Anna B', '', 'S2A1W5I1E1L1'), ('GH', 'Gina H', '', 'S3A5W1I2E2L7'), "
        "('CD', 'Carl D', '', 's4a2w1i1e2l2')");
    prepare(t.config());
    app()->TablesOpen();
    App* a = app();
    EXPECT_TRUE(a->fConnect);
    EXPECT_TRUE(a->fOpenDone);
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_TRUE(scripted().dialogs.isEmpty());
    const IntArray20 pops{0, 2, 4, 0, 3}, amt{0, 1, 2, 3, 5}, wkd{0, 5, 1, 2, 1}, eve{0, 1, 2, 5, 2},
        lang{0, 1, 2, 4, 7};
    EXPECT_EQ(a->pops, pops);
    EXPECT_EQ(a->radioAmt, amt);
    EXPECT_EQ(a->radioWkd, wkd);
    EXPECT_EQ(a->radioEve, eve);
    EXPECT_EQ(a->checkLang, lang);
    EXPECT_EQ(a->userid, "GH");  // the last row's ID until the current operator is settled
}

// The start reads how the server compares IDs: rows are matched to operators exactly where the ID column's
// collation tells case apart, without regard to case elsewhere. An import's new tables may compare otherwise.
TEST(TablesOpen, TheStartReadsWhetherTheDatabaseTellsIdsInOtherCaseApart) {
    REQUIRE_TEST_DB();
    const struct {
        const char* collation;
        bool told;
    } cases[] = {
        {"utf8mb4_bin", true}, {"utf8mb4_general_ci", false}, {"latin1_swedish_ci", false},
        {"latin1_bin", true},  {"utf8mb3_general_ci", false}, {"utf8mb4_unicode_ci", false},
        {"utf8mb3_bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collation);
        TestDatabase t;
        t.exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t.name(), c.collation));
        t.createPlanningTables();
        t.insertOperator("BE", "Bea Egli", "", "S0A1W5I1E1L1");
        prepare(t.config());
        App* a = app();
        a->idsTellCase = !c.told;
        a->TablesOpen();
        ASSERT_TRUE(a->fConnect);
        EXPECT_EQ(a->idsTellCase, c.told);
        EXPECT_EQ(a->sameOperatorId("BE", "be"), !c.told);
        EXPECT_TRUE(a->sameOperatorId("BE", "BE"));
        EXPECT_FALSE(a->sameOperatorId("BE", "BF"));
        a->TablesClose();
    }
}

TEST(TablesOpen, AtMostTwentyOperatorsAreLoaded) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    for (int i = 0; i < 23; ++i)
        t.exec(QStringLiteral("INSERT INTO ZorviOperatorTable VALUES ('%1%2', 'X Y', '', 'S0A%3W1I1E1L0')")
                   .arg(QChar('A' + i / 10))
                   .arg(i % 10)
                   .arg(i < 20 ? 1 : 2));
    prepare(t.config());
    app()->TablesOpen();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].contains("3 weitere")) << scripted().messages[0].toStdString();
    EXPECT_FALSE(scripted().messages[0].endsWith('!'));
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(app()->radioAmt[n], 1) << n;  // the 21st (amount 2) is not loaded
    EXPECT_EQ(app()->userid, "B9");
    EXPECT_TRUE(app()->fConnect);
}

TEST(TablesOpen, UnreachableServerGivesTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    const QByteArray oldSocket = qgetenv("MYSQL_UNIX_PORT");
    qputenv("MYSQL_UNIX_PORT", "/nonexistent/zorvix-test.sock");
    const struct {
        const char* what;
        QString host;
        int port;
    } cases[] = {
        {"closed port on loopback", QStringLiteral("127.0.0.1"), closedPort()},
        {"missing local socket", QStringLiteral("localhost"), 3306},
    };
    for (const auto& c : cases) {
        resetScriptedSeams();
        Config config = TestDatabase().config();
        config.host = c.host;
        config.port = c.port;
        prepare(config);
        app()->pops[1] = 4;
        app()->TablesOpen();
        App* a = app();
        EXPECT_EQ(scripted().messages, QStringList{demoMessage(c.host, c.port)}) << c.what;
        EXPECT_FALSE(a->fConnect) << c.what;
        EXPECT_TRUE(a->fOpenDone) << c.what;
        EXPECT_EQ(a->userid, "LV") << c.what;
        EXPECT_EQ(a->usernr, 1) << c.what;
        EXPECT_EQ(a->convertTabData(1), a->datadef) << c.what;
    }
    if (oldSocket.isNull())
        qunsetenv("MYSQL_UNIX_PORT");
    else
        qputenv("MYSQL_UNIX_PORT", oldSocket);
}

// A configuration the program cannot connect with is a mistake in the file, not a fault of the program: one
// message names the file and the key, and the program goes on in demonstration mode without connecting. Each
// file is the test server's, written as scripts/run writes it, with one key changed or left out.
TEST(TablesOpen, AConfigurationThatCannotBeUsedIsRefusedWithAMessageAndTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    const Config server = t.config();
    QTemporaryDir dir;
    const struct {
        const char* what;
        const char* key;
        QString value;  // null: the line is left out
        bool admin;
        QString line;  // what the message says of the key
    } cases[] = {
        {"a port beyond 65535, which once wrapped round to the server's", "port", QString::number(server.port + 65536),
         false, "database/port ist keine Portnummer von 1 bis 65535."},
        {"port 0, the client's default", "port", "0", false, "database/port ist keine Portnummer von 1 bis 65535."},
        {"a negative port", "port", "-3306", false, "database/port ist keine Portnummer von 1 bis 65535."},
        {"a port that is no number", "port", "33o6", false, "database/port ist keine Portnummer von 1 bis 65535."},
        {"two ports", "port", "3306,3307", false, "database/port ist keine Portnummer von 1 bis 65535."},
        {"no database name", "name", QString(), false, "database/name fehlt: der Name der Datenbank."},
        {"an empty database name", "name", "", false, "database/name fehlt: der Name der Datenbank."},
        {"no login", "user", QString(), false, "database/user fehlt: das Login für die Datenbank."},
        {"a blank login", "user", "  ", false, "database/user fehlt: das Login für die Datenbank."},
        {"no administrator login in administrator mode", "admin_user", QString(), true,
         "database/admin_user fehlt: das Login für den Administrator-Modus."},
        {"an unknown TLS mode", "ssl", "bogus", false,
         "database/ssl = 'bogus' ist keiner der Werte preferred, required, verify."},
        {"two TLS modes", "ssl", "verify,required", false,
         "database/ssl = 'verify,required' ist keiner der Werte preferred, required, verify."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetScriptedSeams();
        QList<QPair<QByteArray, QString>> lines = {
            {"host", server.host},
            {"port", QString::number(server.port)},
            {"name", server.databaseName},
            {"user", server.user},
            {"password", server.password},
            {"admin_user", server.adminUser},
            {"admin_password", server.adminPassword},
            {"ssl", "preferred"},
        };
        QByteArray text = "[database]\n";
        for (const auto& [key, value] : lines) {
            const QString v = key == c.key ? c.value : value;
            if (!v.isNull()) text += key + "=" + v.toUtf8() + "\n";
        }
        const QString path = writeFile(dir, "zorvix.conf", text);
        prepare(Config::load(path));
        app()->fAdmin = c.admin;
        EXPECT_NO_THROW(app()->TablesOpen());
        EXPECT_EQ(scripted().messages,
                  QStringList{"In der Zorvix Konfiguration " + path + " stimmt etwas nicht:\n" + c.line + kDemoNote});
        App* a = app();
        EXPECT_FALSE(a->zorviDB.isOpen());
        EXPECT_FALSE(a->fConnect);
        EXPECT_TRUE(a->fOpenDone);
        EXPECT_EQ(a->userid, "LV");
        EXPECT_EQ(a->convertTabData(1), a->datadef);
    }

    // Several mistakes, one message.
    resetScriptedSeams();
    const QString several = writeFile(dir, "several.conf", "[database]\nhost=127.0.0.1\nport=70000\nssl=on\n");
    prepare(Config::load(several));
    app()->TablesOpen();
    EXPECT_EQ(scripted().messages, QStringList{"In der Zorvix Konfiguration " + several +
                                               " stimmt etwas nicht:\n"
                                               "database/port ist keine Portnummer von 1 bis 65535.\n"
                                               "database/name fehlt: der Name der Datenbank.\n"
                                               "database/user fehlt: das Login für die Datenbank.\n"
                                               "database/ssl = 'on' ist keiner der Werte preferred, required, verify." +
                                               kDemoNote});

    // No file at all.
    resetScriptedSeams();
    const QString missing = dir.filePath("nowhere.conf");
    prepare(Config::load(missing));
    app()->TablesOpen();
    EXPECT_EQ(scripted().messages, QStringList{"Die Zorvix Konfiguration " + missing + " gibt es nicht." + kDemoNote});
    EXPECT_FALSE(app()->fConnect);
    EXPECT_EQ(app()->userid, "LV");
}

// A login the server refuses, a database it does not have (or does not let the login into), TLS that database/ssl
// asks for and the server does not offer, and a server that stops answering while the client logs in are mistakes
// of the set-up, not faults of the program: one message names the cause and the keys to check, and the program
// goes on in demonstration mode.
TEST(TablesOpen, ALoginTheServerRefusesIsAMessageNamingTheKeysAndTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    const ConnectionSettings server = TestDatabase::serverSettings();
    // A login with rights on this test's database only: another database name is refused as not its own.
    const RegularLogin login(t);
    const QString& user = login.user;
    const QString& password = login.password;
    const bool granted = login.granted;
    const LimitedLogin locked(t, QStringLiteral("zk_"), QStringLiteral("ACCOUNT LOCK"));
    const LimitedLogin expired(t, QStringLiteral("zx_"), QStringLiteral("PASSWORD EXPIRE"));
    const LimitedLogin oneAtATime(t, QStringLiteral("zo_"), QStringLiteral("WITH MAX_USER_CONNECTIONS 1"));
    const LimitedLogin oncePerHour(t, QStringLiteral("zh_"), QStringLiteral("WITH MAX_CONNECTIONS_PER_HOUR 1"));
    // A login the server admits only through its socket, as Debian's server admits root: over TCP it answers 1698.
    const LimitedLogin bySocket(t, QStringLiteral("zu_"), QString(), QStringLiteral("IDENTIFIED VIA unix_socket"));
    // A login whose password the server keeps in the form of before 4.1, which a server with secure_auth refuses.
    const LimitedLogin oldForm(
        t, QStringLiteral("zf_"), QString(),
        QStringLiteral("IDENTIFIED VIA mysql_old_password USING '%1'")
            .arg(t.scalar(QStringLiteral("SELECT OLD_PASSWORD('p%1') AS v").arg(t.name().mid(3)))));
    Database otherCopy;  // another copy of the program, connected with the same login
    StallProxy plain(server.host, server.port, /*hideTls=*/true);
    StallProxy stalled(server.host, server.port);
    ASSERT_TRUE(plain.isListening());
    ASSERT_TRUE(stalled.isListening());
    stalled.stall();
    const QString proxyHost = QStringLiteral("127.0.0.1");

    const struct {
        const char* what;
        std::function<void(Config&)> change;
        unsigned code;
        QString cause;  // the first line; %1 the server and port
        QString keys;
        bool ownLogin = false;  // a login the test makes (which needs the right to grant)
    } cases[] = {
        {"a wrong password", [](Config& c) { c.password = QStringLiteral("not-the-password"); }, 1045,
         "Der Server %1 lehnt das Login '" + t.config().user +
             "' ab: das Login oder sein Passwort stimmt nicht.",
         "database/user und database/password"},
        {"a misspelt database name", [](Config& c) { c.databaseName += QStringLiteral("x"); }, 1049,
         "Die Datenbank '" + t.name() + "x' gibt es auf dem Server %1 nicht.", "database/name"},
        {"a database name the login has no rights on",
         [&](Config& c) {
             c.user = user;
             c.password = password;
             c.databaseName += QStringLiteral("x");
         },
         1044, "Das Login '" + user + "' darf die Datenbank '" + t.name() + "x' auf dem Server %1 nicht öffnen.",
         "database/name und database/user"},
        {"TLS required of a server without it",
         [&](Config& c) {
             c.host = proxyHost;
             c.port = plain.port();
             c.ssl = QStringLiteral("required");
         },
         kTlsConnectionError,
         "Mit dem Server %1 kommt keine verschlüsselte Verbindung zustande, wie database/ssl = 'required' sie "
         "verlangt.",
         "database/ssl"},
        {"a server that stops answering while the client logs in",
         [&](Config& c) {
             c.host = proxyHost;
             c.port = stalled.port();
         },
         2013, "Der Server %1 hat beim Anmelden nicht (oder nicht wie ein Datenbank-Server) geantwortet.",
         "database/host und database/port"},
        {"a locked login", [&](Config& c) { locked.useIn(c); }, 4151,
         "Das Login '" + locked.user + "' ist auf dem Server %1 gesperrt.", "database/user", true},
        {"an expired password, which lets the login in only to change it", [&](Config& c) { expired.useIn(c); },
         1820,
         "Das Passwort des Logins '" + expired.user +
             "' ist auf dem Server %1 abgelaufen: es muss zuerst geändert werden.",
         "database/user und database/password", true},
        {"a login that may hold one connection, held by another copy",
         [&](Config& c) {
             oneAtATime.useIn(c);
             ConnectionSettings s = t.settings();
             s.user = c.user;
             s.password = c.password;
             ASSERT_TRUE(otherCopy.connect(s)) << otherCopy.errorMessage().toStdString();
         },
         1226, "Das Login '" + oneAtATime.user + "' hat die Grenze seiner Verbindungen auf dem Server %1 erreicht.",
         "database/user", true},
        {"a login that may connect once an hour, and did",
         [&](Config& c) {
             oncePerHour.useIn(c);
             ConnectionSettings s = t.settings();
             s.user = c.user;
             s.password = c.password;
             ASSERT_TRUE(otherCopy.connect(s)) << otherCopy.errorMessage().toStdString();
             otherCopy.close();
         },
         1226, "Das Login '" + oncePerHour.user + "' hat die Grenze seiner Verbindungen auf dem Server %1 erreicht.",
         "database/user", true},
        {"a login the server admits only through its socket", [&](Config& c) { bySocket.useIn(c); }, 1698,
         "Der Server %1 lehnt das Login '" + bySocket.user + "' ab: das Login oder sein Passwort stimmt nicht.",
         "database/user und database/password", true},
        {"a login whose password is kept in a form the server no longer takes", [&](Config& c) { oldForm.useIn(c); },
         1275,
         "Der Server %1 verlangt für das Login '" + oldForm.user + "' eine Art der Anmeldung, die Zorvix nicht kann.",
         "database/user und database/password", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test login may not grant rights.
        if ((c.code == 1044 || c.ownLogin) && !(granted && locked.granted)) continue;
        resetScriptedSeams();
        Config config = t.config();
        c.change(config);
        prepare(config);
        EXPECT_NO_THROW(app()->TablesOpen());
        ASSERT_EQ(scripted().messages.size(), 1);
        const QString m = scripted().messages[0];
        const QString where = config.host + QLatin1Char(':') + QString::number(config.port);
        EXPECT_TRUE(m.startsWith(c.cause.arg(where) + QStringLiteral("\n(%1: ").arg(c.code))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(")\nBitte " + c.keys + " in der Zorvix Konfiguration prüfen." + kDemoNote))
            << m.toStdString();
        EXPECT_EQ(scripted().beeps, 0);
        App* a = app();
        EXPECT_FALSE(a->fConnect);
        EXPECT_TRUE(a->fOpenDone);
        EXPECT_EQ(a->userid, "LV");
        EXPECT_EQ(a->convertTabData(1), a->datadef);
        otherCopy.close();
    }

    // The message names the configuration file the keys are in.
    resetScriptedSeams();
    QTemporaryDir dir;
    Config config = t.config();
    config.password = QStringLiteral("not-the-password");
    ASSERT_TRUE(writeConfigFile(dir.filePath("zorvix.conf"), config));
    prepare(Config::load(dir.filePath("zorvix.conf")));
    app()->TablesOpen();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].endsWith("\nBitte database/user und database/password in der Zorvix "
                                                "Konfiguration " +
                                                dir.filePath("zorvix.conf") + " prüfen." + kDemoNote));
}

// Every answer of the kind "access denied" to the login itself names the login and its password, for the regular
// login and the administrator's: the server's refusals of the login or of the way it logs in, and the client's own
// of an authentication it cannot go (which no test server here gives for real).
TEST(TablesOpen, EveryRefusalOfTheLoginNamesTheLoginAndItsPassword) {
    Config config;
    config.host = QStringLiteral("db.example.org");
    config.user = QStringLiteral("zorvix");
    config.adminUser = QStringLiteral("zorvixadmin");
    config.file = QStringLiteral("/home/lena/.config/zorvix/zorvix.conf");
    const struct {
        unsigned code;
        const char* serverMessage;
        const char* cause;  // %1 the server and port, %2 the login
    } cases[] = {
        {1045, "Access denied for user 'zorvix'@'192.0.2.7' (using password: YES)",
         "Der Server %1 lehnt das Login '%2' ab: das Login oder sein Passwort stimmt nicht."},
        {1698, "Access denied for user 'root'@'192.0.2.7'",
         "Der Server %1 lehnt das Login '%2' ab: das Login oder sein Passwort stimmt nicht."},
        {1251, "Client does not support authentication protocol requested by server; consider upgrading MariaDB client",
         "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht kann."},
        {1275, "Server is running in --secure-auth mode, but 'zorvix'@'192.0.2.7' has a password in the old format",
         "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht kann."},
        {2049, "Connection using old (pre-4.1.1) authentication protocol refused (client option 'secure_auth' enabled)",
         "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht kann."},
        {2059, "Plugin auth_gssapi_client could not be loaded: cannot open shared object file",
         "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht kann."},
        {2061,
         "Authentication plugin 'caching_sha2_password' reported error: Authentication requires secure connection.",
         "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht kann."},
    };
    for (const auto& c : cases) {
        for (const bool admin : {false, true}) {
            SCOPED_TRACE(std::to_string(c.code) + (admin ? " administrator" : " regular"));
            const QString login = admin ? config.adminUser : config.user;
            const QString keys = admin ? QStringLiteral("database/admin_user und database/admin_password")
                                       : QStringLiteral("database/user und database/password");
            EXPECT_EQ(config.connectRefusal(admin, c.code, QString::fromUtf8(c.serverMessage)),
                      QString::fromUtf8(c.cause).arg(QStringLiteral("db.example.org:3306"), login) +
                          QStringLiteral("\n(%1: %2)\nBitte ").arg(c.code).arg(QString::fromUtf8(c.serverMessage)) +
                          keys + QStringLiteral(" in der Zorvix Konfiguration ") + config.file +
                          QStringLiteral(" prüfen."));
        }
    }
}

// A link lost during a read of the start (the session's settings after the login, the operators, the import's rights
// on a database without operators, the operators again after the offered import) is made again once and the start
// goes on as if nothing had happened. A server that stays away is a plain message (of a server that cannot be
// reached, or of one that stops answering while logging in) and the demonstration mode, never the fatal report.
TEST(TablesOpen, ALinkLostDuringAReadOfTheStartIsMadeAgainOnceAndAServerThatStaysAwayGivesTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    const QByteArray file = "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nO\tCD\tCarl D\t\tS4A2W1I1E2L2\n/*\n";
    const QString imported = QStringLiteral("Successfully imported 2 Zorvix records...");
    const QString loginMessage = QStringLiteral(
        "Der Server %1 hat beim Anmelden nicht (oder nicht wie ein Datenbank-Server) geantwortet.\n(2013: ");
    enum Moment { BeforeStart, AtTheImportsLastStep };
    const struct {
        const char* what;
        QByteArray marker;  // the read whose answer is lost
        bool withOperators;  // else the tables are empty and the import is offered
        Moment armed;
    } cases[] = {
        {"the session's settings", "SET SESSION innodb_lock_wait_timeout", true, BeforeStart},
        {"the operators", "FROM ZorviOperatorTable ORDER BY", true, BeforeStart},
        {"the import's rights", "information_schema.USER_PRIVILEGES", false, BeforeStart},
        {"the operators after the import", "FROM ZorviOperatorTable ORDER BY", false, AtTheImportsLastStep},
    };
    for (const auto& c : cases) {
        for (const bool staysAway : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (staysAway ? ", the server stays away" : ", the server is back"));
            TestDatabase t;
            t.createPlanningTables();
            if (c.withOperators)
                t.exec("INSERT INTO ZorviOperatorTable VALUES ('AB', 'Anna B', '', 'S2A1W5I1E1L1'), "
                       "('CD', 'Carl D', '', 'S4A2W1I1E2L2')");
            StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port,
                             /*hideTls=*/true);
            ASSERT_TRUE(proxy.isListening());
            Config config = t.config();
            config.host = QStringLiteral("127.0.0.1");
            config.port = proxy.port();
            prepare(config);
            resetScriptedSeams();
            QTemporaryDir dir;
            if (!c.withOperators) {
                scripted().fileNames.push_back(writeFile(dir, "f", file));
                scripted().answers.push_back(true);
            }
            if (c.armed == BeforeStart) proxy.cutAfter(c.marker, staysAway);
            app()->importWatch = [&](exchange::StoreStep step) {
                if (c.armed == AtTheImportsLastStep && step == exchange::StoreStep::Rename)
                    proxy.cutAfter(c.marker, staysAway);
            };
            EXPECT_NO_THROW(app()->TablesOpen());
            app()->importWatch = nullptr;
            EXPECT_TRUE(proxy.hasCut());
            App* a = app();
            EXPECT_TRUE(a->fOpenDone);
            QStringList messages = scripted().messages;
            if (!c.withOperators && c.armed == AtTheImportsLastStep) {
                EXPECT_EQ(messages.value(0), imported);
                messages.removeFirst();
            }
            if (!staysAway) {
                if (!c.withOperators && c.armed == BeforeStart) {
                    EXPECT_EQ(messages.value(0), imported);
                    messages.removeFirst();
                }
                EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
                EXPECT_TRUE(a->fConnect);
                EXPECT_EQ(a->opids[1], "AB");
                EXPECT_EQ(a->opids[2], "CD");
                EXPECT_EQ(a->radioAmt[2], 2);
                a->zorviDB.close();
                continue;
            }
            const QString where = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
            if (QByteArray(c.marker).startsWith("SET SESSION")) {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].startsWith(loginMessage.arg(where))) << messages[0].toStdString();
                EXPECT_TRUE(messages[0].endsWith(kDemoNote));
            } else if (QByteArray(c.marker).contains("PRIVILEGES")) {
                EXPECT_EQ(messages, (QStringList{App::unreadableText(), kNoImportMessage}));
            } else {
                EXPECT_EQ(messages, QStringList{demoMessage("127.0.0.1", proxy.port())});
            }
            EXPECT_EQ(scripted().beeps, 0);
            EXPECT_FALSE(a->fConnect);
            EXPECT_EQ(a->userid, "LV");
            EXPECT_EQ(a->convertTabData(1), a->datadef);
            a->zorviDB.close();
        }
    }
}

// The refusals of a server of the test's own whose settings the test changes: a server that admits no more
// connections (max_connections), a login past the server's max_user_connections, and a computer from which the server
// admits no login of any name. Each is one message naming the cause and the keys to check, then the demonstration
// mode, as the logins the shared server refuses.
TEST(TablesOpen, TheServersLimitsAndAComputerItAdmitsNoLoginFromAreAMessageNamingTheKeys) {
    REQUIRE_OWN_SERVER();
    OwnServer server({"--max-user-connections=2"});
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    Database admin;
    ASSERT_TRUE(admin.connect(server.settings())) << admin.errorMessage().toStdString();
    const auto run = [&](const QString& sql) { ASSERT_TRUE(admin.execute(sql)) << sql.toStdString(); };
    const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // Logins on this computer with SELECT on the database, and one for another computer only.
    for (const char* user : {"zu", "zn", "z0", "z1", "z2", "z3", "z4", "z5"}) {
        run(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw'").arg(user));
        run(QStringLiteral("GRANT SELECT ON zorvixown.* TO '%1'@'127.0.0.1'").arg(user));
    }
    run(QStringLiteral("CREATE USER 'zf'@'192.0.2.1' IDENTIFIED BY 'pw'"));
    std::vector<std::unique_ptr<Database>> held;  // other copies' connections
    const auto hold = [&](const QString& user) {
        ConnectionSettings s = server.settings();
        s.user = user;
        s.password = QStringLiteral("pw");
        held.push_back(std::make_unique<Database>());
        return held.back()->connect(s);
    };
    const auto start = [&](const QString& user) {
        resetScriptedSeams();
        Config config;
        config.host = QStringLiteral("127.0.0.1");
        config.port = server.port();
        config.databaseName = QStringLiteral("zorvixown");
        config.user = user;
        config.password = QStringLiteral("pw");
        prepare(config);
        EXPECT_NO_THROW(app()->TablesOpen());
        EXPECT_FALSE(app()->fConnect);
        EXPECT_EQ(app()->userid, "LV");
        EXPECT_TRUE(app()->fOpenDone);
        return scripted().messages.value(0);
    };
    const auto expectMessage = [&](const QString& m, const QString& cause, unsigned code, const QString& keys) {
        EXPECT_EQ(scripted().messages.size(), 1) << scripted().messages.join('|').toStdString();
        EXPECT_TRUE(m.startsWith(cause + QStringLiteral("\n(%1: ").arg(code))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(")\nBitte " + keys + " in der Zorvix Konfiguration prüfen." + kDemoNote))
            << m.toStdString();
    };

    {
        SCOPED_TRACE("a login past the server's max_user_connections");
        ASSERT_TRUE(hold("zu"));
        ASSERT_TRUE(hold("zu"));
        expectMessage(start("zu"), "Das Login 'zu' hat die Grenze seiner Verbindungen auf dem Server " + where +
                                       " erreicht.",
                      1203, "database/user");
    }
    {
        SCOPED_TRACE("a server that admits no more connections");
        run(QStringLiteral("SET GLOBAL max_connections = 10"));
        for (int i = 0; i < 12; ++i)
            if (!hold(QStringLiteral("z%1").arg(i / 2))) break;
        expectMessage(start("zn"),
                      "Der Server " + where + " nimmt keine Verbindung mehr an: er hat schon so viele, wie er zulässt.",
                      1040, "database/host und database/port");
        held.clear();
        run(QStringLiteral("SET GLOBAL max_connections = 151"));
    }
    {
        SCOPED_TRACE("a computer from which the server admits no login");
        // No login of the server is for this computer any more (the open connection stays).
        for (const char* user : {"root", "zorvixown", "zu", "zn", "z0", "z1", "z2", "z3", "z4", "z5"})
            run(QStringLiteral("RENAME USER '%1'@'127.0.0.1' TO '%1'@'192.0.2.9'").arg(user));
        expectMessage(start("zf"),
                      "Der Server " + where + " lässt von diesem Computer aus kein Login zu, auch 'zf' nicht.", 1130,
                      "database/host und database/user");
    }
}

TEST(TablesOpen, AdministratorModeUsesTheAdministratorLogin) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    t.exec("INSERT INTO ZorviOperatorTable VALUES ('AB', 'Anna B', '', 'S2A1W5I1E1L1')");
    Config config = t.config();
    config.user = QStringLiteral("nobody-here");
    config.password = QStringLiteral("wrong");
    prepare(config);
    app()->fAdmin = true;
    app()->TablesOpen();
    EXPECT_TRUE(app()->fConnect);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST(TablesOpen, EmptyOperatorTableAndImportCancelledGivesTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    prepare(t.config());
    app()->TablesOpen();
    EXPECT_EQ(scripted().dialogs, QStringList{kImportDialog});
    EXPECT_EQ(scripted().messages, QStringList{kNoImportMessage});
    EXPECT_TRUE(app()->fCancel);
    EXPECT_FALSE(app()->fConnect);
    EXPECT_FALSE(app()->zorviDB.isOpen());
    EXPECT_EQ(app()->userid, "LV");
    EXPECT_TRUE(app()->fOpenDone);
}

TEST(TablesOpen, MissingOperatorTableOffersTheImportWhichCreatesTheTables) {
    REQUIRE_TEST_DB();
    TestDatabase t;  // a database without any table
    prepare(t.config());
    QTemporaryDir dir;
    scripted().fileNames.push_back(writeFile(dir, "demo", demoFile().toUtf8()));
    scripted().answers.push_back(true);
    app()->TablesOpen();
    EXPECT_EQ(scripted().dialogs, QStringList{kImportDialog});
    EXPECT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages.value(0).startsWith("Successfully imported "));
    EXPECT_TRUE(app()->fConnect);
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 8);
    EXPECT_EQ(app()->pops[2], 4);  // BM, second by ID
    EXPECT_EQ(app()->pops[8], 3);  // SB, the planner without a grid row
}

TEST(TablesOpen, AnOfferedImportThatCreatesNoTablesGivesTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    const struct {
        const char* what;
        QByteArray file;
        bool answer;
        QStringList messages;
    } cases[] = {
        {"question answered No", "* Zorvix Data\nP\t202301\tN\t\n/*\n", false, {kNoImportMessage}},
        {"wrong first line", "* Other Data\n/*\n", true, {kWrongFormat, kNoImportMessage}},
        {"no end line", "* Zorvix Data\nP\t202301\tN\t\n", true, {kCorrupted, kNoImportMessage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase t;  // a database without any table
        prepare(t.config());
        resetScriptedSeams();
        QTemporaryDir dir;
        scripted().fileNames.push_back(writeFile(dir, "f", c.file));
        scripted().answers.push_back(c.answer);
        app()->TablesOpen();
        EXPECT_EQ(scripted().messages, c.messages);
        EXPECT_FALSE(app()->fCancel);
        EXPECT_FALSE(app()->fConnect);
        EXPECT_EQ(app()->userid, "LV");
        EXPECT_EQ(app()->usernr, 1);
        EXPECT_TRUE(app()->fOpenDone);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"), "0");
    }
}

// The server goes away while the offered import stores: the plain message, then the demonstration mode. When the
// swap of the tables was sent and its answer lost, the import says that the data may have been replaced, and the start
// goes on in the demonstration mode without saying that nothing was imported.
TEST(TablesOpen, AnOfferedImportWhoseServerGoesAwayGivesTheDemonstrationMode) {
    REQUIRE_TEST_DB();
    const struct {
        const char* what;
        exchange::StoreStep step;  // where the server goes away
        QStringList messages;
    } cases[] = {
        {"while the tables are filled", exchange::StoreStep::Created, {App::disconnectedText(), kNoImportMessage}},
        {"with the answer to the swap", exchange::StoreStep::Rename, {App::mayBeReplacedText(), kDemoNote.mid(3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase t;  // a database without any table
        StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
        ASSERT_TRUE(proxy.isListening());
        Config config = t.config();
        config.host = QStringLiteral("127.0.0.1");
        config.port = proxy.port();
        prepare(config);
        resetScriptedSeams();
        QTemporaryDir dir;
        scripted().fileNames.push_back(writeFile(dir, "demo", demoFile().toUtf8()));
        scripted().answers.push_back(true);
        app()->importWatch = [&](exchange::StoreStep step) {
            if (step != c.step) return;
            if (step == exchange::StoreStep::Rename)
                proxy.cutAfter("RENAME TABLE", /*refuseAfterCut=*/true);
            else
                proxy.refuse();
        };
        EXPECT_NO_THROW(app()->TablesOpen());
        app()->importWatch = nullptr;
        EXPECT_EQ(scripted().messages, c.messages);
        EXPECT_FALSE(app()->fConnect);
        EXPECT_EQ(app()->userid, "LV");
        EXPECT_TRUE(app()->fOpenDone);
        app()->zorviDB.close();
    }
}

TEST(TablesOpen, ImportAnsweredNoLeavesTheRunConnectedWithoutOperators) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    prepare(t.config());
    QTemporaryDir dir;
    scripted().fileNames.push_back(writeFile(dir, "demo", demoFile().toUtf8()));
    scripted().answers.push_back(false);
    app()->TablesOpen();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(app()->fConnect);
    EXPECT_FALSE(app()->fCancel);
    EXPECT_EQ(app()->pops, IntArray20{});
}

TEST(TablesCreateDrop, CreateOnAnExistingTableIsFatalAndDropAnsweredNoChangesNothing) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec("CREATE TABLE ZorviPeriodTable (x TEXT)");
    connectTo(t);
    EXPECT_THROW(app()->TablesCreate(), FatalExit);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].startsWith("Error creating Zorvi Period table.\n1050 / "));
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 0);  // created before the failure

    resetScriptedSeams();
    EXPECT_FALSE(app()->TablesDrop());
    ASSERT_EQ(scripted().questions.size(), 1);
    EXPECT_EQ(scripted().questions[0], QStringLiteral("Achtung! Die Zorvix Datenbank wird gelöscht mit allen "
                                                      "gebiddeten Monaten.\n\nSchon einen Export gemacht?\n\n"
                                                      "Willst du die Datenbank\n*wirklich* löschen?"));
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 0);

    // Yes drops what exists (two tables) and passes over what does not (the other two).
    scripted().answers.push_back(true);
    EXPECT_TRUE(app()->TablesDrop());
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), -1);
    EXPECT_EQ(rowCount(t, "ZorviPeriodTable"), -1);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

TEST(TablesClose, ClosesAUsableConnectionAndLeavesAnUnusableOneAlone) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    connectTo(t);
    app()->TablesClose();
    EXPECT_FALSE(app()->fConnect);
    EXPECT_FALSE(app()->zorviDB.isOpen());

    // A server that cannot be reached: asking it to connect again fails, and the flag keeps its value.
    prepare(t.config());
    ConnectionSettings unreachable = t.settings();
    unreachable.port = closedPort();
    EXPECT_FALSE(app()->zorviDB.connect(unreachable));
    app()->fConnect = true;
    app()->TablesClose();
    EXPECT_TRUE(app()->fConnect);
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// ---- Import ----

class Import : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        t.createPlanningTables();
        t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', 'z@example%46org', 'S2A1W5I1E1L1')");
        t.exec("INSERT INTO ZorviPeriodTable VALUES ('202301', 'Y', '')");
        t.exec("INSERT INTO ZorviScheduleTable VALUES ('202301', 'ZZ', '1111111111111111111111111111111')");
        t.exec("INSERT INTO ZorviSwitchingTable VALUES ('ZZ', '--', '202301', '05', '')");
        connectTo(t);
        before = dump(t);
    }
    void TearDown() override {
        app()->importWatch = nullptr;
        app()->exportWatch = nullptr;
    }
    TestDatabase t;
    QStringList before;
};

TEST_F(Import, RefusedFilesLeaveEveryRowInPlace) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty file", "", kWrongFormat},
        {"other first line", "* Other Data\n/*\n", kWrongFormat},
        {"identification followed by a blank", "* Zorvix Data \n/*\n", kWrongFormat},
        {"no end line", "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\n", kCorrupted},
        {"last line a comment", "* Zorvix Data\nP\t202301\tN\t\n* /*\n", kCorrupted},
        {"last line empty", "* Zorvix Data\nP\t202301\tN\t\n\n", kCorrupted},
        {"end line with a blank", "* Zorvix Data\n/* \n", kCorrupted},
        {"binary", QByteArray("\x00\x01\x02\xFF\xFE", 5), kWrongFormat},
    };
    for (const auto& c : cases) {
        resetScriptedSeams();
        scripted().fileNames.push_back(writeFile(dir, "f", c.bytes));
        scripted().answers.push_back(true);
        app()->App31Import();
        EXPECT_EQ(scripted().messages, QStringList{c.message}) << c.what;
        EXPECT_TRUE(scripted().questions.isEmpty()) << c.what;
        EXPECT_FALSE(app()->fCancel) << c.what;
        EXPECT_EQ(dump(t), before) << c.what;
    }

    // Files that cannot be read: a missing one, a folder.
    for (const QString& path : {dir.filePath("does-not-exist"), dir.path()}) {
        resetScriptedSeams();
        scripted().fileNames.push_back(path);
        app()->App31Import();
        EXPECT_EQ(scripted().messages, QStringList{"That file cannot be read...\nImport aborted."});
        EXPECT_EQ(dump(t), before);
    }
    resetScriptedSeams();
    const QString unreadable = writeFile(dir, "locked", "* Zorvix Data\n/*\n");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    scripted().fileNames.push_back(unreadable);
    app()->App31Import();
    if (::geteuid() != 0) {
        EXPECT_EQ(scripted().messages, QStringList{"That file cannot be read...\nImport aborted."});
    }
    EXPECT_EQ(dump(t).size(), before.size());
}

TEST_F(Import, CancelAndAnswerNoChangeNothing) {
    app()->App31Import();
    EXPECT_TRUE(app()->fCancel);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_EQ(scripted().lastFolder, dialogFolder());

    QTemporaryDir dir;
    scripted().fileNames.push_back(writeFile(dir, "f", "* Zorvix Data\nP\t202301\tN\t\n/*\n"));
    scripted().answers.push_back(false);
    app()->App31Import();
    EXPECT_FALSE(app()->fCancel);
    EXPECT_EQ(scripted().questions.size(), 1);
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(dump(t), before);
}

TEST_F(Import, CountMessageTakesTheSingularOnlyForOne) {
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"* zorvix DATA\n\nP\t202301\tN\t\n/*\n", "Successfully imported 1 Zorvix record..."},
        {"* Zorvix Data\r\nP\t202301\tN\t\r\nP\t202302\tN\t\r\n/*\r\n", "Successfully imported 2 Zorvix records..."},
    };
    for (const auto& c : cases) {
        resetScriptedSeams();
        importBytes(c.bytes);
        EXPECT_EQ(scripted().messages, QStringList{c.message});
    }
    // The tables were replaced: the sentinel rows are gone.
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 0);
    EXPECT_EQ(rowCount(t, "ZorviPeriodTable"), 2);
}

TEST_F(Import, BadRecordsAreReportedOneByOneAndTheRestIsStored) {
    const QByteArray file =
        "* Zorvix Data\n"
        "O\tAB\tAnna Beispiel\t\tS2A1W5I1E1L1\n"
        "o\tCD\tO'Brien Carl\tc.o'brien@example.org\tS0A2W1I1E1L0\textra\n"
        "O\tEF\tEva Maria Frei\t\tS2A1W5I1E1L1\n"
        "O\tGH\tGina\tHuber\tgina@example.org\tS2A1W5I1E1L1\n"  // a tab inside the name
        "O\tIJ\tBack\\slash Ivo\t\tS2A1W5I1E1L1\n"
        "O\t'; DROP TABLE ZorviOperatorTable; --\tX Y\t\tS2A1W5I1E1L1\n"
        "O\tK'\tKim Olsen\t\tS2'); DROP TABLE ZorviPeriodTable; --\n"
        "O\tL'\tLea Olsen\t\tS2A1W5I1E1L1\n"
        "O\tLM\tL M\n"
        "\n"
        "P\t202301\ty\t05E12 \n"
        "P\t202302\tNN\t\n"
        "S\t202301\tAB\tx./ wft1ag.....................<\n"
        "S\t202301\tCD\t<\n"
        "S\t202301\tEF\t\n"
        "S\t2023'1\tAB\t1234567890123456789012345678\\<\n"
        "S\t202302\tAB\t" +
        QByteArray(2000000, '/') +
        "<\n"
        "W\t202301\tAB--\t05\n"
        "W\t202301\tCDAB\t07xy\n"
        " W\t202301\tCDAB\t0712\n"
        "P\t202302\tN\t" +
        QByteArray(70000, '1') +
        "\n"
        "* a comment\n"
        "/*\n"
        "O\tZZ\tAfter End\t\tS2A1W5I1E1L1\n";
    importBytes(file);
    // Every refusal names its line; names with no blank or several are the registry's and come in.
    const QStringList expected = {
        kNameRefused + ignoredIn(5),
        "Operator ID length not 2." + ignoredIn(7),
        "Invalid data string length received for user K': 'S2'); DROP TABLE ZorviPeriodTable; --'!\n"
        "Record in line 8 ignored.",
        "Import record has too few fields." + ignoredIn(10),
        "Published flag length not 1." + ignoredIn(13),
        "Schedule Bidding days less than 28.\nRecord in line 15 ignored.\n''",
        "No trailing '<' at end of bidding line." + ignoredIn(16),
        "Schedule year/month '2023'1' is not a month." + ignoredIn(17),
        "Schedule Bidding days more than 31.\nRecord in line 18 ignored.\n'" + QString(100, '/') + QChar(0x2026) + "'",
        "Import record does not commence with P, S, or O." + ignoredIn(21),
        "ZorviSpecials too long for the database: 70000 bytes, at most 65535." + ignoredIn(22),
        "Successfully imported 9 Zorvix records...",
    };
    EXPECT_EQ(scripted().messages, expected);
    // Every refusal came before the question.
    EXPECT_EQ(scripted().questions.size(), 1);
    const QStringList rows = dump(t);
    const QStringList stored = {
        "ZorviOperatorTable: AB|Anna Beispiel||S2A1W5I1E1L1",
        "ZorviOperatorTable: CD|O%39Brien Carl|c%46o%39brien@example%46org|S0A2W1I1E1L0",
        "ZorviOperatorTable: EF|Eva Maria Frei||S2A1W5I1E1L1",
        "ZorviOperatorTable: IJ|Back\\slash Ivo||S2A1W5I1E1L1",
        "ZorviOperatorTable: L'|Lea Olsen||S2A1W5I1E1L1",
        "ZorviPeriodTable: 202301|Y|05E12 ",
        "ZorviScheduleTable: 202301|AB|XX%47 WFT1AGXXXXXXXXXXXXXXXXXXXXX",
        "ZorviSwitchingTable: 202301|AB|--|05|",
        "ZorviSwitchingTable: 202301|CD|AB|07|xy",
    };
    EXPECT_EQ(rows, stored);
}

// Names with one blank and fewer than six characters, and address lists, are what older files and databases hold:
// the import takes them with their operators' rows, and every copy starts on them.
TEST_F(Import, OlderNamesAndAddressesComeInWithTheirOperatorsRows) {
    const QString days(31, QLatin1Char(' '));
    const QByteArray file = QStringLiteral(
                                "* Zorvix Data\n"
                                "O\tLW\tLi Wu\t\tS2A1W5I1E1L1\n"
                                "O\tAB\tAl Bo\tal@example.org\tS0A2W1I1E1L0\n"
                                "O\tRM\tRita Moser\trita@example.org, rita.m@example.org\tS3A1W5I1E1L1\n"
                                "P\t202701\tY\t\n"
                                "S\t202701\tLW\t%1<\n"
                                "S\t202701\tAB\t%1<\n"
                                "S\t202701\tRM\t%1<\n"
                                "W\t202701\tLWAB\t0512\n"
                                "W\t202701\tRMLW\t07\n"
                                "/*\n")
                                .arg(days)
                                .toUtf8();
    importBytes(file);
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 9 Zorvix records..."});
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(CONCAT(ZorviID, ':', ZorviName, ':', ZorviEmail) ORDER BY ZorviID "
                       "SEPARATOR '|') AS v FROM ZorviOperatorTable"),
              "AB:Al Bo:al@example%46org|LW:Li Wu:|RM:Rita Moser:rita@example%46org, rita%46m@example%46org");
    EXPECT_EQ(rowCount(t, "ZorviScheduleTable"), 3);
    EXPECT_EQ(rowCount(t, "ZorviSwitchingTable"), 2);

    resetScriptedSeams();
    prepare(t.config());
    EXPECT_NO_THROW(app()->TablesOpen());
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_TRUE(app()->fConnect);
    EXPECT_EQ(app()->radioAmt[1], 2);  // AB
    EXPECT_EQ(app()->pops[3], 3);      // RM
}

// A period that is no month of the calendar is refused, and so are the schedule and swap lines of such a month,
// each naming its line: no copy offers a day of "202713" to swap.
TEST_F(Import, RowsOfAMonthThatIsNoMonthAreRefusedAsItsPeriodIs) {
    const QString days(31, QLatin1Char(' '));
    const QByteArray file = QStringLiteral(
                                "* Zorvix Data\n"
                                "O\tAB\tAnna Berg\t\tS2A1W5I1E1L1\n"
                                "O\tCD\tCarl Dorn\t\tS2A1W5I1E1L1\n"
                                "P\t202713\tN\t\n"
                                "P\t202701\tN\t\n"
                                "S\t202713\tAB\t%1<\n"
                                "S\t202701\tAB\t%1<\n"
                                "W\t202713\tABCD\t3005\n"
                                "W\t202701\tABCD\t0512\n"
                                "W\t000001\tCD--\t05\n"
                                "/*\n")
                                .arg(days)
                                .toUtf8();
    importBytes(file);
    const QStringList expected = {
        "Period year/month '202713' is not a month." + ignoredIn(4),
        "Schedule year/month '202713' is not a month." + ignoredIn(6),
        "Switching date '202713' is not a month." + ignoredIn(8),
        "Switching date '000001' is not a month." + ignoredIn(10),
        "Successfully imported 5 Zorvix records...",
    };
    EXPECT_EQ(scripted().messages, expected);
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(DISTINCT ZorviYearMonth) AS v FROM ZorviScheduleTable"), "202701");
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(DISTINCT ZorviYearMonth) AS v FROM ZorviSwitchingTable"), "202701");
}

TEST_F(Import, FilesWithoutAStorableRecordAreRefusedBeforeTheQuestion) {
    const QByteArray badOperator = "O\tAB\tAnna\t\tS2A1W5I1E1L1\n";
    const struct {
        const char* what;
        QByteArray body;
        QStringList rejections;
    } cases[] = {
        {"no record at all", "", {}},
        {"every record refused",
         badOperator + "P\t202301\tX\t\nP\t202713\tN\t\n",
         {kNameRefused + ignoredIn(2), "Published flag is not Y or N." + ignoredIn(3),
          "Period year/month '202713' is not a month." + ignoredIn(4)}},
        {"a value over its column's size",
         "P\t202301\tN\t" + QByteArray(65536, '1') + "\n",
         {"ZorviSpecials too long for the database: 65536 bytes, at most 65535." + ignoredIn(2)}},
        {"a 20 MB line",
         "O\tAB\tAnna B\t\tS" + QByteArray(20 * 1024 * 1024, '1') + "\n",
         {"ZorviData too long for the database: 20971521 bytes, at most 65535." + ignoredIn(2)}},
    };
    for (const auto& c : cases) {
        resetScriptedSeams();
        importBytes("* Zorvix Data\n" + c.body + "/*\n");
        EXPECT_EQ(scripted().messages, c.rejections + QStringList{kNothing}) << c.what;
        EXPECT_TRUE(scripted().questions.isEmpty()) << c.what;
        EXPECT_EQ(dump(t), before) << c.what;
    }
}

TEST_F(Import, AFileMixingEncodingsIsRefusedAndALatin1FileReadAsLatin1) {
    importBytes("* Zorvix Data\nO\tJM\tJ\xC3\xBCrg M\xC3\xBCller\t\tS2A1W5I1E1L1\n\nP\t202301\tN\tM\xFC\n/*\n");
    EXPECT_EQ(scripted().messages,
              QStringList{"That file mixes UTF-8 with another encoding (first in line 4)...\nImport aborted."});
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_EQ(dump(t), before);

    resetScriptedSeams();
    importBytes("* Zorvix Data\nO\tJM\tJ\xFCrg M\xFCller\t\tS2A1W5I1E1L1\n/*\n");
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 1 Zorvix record..."});
    EXPECT_EQ(t.scalar("SELECT ZorviName AS v FROM ZorviOperatorTable"), QStringLiteral("Jürg Müller"));
    resetScriptedSeams();
    importBytes("* Zorvix Data\nO\tJM\tJ\xC3\xBCrg M\xC3\xBCller\t\tS2A1W5I1E1L1\n/*\n");
    EXPECT_EQ(t.scalar("SELECT ZorviName AS v FROM ZorviOperatorTable"), QStringLiteral("Jürg Müller"));
}

// A value with a character that the database's character set has no place for (a name with "Ł" in a latin1
// database, the server's own default; a character beyond U+FFFF in utf8mb3) is refused before anything is written,
// naming its line and the character, as the registry refuses it; the rest is imported. So at the start, from the
// menu and by zorvix-load.
TEST(ImportCharacterSets, ACharacterTheDatabaseCannotHoldIsRefusedNamingItsLineAndTheRestImported) {
    REQUIRE_TEST_DB();
    const QString days(31, QLatin1Char(' '));
    const QByteArray file = QStringLiteral(
                                "* Zorvix Data\n"
                                "O\tLN\t\u0141ukasz Nowak\t\tS2A1W5I1E1L1\n"
                                "O\tAB\tAnna B\U0001F600\t\tS2A1W5I1E1L1\n"
                                "O\tJM\tJ\u00FCrg M\u00FCller\tj@example.org\tS2A1W5I1E1L1\n"
                                "P\t202301\tN\t05\u0107\n"
                                "P\t202302\tN\t05E\n"
                                "S\t202301\tJM\t%1<\n"
                                "/*\n")
                                .arg(days)
                                .toUtf8();
    const QString ignored2 = QStringLiteral("\nRecord in line 2 ignored.");
    const struct {
        const char* charset;
        QStringList rejections;
        qint64 imported;
    } sets[] = {
        {"latin1",
         {QStringLiteral("ZorviName holds '\u0141' (U+0141), a character the database's character set latin1 cannot "
                         "store.") +
              ignored2,
          QStringLiteral("ZorviName holds '\U0001F600' (U+1F600), a character the database's character set latin1 "
                         "cannot store.\nRecord in line 3 ignored."),
          QStringLiteral("ZorviSpecials holds '\u0107' (U+0107), a character the database's character set latin1 "
                         "cannot store.\nRecord in line 5 ignored.")},
         3},
        {"utf8mb3",
         {QStringLiteral("ZorviName holds '\U0001F600' (U+1F600), a character the database's character set utf8mb3 "
                         "cannot store.\nRecord in line 3 ignored.")},
         5},
    };
    enum class Way { Start, Menu, Loader };
    for (const auto& set : sets) {
        for (Way way : {Way::Start, Way::Menu, Way::Loader}) {
            SCOPED_TRACE(std::string(set.charset) + (way == Way::Start ? " at the start" : way == Way::Menu ? " from the menu" : " by zorvix-load"));
            TestDatabase t;
            t.exec(QStringLiteral("ALTER DATABASE %1 CHARACTER SET %2").arg(t.name(), QString::fromLatin1(set.charset)));
            const QString imported = QStringLiteral("Successfully imported %1 Zorvix records...").arg(set.imported);
            QTemporaryDir dir;
            const QString path = writeFile(dir, "import.txt", file);
            resetScriptedSeams();
            if (way == Way::Loader) {
                ASSERT_TRUE(writeConfigFile(dir.filePath("zorvix.conf"), t.config()));
                QProcess p;
                p.start(QStringLiteral(ZORVIX_LOAD), {"--config", dir.filePath("zorvix.conf"), path});
                ASSERT_TRUE(p.waitForFinished(60000));
                EXPECT_EQ(p.exitCode(), 4);
                const QString said = QString::fromUtf8(p.readAllStandardError());
                EXPECT_EQ(said, (set.rejections + QStringList{imported}).join("\n") + "\n");
            } else {
                prepare(t.config());
                if (way == Way::Menu) {
                    t.createPlanningTables();
                    t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')");
                    ASSERT_TRUE(app()->zorviDB.connect(t.settings()));
                    app()->fConnect = true;
                }
                scripted().fileNames.push_back(path);
                scripted().answers.push_back(true);
                EXPECT_NO_THROW(way == Way::Start ? app()->TablesOpen() : app()->App31Import());
                EXPECT_EQ(scripted().messages, set.rejections + QStringList{imported});
                EXPECT_EQ(scripted().beeps, 0);
                EXPECT_TRUE(app()->fConnect);
                app()->zorviDB.close();
            }
            EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(ZorviName ORDER BY ZorviID) AS v FROM ZorviOperatorTable"),
                      set.imported == 5 ? QStringLiteral("J\u00FCrg M\u00FCller,\u0141ukasz Nowak")
                                        : QStringLiteral("J\u00FCrg M\u00FCller"));
            EXPECT_EQ(rowCount(t, "ZorviScheduleTable"), 1);
        }
    }
}

// Each step of storing an import can fail: the import then ends with the fatal database message, and the
// rows stored before stay, readable by another copy of the program throughout. (A lost connection is no such
// failure: see ALostConnectionStartsTheStoreOver...)
TEST_F(Import, AFailingStepLeavesThePreviousRowsAndIsFatal) {
    const QByteArray file =
        "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nP\t202301\tN\t\nP\t202302\tN\t\nS\t202301\tAB\t"
        "1111111111111111111111111111111<\n/*\n";
    const struct {
        const char* what;
        exchange::StoreStep step;
        int atRow;            // for RowStored: the row after which the other copy acts
        const char* sql;      // what the other copy does then; %1 the import's connection id
        const char* message;  // the start of the fatal message; nullptr: the import succeeds
    } cases[] = {
        {"nothing fails", exchange::StoreStep::RowStored, 2, nullptr, nullptr},
        {"a refusing trigger", exchange::StoreStep::Created, 0,
         "CREATE TRIGGER refuse BEFORE INSERT ON ZorviPeriodTable_new%1 FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not today'",
         "DB error importing record into Zorvi Period table.\n1644: not today!"},
        {"a failing rename", exchange::StoreStep::Rename, 0, "CREATE TABLE ZorviPeriodTable_old%1 (x TEXT)",
         "DB error replacing the Zorvix tables by the imported records.\n1050: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectTo(t);
        resetScriptedSeams();
        const QStringList previous = dump(t);
        const qint64 id = app()->zorviDB.select("SELECT CONNECTION_ID() AS v").fieldInt("v");
        int rowsStored = 0;
        int watched = 0;
        app()->importWatch = [&](exchange::StoreStep step) {
            if (step == exchange::StoreStep::RowStored) ++rowsStored;
            if (step != c.step || (step == exchange::StoreStep::RowStored && rowsStored != c.atRow)) return;
            ++watched;
            EXPECT_EQ(dump(t), previous);  // another copy reads the previous rows while the import runs
            if (c.sql) t.exec(QString::fromLatin1(c.sql).arg(id));
        };
        if (c.message) {
            EXPECT_THROW(importBytes(file), FatalExit);
            ASSERT_EQ(scripted().messages.size(), 1);
            EXPECT_TRUE(scripted().messages[0].startsWith(QString::fromUtf8(c.message)))
                << scripted().messages[0].toStdString();
            EXPECT_TRUE(
                scripted().messages[0].endsWith("!\n\nBitte melden Sie diesen unerwarteten Fehler, danke.\n"
                                                "Das Programm muss abgebrochen werden - Sorry."))
                << scripted().messages[0].toStdString();
            EXPECT_EQ(dump(t), previous);
        } else {
            importBytes(file);
            EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 4 Zorvix records..."});
            EXPECT_EQ(rowCount(t, "ZorviPeriodTable"), 2);
        }
        EXPECT_EQ(watched, 1);
        app()->importWatch = nullptr;
        t.exec("DROP TRIGGER IF EXISTS refuse");
        t.exec(QStringLiteral("DROP TABLE IF EXISTS ZorviPeriodTable_old%1").arg(id));
        // Where the import's connection lived on, it left no table of its own behind.
        if (app()->zorviDB.connectAgain() && app()->zorviDB.select("SELECT CONNECTION_ID() AS v").fieldInt("v") == id) {
            EXPECT_EQ(
                t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                        "DATABASE() AND (TABLE_NAME LIKE '%\\_new%1' OR TABLE_NAME LIKE '%\\_old%1')")
                             .arg(id)),
                "0");
        }
    }
}

// Records that every copy would take for one are refused, naming their line: an operator ID the database takes
// for an earlier one ('ÉM' = 'EM' = 'em' by its collation), a month read twice, a month's operator read twice; so is
// an operator whose settings the start-up load would refuse. The rest is stored, one operator per ID, and every copy
// starts on it.
TEST_F(Import, RecordsThatWouldBreakTheRegistryOrTheStartAreRefusedNamingTheirLine) {
    const QString days(31, QLatin1Char(' '));
    const QByteArray file = QStringLiteral(
                                "* Zorvix Data\n"
                                "O\tAB\tAnna Berg\t\tS2A1W5I1E1L1\n"
                                "O\tEM\tEmil Meier\temil@example.org\tS0A2W1I1E1L0\n"
                                "O\tAB\tAnnette Baum\t\tS0A1W5I1E1L1\n"
                                "O\tÉM\tÉmile Marchand\t\tS2A1W5I1E1L1\n"
                                "O\tem\tElla Moser\t\tS2A1W5I1E1L1\n"
                                "O\tCD\tCarl Dorn\t\tS9A1W5I1E1L1\n"
                                "P\t202301\tN\t\n"
                                "P\t202301\tY\t05E\n"
                                "S\t202301\tAB\t%1<\n"
                                "S\t202301\tEM\t%1<\n"
                                "S\t202301\tÉM\t%1<\n"
                                "S\t202301\tab\t%1<\n"
                                "S\t202302\tAB\t%1<\n"
                                "W\t202301\tABEM\t0512\n"
                                "W\t202301\tABEM\t0512\n"
                                "/*\n")
                                .arg(days)
                                .toUtf8();
    importBytes(file);
    const QStringList expected = {
        "Operator ID 'AB' is the same as 'AB' in line 2.\nRecord in line 4 ignored.",
        QStringLiteral("Operator ID 'ÉM' is the same as 'EM' in line 3.\nRecord in line 5 ignored."),
        "Operator ID 'em' is the same as 'EM' in line 3.\nRecord in line 6 ignored.",
        "Wrong status value imported: 'S9'!\nRecord in line 7 ignored.",
        "Period '202301' already read in line 8.\nRecord in line 9 ignored.",
        QStringLiteral("Schedule of 'ÉM' for '202301' already read in line 11.\nRecord in line 12 ignored."),
        "Schedule of 'ab' for '202301' already read in line 10.\nRecord in line 13 ignored.",
        "Successfully imported 8 Zorvix records...",
    };
    EXPECT_EQ(scripted().messages, expected);
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(ZorviID ORDER BY ZorviID) AS v FROM ZorviOperatorTable"), "AB,EM");
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) AS v FROM ZorviOperatorTable WHERE ZorviID = 'ÉM'")), "1");
    EXPECT_EQ(t.scalar("SELECT CONCAT(ZorviPublished, '[', ZorviSpecials, ']') AS v FROM ZorviPeriodTable"), "N[]");
    EXPECT_EQ(rowCount(t, "ZorviScheduleTable"), 3);
    EXPECT_EQ(rowCount(t, "ZorviSwitchingTable"), 2);  // requests may be there twice

    // Every copy starts on what was stored.
    resetScriptedSeams();
    prepare(t.config());
    EXPECT_NO_THROW(app()->TablesOpen());
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_TRUE(app()->fConnect);
    EXPECT_EQ(app()->pops[2], 0);  // EM
    EXPECT_EQ(app()->radioAmt[2], 2);
}

// IDs that differ only in case are one operator on every database: the import refuses the second and the third,
// naming their lines, also where the database's collation tells them apart (utf8mb4_bin).
TEST(ImportOnCollations, IdsThatDifferOnlyInCaseAreOneOperatorOnEveryDatabase) {
    REQUIRE_TEST_DB();
    const QByteArray file =
        "* Zorvix Data\n"
        "O\tBE\tBea Egli\t\tS2A1W5I1E1L1\n"
        "O\tbe\tBob Ernst\t\tS2A1W5I1E1L1\n"
        "O\tBf\tBen Frei\t\tS2A1W5I1E1L1\n"
        "O\tbF\tBen Fink\t\tS2A1W5I1E1L1\n"
        "P\t202701\tN\t\n"
        "/*\n";
    const QStringList expected = {
        "Operator ID 'be' is the same as 'BE' in line 2.\nRecord in line 3 ignored.",
        "Operator ID 'bF' is the same as 'Bf' in line 4.\nRecord in line 5 ignored.",
        "Successfully imported 3 Zorvix records...",
    };
    for (const char* collation : {"utf8mb4_general_ci", "utf8mb4_bin", "latin1_swedish_ci", "latin1_bin", "utf8mb3_bin",
                                  "utf8mb4_unicode_ci"}) {
        SCOPED_TRACE(collation);
        TestDatabase t;
        t.exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t.name(), collation));
        connectTo(t);
        resetScriptedSeams();
        importBytes(file);
        EXPECT_EQ(scripted().messages, expected);
        EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(ZorviName ORDER BY ZorviName) AS v FROM ZorviOperatorTable"),
                  "Bea Egli,Ben Frei");
        app()->zorviDB.close();
    }
}

// Whatever refuses an operator's record, the schedule and swap lines of his ID in the same file are refused with it,
// each naming its line and his: a swap line when either of its IDs is his. His ID is compared as the database
// compares IDs, and without regard to case ('be' lines of a refused 'BE' go too). Rows spelt as the ID of an
// operator the file stores stay his; rows of an ID without an operator line (a former operator's) are imported.
TEST(ImportOnCollations, TheRowsOfARefusedOperatorAreRefusedWithHim) {
    REQUIRE_TEST_DB();
    const QString days(31, QLatin1Char(' '));
    const QString rows = QStringLiteral(
                             "P\t202701\tN\t\n"
                             "P\t202702\tN\t\n"
                             "S\t202701\tBE\t%1<\n"
                             "S\t202702\tbe\t%1<\n"
                             "S\t202701\tCD\t%1<\n"
                             "S\t202701\tZZ\t%1<\n"
                             "W\t202701\tBECD\t0512\n"
                             "W\t202701\tCDbe\t0709\n"
                             "W\t202701\tZZCD\t0305\n"
                             "W\t202701\tCD--\t11\n")
                             .arg(days);
    const QString carl = QStringLiteral("O\tCD\tCarl Dorn\t\tS2A1W5I1E1L1");
    const QString bea = QStringLiteral("O\tBE\tBea Egli\t\tS2A1W5I1E1L1");
    const QString refusedSettings = QStringLiteral("O\tBE\tBea Egli\t\tX2A1W5I1E1L1");
    const struct {
        const char* what;
        const char* collation;
        int fillers;              // operators before the others, to make Bea the 21st
        QStringList operators;    // after the fillers and Carl
        QString refusedOperator;  // the operator line refused
        QString refusal;          // its refusal, without the line
        QStringList refusedIds;   // the row IDs refused with him
    } cases[] = {
        {"settings",
         "utf8mb4_general_ci",
         0,
         {refusedSettings},
         refusedSettings,
         "Data does not commence with 'S'.",
         {"BE", "be"}},
        {"settings, case told apart",
         "utf8mb4_bin",
         0,
         {refusedSettings},
         refusedSettings,
         "Data does not commence with 'S'.",
         {"BE", "be"}},
        {"a name",
         "utf8mb4_general_ci",
         0,
         {"O\tBE\tBea\t\tS2A1W5I1E1L1"},
         "O\tBE\tBea\t\tS2A1W5I1E1L1",
         kNameRefused,
         {"BE", "be"}},
        {"the 21st operator",
         "utf8mb4_bin",
         19,
         {bea},
         bea,
         "Zorvix loads at most 20 operators; this is operator 21 of the file.",
         {"BE", "be"}},
        {"a character set",
         "latin1_swedish_ci",
         0,
         {QStringLiteral("O\tBE\tBea \u0141\u0119cka\t\tS2A1W5I1E1L1")},
         QStringLiteral("O\tBE\tBea \u0141\u0119cka\t\tS2A1W5I1E1L1"),
         QStringLiteral("ZorviName holds '\u0141' (U+0141), a character the database's character set latin1 cannot "
                        "store."),
         {"BE", "be"}},
        {"the same ID in other case",
         "utf8mb4_general_ci",
         0,
         {bea, "O\tbe\tBob Ernst\t\tS2A1W5I1E1L1"},
         "O\tbe\tBob Ernst\t\tS2A1W5I1E1L1",
         "Operator ID 'be' is the same as 'BE' in line 3.",
         {"be"}},
        {"the same ID in other case, case told apart",
         "utf8mb4_bin",
         0,
         {bea, "O\tbe\tBob Ernst\t\tS2A1W5I1E1L1"},
         "O\tbe\tBob Ernst\t\tS2A1W5I1E1L1",
         "Operator ID 'be' is the same as 'BE' in line 3.",
         {"be"}},
        {"an ID the collation takes for theirs",
         "utf8mb4_general_ci",
         0,
         {QStringLiteral("O\tB\u00C9\tBea Egli\t\tX2A1W5I1E1L1")},
         QStringLiteral("O\tB\u00C9\tBea Egli\t\tX2A1W5I1E1L1"),
         "Data does not commence with 'S'.",
         {"BE", "be"}},
        {"an ID the collation tells apart",
         "utf8mb4_bin",
         0,
         {QStringLiteral("O\tB\u00C9\tBea Egli\t\tX2A1W5I1E1L1")},
         QStringLiteral("O\tB\u00C9\tBea Egli\t\tX2A1W5I1E1L1"),
         "Data does not commence with 'S'.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = {"* Zorvix Data"};
        for (int i = 0; i < c.fillers; ++i)
            lines << QStringLiteral("O\tF%1\tFiller Nummer %1\t\tS2A1W5I1E1L1").arg(QChar('A' + i));
        lines << carl << c.operators << rows.split('\n', Qt::SkipEmptyParts) << "/*";
        const auto lineOf = [&](const QString& text) { return static_cast<int>(lines.indexOf(text)) + 1; };
        const int refusedLine = lineOf(c.refusedOperator);
        ASSERT_GT(refusedLine, 0);
        QStringList expected = {c.refusal + ignoredIn(refusedLine)};
        QStringList schedules = {"BE", "be", "CD", "ZZ"}, swaps = {"BECD", "CDbe", "ZZCD", "CD--"};
        for (const QString& line : lines) {
            const QStringList f = line.split('\t');
            if (f[0] != "S" && f[0] != "W") continue;
            const QString refusedId = f[0] == "S"                           ? f[2]
                                      : c.refusedIds.contains(f[2].left(2)) ? f[2].left(2)
                                                                            : f[2].mid(2);
            if (!c.refusedIds.contains(refusedId)) continue;
            expected << QStringLiteral("%1 ID '%2' belongs to the operator record refused in line %3.")
                                .arg(f[0] == "S" ? "Schedule" : "Switching", refusedId)
                                .arg(refusedLine) +
                            ignoredIn(lineOf(line));
            schedules.removeAll(f[2]);
            swaps.removeAll(f[2]);
        }
        const qint64 stored = 1 + c.fillers + c.operators.size() - 1 + 2 + schedules.size() + swaps.size();
        expected << QStringLiteral("Successfully imported %1 Zorvix records...").arg(stored);

        TestDatabase t;
        t.exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t.name(), c.collation));
        connectTo(t);
        resetScriptedSeams();
        importBytes(lines.join('\n').toUtf8() + '\n');
        EXPECT_EQ(scripted().messages, expected);
        schedules.sort();
        swaps.sort();
        EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(ZorviID ORDER BY BINARY ZorviID) AS v FROM ZorviScheduleTable"),
                  schedules.join(','));
        EXPECT_EQ(t.scalar("SELECT GROUP_CONCAT(CONCAT(ZorviID1, ZorviID2) ORDER BY BINARY CONCAT(ZorviID1, ZorviID2)) "
                           "AS v FROM ZorviSwitchingTable"),
                  swaps.join(','));
        app()->zorviDB.close();
    }
}

// The start-up load reads 20 operators: the import refuses every operator past the 20th it stores (one it refuses
// for another reason does not count), naming its line and the limit, and every copy then starts with all of them.
TEST_F(Import, OperatorsPastTheTwentiethAreRefusedNamingTheirLineAndTheLimit) {
    QByteArray file = "* Zorvix Data\n";
    QStringList expected;
    int line = 1;
    for (const char* id : {"A0", "A1", "A2", "A3", "A4", "A5", "a5", "A6", "A7", "A8", "A9", "B0", "B1", "B2", "B3",
                           "B4", "B5", "B6", "B7", "B8", "B9", "C0", "C1"}) {
        file += "O\t" + QByteArray(id) + "\tXaver Ypsilon\t\tS2A1W5I1E1L1\n";
        ++line;
        if (QByteArray(id) == "a5")
            expected << QStringLiteral("Operator ID 'a5' is the same as 'A5' in line 7.\nRecord in line %1 ignored.").arg(line);
        if (id[0] == 'C')
            expected << QStringLiteral("Zorvix loads at most 20 operators; this is operator %1 of the file.\nRecord in line "
                                       "%2 ignored.")
                            .arg(id[1] == '0' ? 21 : 22)
                            .arg(line);
    }
    file += "P\t202301\tN\t\n/*\n";
    importBytes(file);
    EXPECT_EQ(scripted().messages, expected + QStringList{"Successfully imported 21 Zorvix records..."});
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 20);

    resetScriptedSeams();
    prepare(t.config());
    app()->TablesOpen();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(app()->userid, "B9");
}

// The tables of an import that was cut off (the program or the server killed) are dropped by the next import,
// whichever connection made them; an import that another copy runs at the same moment holds the import's named
// lock: the import waits for it to end (or gives up with the plain busy message) and leaves its tables to it.
TEST_F(Import, LeftoversOfACutOffImportGoButNotTheTablesOfAnImportRunningInAnotherCopy) {
    // A copy's import cut off long ago, on a connection that is gone: the new tables of one and the retired table of
    // another, spelt as the server may give them back; besides them a table that only looks like one.
    t.exec("CREATE TABLE ZorviOperatorTable_new987654 (ZorviID TEXT(2))");
    t.exec("CREATE TABLE ZorviScheduleTable_new987654 (ZorviID TEXT(2))");
    t.exec("CREATE TABLE ZorviPeriodTable_old4 (ZorviID TEXT(2))");
    t.exec("CREATE TABLE ZorviPeriodTable_newest (x TEXT)");

    // Another copy is importing: it holds the lock and has filled its new tables.
    Database other;
    ASSERT_TRUE(other.connect(t.settings()));
    const QString otherId = TestDatabase::connectionId(other);
    NamedLock otherLock(other);
    ASSERT_TRUE(otherLock.acquire(exchange::importLockName(), 5));
    const QStringList names = exchange::tableNames();
    for (int i = 0; i < 4; ++i) {
        const exchange::Table table = static_cast<exchange::Table>(i);
        ASSERT_TRUE(other.execute(QString(exchange::createStatements()[i])
                                      .replace(names[i], exchange::newTableName(table, otherId.toLongLong()))));
    }
    ASSERT_TRUE(other.execute("INSERT INTO " + exchange::newTableName(exchange::Table::Operator, otherId.toLongLong()) +
                              " VALUES ('OC', 'Otto C', '', 'S2A1W5I1E1L1')"));

    const QString tablesNow =
        "SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) AS v FROM information_schema.TABLES "
        "WHERE TABLE_SCHEMA = DATABASE()";
    const QString allTables = t.scalar(tablesNow);
    const QByteArray file = "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nP\t202301\tN\t\n/*\n";

    // An import that waits for the other copy's longer than its lock wait gives up with the plain message; it
    // touched nothing, neither the other copy's tables nor the leftovers.
    ConnectionSettings s = t.settings();
    s.lockWaitSeconds = 1;
    ASSERT_TRUE(app()->zorviDB.connect(s));
    EXPECT_NO_THROW(importBytes(file));
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    EXPECT_EQ(dump(t), before);
    EXPECT_EQ(t.scalar(tablesNow), allTables);

    // This copy's import waits for the lock (long enough for a busy machine); once it waits, the other copy's
    // tables are all there, and the other copy swaps them in and ends its import.
    resetScriptedSeams();
    s.lockWaitSeconds = 25;
    ASSERT_TRUE(app()->zorviDB.connect(s));
    const QString importer = TestDatabase::connectionId(app()->zorviDB);
    std::atomic<bool> sawTheWait{false};
    std::atomic<int> otherTables{0};
    std::atomic<unsigned> otherRename{1};
    std::thread otherCopy([&] {
        sawTheWait = TestDatabase::waitsForALock(importer);
        RecordSet rs = other.select(
            "SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
            "DATABASE() AND TABLE_NAME LIKE '%\\_new" +
            otherId + "'");
        otherTables = static_cast<int>(rs.fieldInt("n"));
        QStringList pairs;
        for (int i = 0; i < 4; ++i) {
            const exchange::Table table = static_cast<exchange::Table>(i);
            pairs << names[i] + " TO " + exchange::oldTableName(table, otherId.toLongLong());
            pairs << exchange::newTableName(table, otherId.toLongLong()) + " TO " + names[i];
        }
        other.execute("RENAME TABLE " + pairs.join(", "));
        otherRename = other.errorCode();
        for (int i = 0; i < 4; ++i)
            other.execute("DROP TABLE " +
                          exchange::oldTableName(static_cast<exchange::Table>(i), otherId.toLongLong()));
        otherLock.release();
    });
    importBytes(file);
    otherCopy.join();
    EXPECT_TRUE(sawTheWait);
    EXPECT_EQ(otherTables, 4);
    EXPECT_EQ(otherRename, 0u) << other.errorMessage().toStdString();
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 2 Zorvix records..."});
    EXPECT_EQ(dump(t), (QStringList{"ZorviOperatorTable: AB|Anna B||S2A1W5I1E1L1", "ZorviPeriodTable: 202301|N|"}));
    // What is left are the four tables and the one that only looked like a leftover.
    EXPECT_EQ(t.scalar(tablesNow),
              "ZorviOperatorTable,ZorviPeriodTable,ZorviPeriodTable_newest,ZorviScheduleTable,ZorviSwitchingTable");
}

// The store's connection is lost (the server ended it) at any step: the store starts over once on a new connection
// and replaces the tables by the file's rows, exactly once, leaving nothing behind. A server that stays away is a
// plain message, and the tables keep their rows.
TEST_F(Import, ALostConnectionStartsTheStoreOverOnANewOneAndAServerThatStaysAwayChangesNothing) {
    const QByteArray file =
        "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nP\t202301\tN\t\nP\t202302\tN\t\nS\t202301\tAB\t"
        "1111111111111111111111111111111<\n/*\n";
    const QStringList imported = {"ZorviOperatorTable: AB|Anna B||S2A1W5I1E1L1", "ZorviPeriodTable: 202301|N|",
                                  "ZorviPeriodTable: 202302|N|",
                                  "ZorviScheduleTable: 202301|AB|1111111111111111111111111111111"};
    const QString leftovers =
        "SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND (TABLE_NAME LIKE "
        "'%\\_new%' OR TABLE_NAME LIKE '%\\_old%')";
    const struct {
        exchange::StoreStep step;
        int atRow;  // for RowStored: the row after which the connection is ended
    } cases[] = {
        {exchange::StoreStep::Created, 0},
        {exchange::StoreStep::RowStored, 2},
        {exchange::StoreStep::Commit, 0},
        {exchange::StoreStep::Rename, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        connectTo(t);
        resetScriptedSeams();
        t.exec("DELETE FROM ZorviOperatorTable");
        t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')");
        int rows = 0, kills = 0;
        app()->importWatch = [&](exchange::StoreStep step) {
            if (step == exchange::StoreStep::RowStored) ++rows;
            if (step != c.step || kills > 0 || (step == exchange::StoreStep::RowStored && rows != c.atRow)) return;
            ++kills;
            t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(app()->zorviDB));
        };
        EXPECT_NO_THROW(importBytes(file));
        app()->importWatch = nullptr;
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 4 Zorvix records..."});
        EXPECT_EQ(dump(t), imported);
        EXPECT_EQ(t.scalar(leftovers), "0");
    }

    // The server goes away while the rows are stored and does not come back at once.
    t.exec("DELETE FROM ZorviOperatorTable");
    t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')");
    const QStringList previous = dump(t);
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = t.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    ASSERT_TRUE(app()->zorviDB.connect(s));
    resetScriptedSeams();
    app()->importWatch = [&](exchange::StoreStep step) {
        if (step == exchange::StoreStep::RowStored) proxy.refuse();
    };
    EXPECT_NO_THROW(importBytes(file));
    app()->importWatch = nullptr;
    EXPECT_EQ(scripted().messages, QStringList{App::disconnectedText()});
    EXPECT_EQ(dump(t), previous);

    // Back again: the import stores, and the new tables the lost connection left are gone.
    proxy.admit();
    resetScriptedSeams();
    importBytes(file);
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 4 Zorvix records..."});
    EXPECT_EQ(dump(t), imported);
    EXPECT_EQ(t.scalar(leftovers), "0");
    app()->zorviDB.close();
}

// The answer to the import's RENAME TABLE is lost (the server swapped the tables, or refused to, and the link broke
// before its answer came): the tables that stand once a new connection reaches the server decide. Swapped: the
// import is done, without storing the rows again; not swapped: it starts over. When no new connection can be made,
// the import says that the data may have been replaced, never that nothing was stored; a later import clears away
// what was left.
TEST_F(Import, ALostAnswerToTheSwapOfTheTablesIsDecidedByTheTablesThatStand) {
    const QByteArray file =
        "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nP\t202301\tN\t\nP\t202302\tN\t\nS\t202301\tAB\t"
        "1111111111111111111111111111111<\n/*\n";
    const QStringList imported = {"ZorviOperatorTable: AB|Anna B||S2A1W5I1E1L1", "ZorviPeriodTable: 202301|N|",
                                  "ZorviPeriodTable: 202302|N|",
                                  "ZorviScheduleTable: 202301|AB|1111111111111111111111111111111"};
    const QString leftovers =
        "SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND (TABLE_NAME LIKE "
        "'%\\_new%' OR TABLE_NAME LIKE '%\\_old%')";
    const QString success = "Successfully imported 4 Zorvix records...";
    const struct {
        const char* what;
        bool swapRefused;       // the server refuses the swap (a table of the retired name is in its way)
        bool reconnectRefused;  // the server stays away after the cut
        bool noTablesBefore;    // the database has none of the four tables yet
        QString message;
        bool replaced;  // the tables hold the file's rows afterwards
        int stores;     // how often the new tables were made
    } cases[] = {
        {"swapped, the server answers again", false, false, false, success, true, 1},
        {"swapped on a database without the tables, the server answers again", false, false, true, success, true, 1},
        {"not swapped, the server answers again", true, false, false, success, true, 2},
        {"swapped, the server stays away", false, true, false, App::mayBeReplacedText(), true, 1},
        {"not swapped, the server stays away", true, true, false, App::mayBeReplacedText(), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.exec("DROP TABLE IF EXISTS ZorviOperatorTable, ZorviPeriodTable, ZorviScheduleTable, ZorviSwitchingTable");
        if (!c.noTablesBefore) {
            t.createPlanningTables();
            t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')");
        }
        const QStringList previous = dump(t);
        StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
        ASSERT_TRUE(proxy.isListening());
        ConnectionSettings s = t.settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = proxy.port();
        ASSERT_TRUE(app()->zorviDB.connect(s));
        const QString id = TestDatabase::connectionId(app()->zorviDB);
        resetScriptedSeams();
        int stores = 0;
        app()->importWatch = [&](exchange::StoreStep step) {
            if (step == exchange::StoreStep::Created) ++stores;
            if (step != exchange::StoreStep::Rename || stores > 1) return;
            if (c.swapRefused) t.exec(QStringLiteral("CREATE TABLE ZorviPeriodTable_old%1 (x TEXT)").arg(id));
            proxy.cutAfter("RENAME TABLE", c.reconnectRefused);
        };
        EXPECT_NO_THROW(importBytes(file));
        app()->importWatch = nullptr;
        EXPECT_TRUE(proxy.hasCut());
        EXPECT_EQ(scripted().messages, QStringList{c.message});
        EXPECT_EQ(stores, c.stores);
        EXPECT_EQ(dump(t), c.replaced ? imported : previous);
        if (!c.reconnectRefused) {
            EXPECT_EQ(t.scalar(leftovers), "0");
        }

        // Back again: a later import clears away what the lost connection left.
        proxy.admit();
        resetScriptedSeams();
        importBytes(file);
        EXPECT_EQ(scripted().messages, QStringList{success});
        EXPECT_EQ(dump(t), imported);
        EXPECT_EQ(t.scalar(leftovers), "0");
        app()->zorviDB.close();
    }
}

// The store's link breaks without the server noticing (a network drop) while it holds the import's lock: the server
// keeps the old session, and the lock with it. The store starts over on a new connection, which ends that session
// first: it takes the lock at once and stores, instead of waiting for its own lost lock and reporting another copy.
TEST_F(Import, ALinkBrokenUnnoticedWhileStoringStartsOverWithoutWaitingForItsOwnLock) {
    const QByteArray file =
        "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\nP\t202301\tN\t\nS\t202301\tAB\t"
        "1111111111111111111111111111111<\n/*\n";
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = t.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    ASSERT_TRUE(app()->zorviDB.connect(s));
    resetScriptedSeams();
    app()->importWatch = [&](exchange::StoreStep step) {
        if (step == exchange::StoreStep::Created && proxy.keptServerSides() == 0) proxy.dropClients();
    };
    EXPECT_NO_THROW(importBytes(file));
    app()->importWatch = nullptr;
    EXPECT_EQ(proxy.keptServerSides(), 1);
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 3 Zorvix records..."});
    EXPECT_EQ(dump(t), (QStringList{"ZorviOperatorTable: AB|Anna B||S2A1W5I1E1L1", "ZorviPeriodTable: 202301|N|",
                                    "ZorviScheduleTable: 202301|AB|1111111111111111111111111111111"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                       "(TABLE_NAME LIKE '%\\_new%' OR TABLE_NAME LIKE '%\\_old%')"),
              "0");
    app()->zorviDB.close();
}

// A login without the right to create tables (the regular login, as the README sets it up) hears that the import
// needs the administrator's login before it chooses a file: at the start on a database without tables (then the
// demonstration mode, as after a declined import), from the menu (nothing changes, the program goes on) and in
// zorvix-load. The server's grants decide: a grant on the database by pattern counts, and a login whose rights come
// from a role (which the server does not show it) is let through to the store, which says what is missing.
TEST(ImportRights, ALoginWithoutTheRightToCreateTablesHearsSoBeforeTheFileDialog) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    const RegularLogin login(t);
    const QString& user = login.user;
    const QString& role = login.role;
    const QString& password = login.password;
    if (!login.granted)
        GTEST_SKIP() << "the test login may not grant rights (scripts/test gives it GRANT OPTION): "
                     << t.db().errorMessage().toStdString();
    Config config = t.config();
    config.user = config.adminUser = user;
    config.password = config.adminPassword = password;
    const QByteArray file = "* Zorvix Data\nO\tAB\tAnna B\t\tS2A1W5I1E1L1\n/*\n";
    const QString rightsMessage = QStringLiteral(
        "Der Import braucht das Login des Administrators: dem Login dieser Kopie fehlen dafür die Rechte CREATE, DROP, "
        "ALTER auf der Datenbank.\nEs wurde nichts verändert.");
    QTemporaryDir dir;

    // At the start, on a database without tables.
    prepare(config);
    scripted().fileNames.push_back(writeFile(dir, "f", file));
    scripted().answers.push_back(true);
    EXPECT_NO_THROW(app()->TablesOpen());
    EXPECT_EQ(scripted().messages, (QStringList{rightsMessage, kNoImportMessage}));
    EXPECT_TRUE(scripted().dialogs.isEmpty());
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_FALSE(app()->fConnect);
    EXPECT_EQ(app()->userid, "LV");
    EXPECT_TRUE(app()->fOpenDone);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) AS v FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"), "0");

    // At the start, on a database whose tables are empty: no file is chosen, so the same demonstration mode follows,
    // not a connected main window without operators.
    t.createPlanningTables();
    prepare(config);
    resetScriptedSeams();
    scripted().fileNames.push_back(writeFile(dir, "f", file));
    scripted().answers.push_back(true);
    EXPECT_NO_THROW(app()->TablesOpen());
    EXPECT_EQ(scripted().messages, (QStringList{rightsMessage, kNoImportMessage}));
    EXPECT_TRUE(scripted().dialogs.isEmpty());
    EXPECT_FALSE(app()->fConnect);
    EXPECT_EQ(app()->userid, "LV");
    EXPECT_TRUE(app()->fOpenDone);
    EXPECT_EQ(rowCount(t, "ZorviOperatorTable"), 0);

    // On a database with its rows (the import from the menu).
    t.exec("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')");
    const QStringList before = dump(t);
    const auto menuImport = [&] {
        prepare(config);
        ASSERT_TRUE(app()->zorviDB.connect(config.connection(false)));
        app()->fConnect = true;
        resetScriptedSeams();
        scripted().fileNames.push_back(writeFile(dir, "f", file));
        scripted().answers.push_back(true);
        EXPECT_NO_THROW(app()->_MenuFileImport_Action());
    };
    menuImport();
    EXPECT_EQ(scripted().messages, QStringList{rightsMessage});
    EXPECT_TRUE(scripted().dialogs.isEmpty());
    EXPECT_TRUE(app()->fConnect);
    EXPECT_EQ(dump(t), before);
    app()->zorviDB.close();

    // zorvix-load.
    ASSERT_TRUE(writeConfigFile(dir.filePath("zorvix.conf"), config));
    QProcess p;
    p.start(QStringLiteral(ZORVIX_LOAD), {"--config", dir.filePath("zorvix.conf"), "--replace", writeFile(dir, "f", file)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              "The login lacks rights the import needs on the database: CREATE, DROP, ALTER; nothing was loaded.\n");
    EXPECT_EQ(dump(t), before);

    // The rights granted on every database whose name fits a pattern: the import goes on to the file dialog.
    const QString pattern = t.name().left(t.name().size() - 2).replace(QLatin1Char('_'), QStringLiteral("\\_")) + "%";
    const QString rights = QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER");
    t.exec(QStringLiteral("REVOKE ALL PRIVILEGES ON %1.* FROM '%2'@'%'").arg(t.name(), user));
    t.exec(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'%'").arg(rights, pattern, user));
    menuImport();
    EXPECT_EQ(scripted().dialogs, QStringList{kImportDialog});
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 1 Zorvix record..."});
    app()->zorviDB.close();
    t.exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM '%2'@'%'").arg(pattern, user));
    t.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO '%2'@'%'").arg(t.name(), user));

    // Rights that would come from a role: the store says what is missing, and nothing changes.
    t.exec(QStringLiteral("CREATE ROLE %1").arg(role));
    t.exec(QStringLiteral("GRANT SELECT ON %1.* TO %2").arg(t.name(), role));
    t.exec(QStringLiteral("GRANT %1 TO '%2'@'%'").arg(role, user));
    t.exec(QStringLiteral("SET DEFAULT ROLE %1 FOR '%2'@'%'").arg(role, user));
    const QStringList imported = dump(t);
    menuImport();
    EXPECT_EQ(scripted().dialogs, QStringList{kImportDialog});
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].startsWith(QStringLiteral(
        "Der Import braucht das Login des Administrators: dem Login dieser Kopie fehlt ein Recht dafür.\n1142: ")))
        << scripted().messages[0].toStdString();
    EXPECT_EQ(dump(t), imported);
    app()->zorviDB.close();
}

// On a server with lower_case_table_names 1 the server gives the table names back in lower case: the import
// finds the tables it replaces and the leftovers it drops all the same.
TEST(ImportOnServer, TableNamesInLowerCaseAreTheTablesOfTheImport) {
    REQUIRE_OWN_SERVER();
    OwnServer server({"--lower-case-table-names=1"});
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    Database other;
    ASSERT_TRUE(other.connect(server.settings())) << other.errorMessage().toStdString();
    ASSERT_EQ(other.select("SELECT @@lower_case_table_names AS v").field("v"), "1");
    for (const QString& sql : exchange::createStatements()) ASSERT_TRUE(other.execute(sql));
    ASSERT_TRUE(other.execute("INSERT INTO ZorviOperatorTable VALUES ('ZZ', 'Zora Z', '', 'S2A1W5I1E1L1')"));
    ASSERT_TRUE(other.execute("CREATE TABLE ZorviPeriodTable_new777 (x TEXT)"));  // an import's leftover

    prepare(Config{});
    ASSERT_TRUE(app()->zorviDB.connect(server.settings()));
    app()->fConnect = true;
    for (const char* name : {"Anna B", "Berta C"}) {
        resetScriptedSeams();
        EXPECT_NO_THROW(importBytes(QStringLiteral("* Zorvix Data\nO\tAB\t%1\t\tS2A1W5I1E1L1\nP\t202301\tN\t\n/*\n")
                                        .arg(QString::fromLatin1(name))
                                        .toUtf8()));
        EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 2 Zorvix records..."});
        EXPECT_EQ(other.select("SELECT GROUP_CONCAT(ZorviName) AS v FROM ZorviOperatorTable").field("v"), name);
    }
    EXPECT_EQ(other
                  .select("SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) AS v FROM information_schema.TABLES "
                          "WHERE TABLE_SCHEMA = DATABASE()")
                  .field("v"),
              "zorvioperatortable,zorviperiodtable,zorvischeduletable,zorviswitchingtable");
    app()->zorviDB.close();
}

// A file whose duplicate check would not fit one statement of the server's max_allowed_packet (120,000 schedule
// lines against 2 MB) is checked in pieces, each compared with each other one: a line that repeats the first one's
// month and operator (in lower case) is refused, and nothing is reported as a lost connection. A file that would take
// too many pieces is refused as too large, plainly. (The server is the test's own: its settings change.)
TEST(ImportOnServer, TheDuplicateCheckOfABigFileRunsInPiecesThatFitTheServersPacket) {
    REQUIRE_OWN_SERVER();
    OwnServer server({"--max-allowed-packet=2M"});
    ASSERT_TRUE(server.isRunning()) << server.log().toStdString();
    prepare(Config{});
    ASSERT_TRUE(app()->zorviDB.connect(server.settings()));
    app()->fConnect = true;
    ASSERT_EQ(app()->zorviDB.select("SELECT @@max_allowed_packet AS v").field("v"), "2097152");

    // Months of 60 operators each, as many as the lines asked for; then the first line again in lower case.
    const auto scheduleFile = [](int lines) {
        const QByteArray days(31, ' ');
        QByteArray file = "* Zorvix Data\n";
        for (int n = 0; n < lines; ++n)
            file += "S\t" + QDate(2000, 1, 1).addMonths(n / 60).toString("yyyyMM").toLatin1() + "\t" + QByteArray(1, char('A' + n % 60 / 10)) + char('A' + n % 10) +
                    "\t" + days + "<\n";
        return file + "S\t200001\taa\t" + days + "<\n/*\n";
    };
    QTemporaryDir dir;
    scripted().fileNames.push_back(writeFile(dir, "big", scheduleFile(120000)));
    scripted().answers.push_back(false);  // the check is what counts: nothing is stored
    EXPECT_NO_THROW(app()->App31Import());
    EXPECT_EQ(scripted().messages,
              QStringList{"Schedule of 'aa' for '200001' already read in line 2.\nRecord in line 120002 ignored."});
    EXPECT_EQ(scripted().questions.size(), 1);

    // With 64 KB a statement, 15,000 lines would take too many pieces (a connection takes the server's value when it
    // opens).
    Database other;
    ASSERT_TRUE(other.connect(server.settings()));
    ASSERT_TRUE(other.execute("SET GLOBAL max_allowed_packet = 65536"));
    ASSERT_TRUE(app()->zorviDB.connect(server.settings()));
    resetScriptedSeams();
    scripted().fileNames.push_back(writeFile(dir, "bigger", scheduleFile(15000)));
    scripted().answers.push_back(true);
    EXPECT_NO_THROW(app()->App31Import());
    EXPECT_EQ(scripted().messages, QStringList{exchange::tooLargeMessage(65536)});
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_TRUE(app()->fConnect);
    app()->zorviDB.close();
}

// ---- Export ----

TEST_F(Import, ExportWritesTheTablesAndCountsTheRecords) {
    scripted().clock = QDateTime(QDate(2023, 3, 5), QTime(9, 7));
    const QString text = exportToString();
    EXPECT_EQ(scripted().dialogs, QStringList{"save: Zorvix - Export Data"});
    EXPECT_EQ(scripted().lastFolder, dialogFolder());
    EXPECT_EQ(scripted().messages, QStringList{"Successfully exported 4 Zorvix records..."});
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines[3], "* Exported: 5.3.2023 9:07");
    EXPECT_EQ(lines.mid(12),
              (QStringList{"", "O\tZZ\tZora Z\tz@example.org\tS2A1W5I1E1L1", "", "P\t202301\tY\t", "",
                           "S\t202301\tZZ\t1111111111111111111111111111111<", "", "W\t202301\tZZ--\t05", "/*", ""}));
}

TEST_F(Import, FileDialogsSayWhatTheyAreFor) {
    app()->App31Import();
    QTemporaryDir dir;
    scripted().fileNames.push_back(dir.filePath("out"));
    app()->App32Export();
    ASSERT_EQ(scripted().fileDialogs.size(), 2);
    const FileDialogTexts& open = scripted().fileDialogs[0];
    EXPECT_EQ(open.caption, "Import all operators and schedules");
    EXPECT_EQ(open.prompt, "Please select an Zorvix text file to import (all current data will be overwritten!)...");
    EXPECT_EQ(open.accept, "Import");
    const FileDialogTexts& save = scripted().fileDialogs[1];
    EXPECT_EQ(save.caption, "Zorvix - Export Data");
    EXPECT_EQ(save.prompt, "Where to do you want to export the Zorvix records?");
    EXPECT_EQ(save.accept, "Export");
}

TEST_F(Import, DialogsOpenOnTheDesktopOrElseAtHome) {
    const QByteArray savedHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (bool withDesktop : {false, true}) {
        if (withDesktop) {
            ASSERT_TRUE(QDir(home.path()).mkdir("Desktop"));
        }
        const QString expected = withDesktop ? home.filePath("Desktop") : QDir::homePath();
        resetScriptedSeams();
        app()->App32Export();
        EXPECT_EQ(QDir(scripted().lastFolder).canonicalPath(), QDir(expected).canonicalPath()) << withDesktop;
        resetScriptedSeams();
        app()->App31Import();
        EXPECT_EQ(QDir(scripted().lastFolder).canonicalPath(), QDir(expected).canonicalPath()) << withDesktop;
    }
    qputenv("HOME", savedHome);
    EXPECT_EQ(dump(t), before);
}

TEST_F(Import, ExportOfEmptyTablesAndTheSilentCases) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "existing", QByteArray(5000, 'x'));
    t.exec("DELETE FROM ZorviOperatorTable");
    t.exec("DELETE FROM ZorviPeriodTable");
    t.exec("DELETE FROM ZorviScheduleTable");
    t.exec("DELETE FROM ZorviSwitchingTable");
    scripted().fileNames.push_back(path);
    app()->App32Export();
    const QStringList lines = QString::fromUtf8(readFile(path)).split('\n');
    EXPECT_EQ(lines.size(), 18);  // replaced: twelve header lines, four empty lines, the end line
    EXPECT_EQ(lines.mid(12), (QStringList{"", "", "", "", "/*", ""}));
    EXPECT_EQ(scripted().messages, QStringList{"Successfully exported 0 Zorvix record..."});

    // Cancelled dialog: no file, no message.
    resetScriptedSeams();
    app()->App32Export();
    EXPECT_EQ(scripted().dialogs.size(), 1);
    EXPECT_TRUE(scripted().messages.isEmpty());

    // Not connected: nothing at all.
    resetScriptedSeams();
    app()->fConnect = false;
    scripted().fileNames.push_back(dir.filePath("never"));
    app()->App32Export();
    EXPECT_TRUE(scripted().dialogs.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("never")));
}

// A read that fails is fatal, after the snapshot's rollback; the file chosen, an earlier export, is as it was.
TEST_F(Import, ExportReadFailureIsFatalAndLeavesTheChosenFileAsItWas) {
    t.exec("DROP TABLE ZorviScheduleTable");
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Zorvix Data", "* Zorvix Data\nan earlier export\n/*\n");
    scripted().fileNames.push_back(path);
    EXPECT_THROW(app()->App32Export(), FatalExit);
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].startsWith("DB error reading all Zorvix Schedule records for export.\n1146: "));
    EXPECT_EQ(readFile(path), "* Zorvix Data\nan earlier export\n/*\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zorvix Data"});
    // The snapshot was rolled back before the message.
    EXPECT_EQ(app()->zorviDB.select("SELECT @@in_transaction AS v").field("v"), "0");
}

// The file is written beside the chosen one and renamed over it only when complete: when it cannot be written (a
// full disk, a folder that is not there or not writable) the user gets a plain message naming the file, an earlier
// export of that name is as it was, nothing is left beside it, and the program goes on.
TEST_F(Import, AnExportThatCannotBeWrittenIsAPlainMessageAndLeavesAnEarlierFileAsItWas) {
    const QByteArray earlier = "* Zorvix Data\nan earlier export\n/*\n";
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Zorvix Data", earlier);
    const auto expectPlainMessageNaming = [&](const QString& file) {
        ASSERT_EQ(scripted().messages.size(), 1);
        const QString m = scripted().messages[0];
        EXPECT_TRUE(m.startsWith("Der Export konnte nicht in die Datei\n" + file + "\ngeschrieben werden: "))
            << m.toStdString();
        EXPECT_TRUE(m.endsWith("\nEine Datei dieses Namens bleibt, wie sie war.")) << m.toStdString();
        // The system's reason is a sentence of its own.
        EXPECT_TRUE(m.contains(QRegularExpression("geschrieben werden: [^\n]*[^.]\\.\nEine Datei"))) << m.toStdString();
        EXPECT_EQ(scripted().beeps, 0);
    };

    // A full disk: the process may write no file longer than 100 bytes (the signal that would end it ignored).
    {
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 100;
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        scripted().fileNames.push_back(path);
        EXPECT_NO_THROW(app()->App32Export());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    }
    expectPlainMessageNaming(path);
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zorvix Data"});

    // A folder that is not there.
    resetScriptedSeams();
    const QString nowhere = dir.filePath("gone/Zorvix Data");
    scripted().fileNames.push_back(nowhere);
    EXPECT_NO_THROW(app()->App32Export());
    expectPlainMessageNaming(nowhere);

    // A folder the user may not write to (the superuser may write anywhere).
    if (::geteuid() != 0) {
        resetScriptedSeams();
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        scripted().fileNames.push_back(path);
        EXPECT_NO_THROW(app()->App32Export());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        expectPlainMessageNaming(path);
        EXPECT_EQ(readFile(path), earlier);
    }

    // Written in full, the export takes the earlier file's place.
    resetScriptedSeams();
    scripted().fileNames.push_back(path);
    app()->App32Export();
    EXPECT_EQ(scripted().messages, QStringList{"Successfully exported 4 Zorvix records..."});
    EXPECT_TRUE(readFile(path).endsWith("W\t202301\tZZ--\t05\n/*\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zorvix Data"});
}

// The export's connection is lost between two reads (the server ended it): it is made again and the reads start
// over on one new snapshot, so the file is whole. A server that stays away is the plain message; the file chosen is
// as it was and the program goes on.
TEST_F(Import, AnExportLosingItsConnectionReadsAgainAndAServerThatStaysAwayLeavesTheFile) {
    scripted().clock = QDateTime(QDate(2023, 3, 5), QTime(9, 7));
    const QString whole = exportToString();
    ASSERT_TRUE(whole.endsWith("\n/*\n"));

    for (const exchange::Table after : {exchange::Table::Operator, exchange::Table::Schedule}) {
        SCOPED_TRACE(static_cast<int>(after));
        resetScriptedSeams();
        scripted().clock = QDateTime(QDate(2023, 3, 5), QTime(9, 7));
        const quint64 generation = app()->zorviDB.generation();
        int kills = 0;
        app()->exportWatch = [&](exchange::Table table) {
            if (table != after || kills > 0) return;
            ++kills;
            t.exec(QStringLiteral("KILL ") + TestDatabase::connectionId(app()->zorviDB));
        };
        EXPECT_EQ(exportToString(), whole);
        app()->exportWatch = nullptr;
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(app()->zorviDB.generation(), generation + 1);
        EXPECT_EQ(scripted().messages, QStringList{"Successfully exported 4 Zorvix records..."});
    }

    // The server goes away in the middle and does not come back at once.
    StallProxy proxy(TestDatabase::serverSettings().host, TestDatabase::serverSettings().port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    ConnectionSettings s = t.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = proxy.port();
    ASSERT_TRUE(app()->zorviDB.connect(s));
    resetScriptedSeams();
    app()->exportWatch = [&](exchange::Table table) {
        if (table == exchange::Table::Period) proxy.refuse();
    };
    QTemporaryDir dir;
    const QByteArray earlier = "* Zorvix Data\nan earlier export\n/*\n";
    const QString path = writeFile(dir, "Zorvix Data", earlier);
    scripted().fileNames.push_back(path);
    EXPECT_NO_THROW(app()->App32Export());
    app()->exportWatch = nullptr;
    EXPECT_EQ(scripted().messages, QStringList{App::unreadableText()});
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zorvix Data"});

    // Back again: the next export is whole.
    proxy.admit();
    resetScriptedSeams();
    scripted().clock = QDateTime(QDate(2023, 3, 5), QTime(9, 7));
    EXPECT_EQ(exportToString(), whole);
    app()->zorviDB.close();
}

// The export reads the four tables as one moment of the database. Another copy publishes a month in one
// transaction (the period flag, the month's rows with their plan marks, a new operator with his row, a
// request answered) between two of the reads: the file holds the database as it was before the publish, whole,
// also when the session reads committed rows by default; the next export holds the publish, whole.
TEST_F(Import, AnExportIsOneMomentOfTheDatabase) {
    scripted().clock = QDateTime(QDate(2023, 2, 20), QTime(8, 0));
    t.exec("INSERT INTO ZorviPeriodTable VALUES ('202302', 'N', '10E')");
    t.exec("INSERT INTO ZorviScheduleTable VALUES ('202302', 'ZZ', '  X  ')");
    t.exec("INSERT INTO ZorviSwitchingTable VALUES ('ZZ', '--', '202302', '03', '')");
    const auto publish = [&] {
        t.exec("START TRANSACTION");
        t.exec("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202302'");
        t.exec("UPDATE ZorviScheduleTable SET ZorviBidding = '1 X A' WHERE ZorviYearMonth = '202302'");
        t.exec("INSERT INTO ZorviOperatorTable VALUES ('YY', 'Yves Y', '', 'S2A1W5I1E1L1')");
        t.exec("INSERT INTO ZorviScheduleTable VALUES ('202302', 'YY', ' 1 1 ')");
        t.exec("DELETE FROM ZorviSwitchingTable WHERE ZorviYearMonth = '202302'");
        t.exec("COMMIT");
    };
    const auto unpublish = [&] {
        t.exec("UPDATE ZorviPeriodTable SET ZorviPublished = 'N' WHERE ZorviYearMonth = '202302'");
        t.exec("UPDATE ZorviScheduleTable SET ZorviBidding = '  X  ' WHERE ZorviYearMonth = '202302'");
        t.exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'YY'");
        t.exec("DELETE FROM ZorviScheduleTable WHERE ZorviID = 'YY'");
        t.exec("INSERT INTO ZorviSwitchingTable VALUES ('ZZ', '--', '202302', '03', '')");
    };
    const QString open = exportToString();
    ASSERT_TRUE(open.contains("\nP\t202302\tN\t10E\n"));
    publish();
    const QString published = exportToString();
    ASSERT_TRUE(published.contains("\nP\t202302\tY\t10E\n"));
    ASSERT_TRUE(published.contains("\nS\t202302\tYY\t 1 1 <\n"));
    unpublish();

    const struct {
        exchange::Table after;  // the publish comes once this table is read
        const char* isolation;  // the session's level
    } cases[] = {
        {exchange::Table::Operator, "REPEATABLE READ"}, {exchange::Table::Period, "REPEATABLE READ"},
        {exchange::Table::Schedule, "REPEATABLE READ"}, {exchange::Table::Operator, "READ COMMITTED"},
        {exchange::Table::Period, "READ COMMITTED"},    {exchange::Table::Schedule, "READ COMMITTED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.after)) + " " + c.isolation);
        ASSERT_TRUE(app()->zorviDB.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL ") + c.isolation));
        int publishes = 0;
        app()->exportWatch = [&](exchange::Table table) {
            if (table != c.after) return;
            publish();
            ++publishes;
        };
        resetScriptedSeams();
        scripted().clock = QDateTime(QDate(2023, 2, 20), QTime(8, 0));
        EXPECT_EQ(exportToString(), open);
        EXPECT_EQ(publishes, 1);
        app()->exportWatch = nullptr;
        EXPECT_EQ(scripted().messages, QStringList{"Successfully exported 7 Zorvix records..."});
        // Nothing is left open, and the session keeps its own level.
        EXPECT_EQ(app()->zorviDB.select("SELECT @@in_transaction AS v").field("v"), "0");
        EXPECT_EQ(app()->zorviDB.select("SELECT @@tx_isolation AS v").field("v"),
                  QString::fromLatin1(c.isolation).replace(' ', '-'));
        EXPECT_EQ(exportToString(), published);
        unpublish();
    }
    ASSERT_TRUE(app()->zorviDB.execute("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}

// ---- The demo data set and the round trip ----

TEST_F(Import, DemoDataSetImportsWithoutRejectionAndSurvivesTheRoundTrip) {
    importBytes(demoFile().toUtf8());
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].startsWith("Successfully imported ")) << scripted().messages[0].toStdString();
    const QStringList firstRows = dump(t);

    const QString first = exportToString();
    resetScriptedSeams();
    importBytes(first.toUtf8());
    EXPECT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(dump(t), firstRows);  // the stored form is unchanged
    resetScriptedSeams();
    scripted().clock = QDateTime(QDate(2031, 1, 2), QTime(3, 4));
    const QString second = exportToString();

    QStringList a = first.split('\n'), b = second.split('\n');
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a[3], b[3]);
    a.removeAt(3);
    b.removeAt(3);
    EXPECT_EQ(a, b);
    // Evening marks, give-away requests and e-mail-less operators are among what survives.
    EXPECT_TRUE(first.contains(QRegularExpression("\nS\t\\d{6}\t[A-Z]{2}\t[^\n]*A[^\n]*<\n")));
    EXPECT_TRUE(first.contains("\nO\tMH\tMarco Huber\t\tS1A1W2I1E2L0\n"));
}

TEST_F(Import, ValuesWithTabsAndLineBreaksSurviveTheRoundTrip) {
    t.exec("DELETE FROM ZorviPeriodTable");
    t.exec("INSERT INTO ZorviPeriodTable VALUES ('202305', 'N', '05E%1012 '), ('202306', 'N', NULL)");
    t.exec("UPDATE ZorviOperatorTable SET ZorviName = 'Zora%09Maria Z'");
    const QString text = exportToString();
    EXPECT_TRUE(text.contains("\nP\t202305\tN\t05E<lf>12 \n"));
    EXPECT_TRUE(text.contains("\nP\t202306\tN\t\n"));
    EXPECT_TRUE(text.contains("\nO\tZZ\tZora Maria Z\t"));  // a tab cannot stay a tab (the registry refuses one)
    resetScriptedSeams();
    importBytes(text.toUtf8());
    // The name comes back with a blank; the line break comes back.
    EXPECT_EQ(scripted().messages, QStringList{"Successfully imported 5 Zorvix records..."});
    EXPECT_EQ(t.scalar("SELECT ZorviName AS v FROM ZorviOperatorTable"), "Zora Maria Z");
    EXPECT_EQ(t.scalar("SELECT ZorviSpecials AS v FROM ZorviPeriodTable WHERE ZorviYearMonth = '202305'"), "05E%1012 ");
    // The give-away request comes back as a give-away, not as a swap of the same day.
    EXPECT_EQ(t.scalar("SELECT CONCAT(ZorviDay1, '[', ZorviDay2, ']') AS v FROM ZorviSwitchingTable"), "05[]");
}

// What the registry and the other changes store, an export followed by an import stores again exactly: names with
// no blank or several, "+-" (which reads back as "±") in a name at its column's limit, the mis-read degree sign, an
// address with "+-", and IDs with a character beyond the Basic Multilingual Plane in swap rows.
TEST_F(Import, AnExportFollowedByAnImportStoresWhatWasStored) {
    const QString days(31, QLatin1Char(' '));
    // Rows in their stored (encoded) form.
    const struct {
        const char* what;
        QString sql;
    } rows[] = {
        {"a name without a blank", "INSERT INTO ZorviOperatorTable VALUES ('MA', 'Madonna', 'm@example%46org', "
                                   "'S2A1W5I1E1L1')"},
        {"a name with two blanks", "INSERT INTO ZorviOperatorTable VALUES ('AM', 'Anna Maria Keller', '', "
                                   "'S2A1W5I1E1L1')"},
        {"'+-' at the column's limit", "INSERT INTO ZorviOperatorTable VALUES ('PP', 'Paul +- " +
                                           QString(65535 - 8, 'x') + "', 'p+-q@example%46org', 'S2A1W5I1E1L1')"},
        {"the mis-read degree sign", QStringLiteral("INSERT INTO ZorviOperatorTable VALUES ('GC', 'Grad ¬∞ "
                                                    "Celsius', 'g@example%46org', 'S2A1W5I1E1L1')")},
        {"an ID beyond the BMP", QStringLiteral("INSERT INTO ZorviOperatorTable VALUES ('𠮷H', '𠮷田 Hanako', "
                                                "'h@example%46org', 'S2A1W5I1E1L1')")},
        {"its schedule row", QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202301', '𠮷H', '%1')").arg(days)},
        {"its swap request", QStringLiteral("INSERT INTO ZorviSwitchingTable VALUES ('𠮷H', 'MA', '202301', '05', "
                                            "'12')")},
        {"a swap request to it", QStringLiteral("INSERT INTO ZorviSwitchingTable VALUES ('AM', '𠮷H', '202301', "
                                                "'07', '')")},
    };
    for (const auto& r : rows) t.exec(r.sql);
    const QStringList stored = dump(t);
    resetScriptedSeams();
    const QString file = exportToString();
    resetScriptedSeams();
    importBytes(file.toUtf8());
    EXPECT_EQ(scripted().messages, QStringList{QStringLiteral("Successfully imported %1 Zorvix records...")
                                                   .arg(stored.size())});
    EXPECT_EQ(dump(t), stored);
}

TEST(Loader, StoresTheDemoExactlyAsTheImportCommand) {
    REQUIRE_TEST_DB();
    TestDatabase viaImport;
    TestDatabase viaLoader;
    QTemporaryDir dir;

    connectTo(viaImport);
    importBytes(demoFile().toUtf8());
    ASSERT_EQ(scripted().messages.size(), 1);

    ASSERT_TRUE(writeConfigFile(dir.filePath("zorvix.conf"), viaLoader.config()));
    QProcess p;
    p.start(QStringLiteral(ZORVIX_LOAD),
            {"--config", dir.filePath("zorvix.conf"), "--template", "--write", dir.filePath("demo.txt"),
             QStringLiteral(ZORVIX_SOURCE_DIR "/data/demo-template.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardError().contains("Successfully imported"));
    EXPECT_EQ(dump(viaLoader), dump(viaImport));
    EXPECT_EQ(QString::fromUtf8(readFile(dir.filePath("demo.txt"))), demoFile());

    // A second load does not replace what is stored.
    p.start(QStringLiteral(ZORVIX_LOAD), {"--config", dir.filePath("zorvix.conf"), dir.filePath("demo.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 3);
}

}  // namespace
