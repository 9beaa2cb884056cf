// The link to the shared server: TLS as database/ssl asks, the read and write time-outs against a server that
// stops answering, and the named lock that keeps two copies from creating the same rows.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/app.h"
#include "core/errors.h"
#include "support/scriptedseams.h"
#include "support/stallproxy.h"
#include "support/testdb.h"

namespace {

// The answer did not come within the read time-out: CR_SERVER_LOST on a plain link, the TLS layer's error
// (2026, "Connection timed out") on an encrypted one.
bool isTimeOut(unsigned code) { return code == 2013 || code == kTlsConnectionError; }

QString sslCaFile() { return qEnvironmentVariable("ZORVIX_TEST_DB_SSL_CA"); }

// A login of its own on the test server (with no rights on any database: it only connects), dropped again at
// the end.
class Login {
public:
    Login(TestDatabase& t, const QString& require) : t_(t) {
        name_ = QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        password_ = QUuid::createUuid().toString(QUuid::Id128);
        t.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2' %3").arg(name_, password_, require));
    }
    ~Login() { t_.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(name_)); }
    const QString& name() const { return name_; }
    // Gives the login another password; it stays out of the output.
    bool setPassword(const QString& password) {
        return t_.db().execute(
            QStringLiteral("ALTER USER '%1'@'127.0.0.1' IDENTIFIED BY %2").arg(name_, t_.db().quote(password)));
    }
    ConnectionSettings settings(TlsMode tls, const QString& ca = QString()) const {
        ConnectionSettings s = TestDatabase::serverSettings();
        s.user = name_;
        s.password = password_;
        s.tls = tls;
        s.sslCa = ca;
        return s;
    }

private:
    TestDatabase& t_;
    QString name_, password_;
};

TEST(DatabaseLink, ALoginThatRequiresTlsConnectsAsDatabaseSslAsks) {
    REQUIRE_TEST_DB();
    if (sslCaFile().isEmpty())
        GTEST_SKIP() << "the test server offers no TLS (ZORVIX_TEST_DB_SSL_CA unset: scripts/test and scripts/devdb "
                        "give it a certificate when openssl is installed)";
    TestDatabase t;
    Login login(t, QStringLiteral("REQUIRE SSL"));

    // A file of CA certificates that did not sign the test server's certificate.
    QTemporaryDir dir;
    const QString otherCa = dir.filePath(QStringLiteral("other.pem"));
    {
        QFile ours(sslCaFile()), other(otherCa);
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && other.open(QIODevice::WriteOnly));
        // A certificate of its own making would do; a system store without ours does as well.
        QFile system(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        if (system.open(QIODevice::ReadOnly)) other.write(system.readAll());
    }

    struct Case {
        const char* name;
        TlsMode tls;
        QString ca;
        bool connects;
        QString systemStore = QString();  // the system's store (OpenSSL's SSL_CERT_FILE) for this case
    };
    const Case cases[] = {
        {"required", TlsMode::Required, QString(), true},
        {"preferred", TlsMode::Preferred, QString(), true},
        {"verify against the server's certificate", TlsMode::Verify, sslCaFile(), true},
        {"verify against the system's store", TlsMode::Verify, QString(), false},
        {"verify against a system store that holds the server's certificate", TlsMode::Verify, QString(), true,
         sslCaFile()},
        {"verify against other certificates", TlsMode::Verify, otherCa, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray store = qgetenv("SSL_CERT_FILE");
        if (!c.systemStore.isEmpty()) qputenv("SSL_CERT_FILE", c.systemStore.toUtf8());
        Database db;
        EXPECT_EQ(db.connect(login.settings(c.tls, c.ca)), c.connects) << db.errorMessage().toStdString();
        if (store.isEmpty())
            qunsetenv("SSL_CERT_FILE");
        else
            qputenv("SSL_CERT_FILE", store);
        if (c.connects) {
            EXPECT_FALSE(db.tlsCipher().isEmpty());
            RecordSet rs = db.select(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'"));
            EXPECT_TRUE(rs.field(QStringLiteral("Value")).startsWith(QLatin1String("TLS")));
        } else {
            EXPECT_EQ(db.errorCode(), kTlsConnectionError);
            EXPECT_FALSE(db.isOpen());
        }
    }
}

// A server that offers no TLS: "preferred" goes on in plain text, the two others refuse the link.
TEST(DatabaseLink, AServerWithoutTlsIsRefusedUnlessTlsIsOnlyPreferred) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    const ConnectionSettings server = t.settings();
    StallProxy proxy(server.host, server.port, /*hideTls=*/true);
    ASSERT_TRUE(proxy.isListening());
    for (TlsMode mode : {TlsMode::Preferred, TlsMode::Required, TlsMode::Verify}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ConnectionSettings s = server;
        s.port = proxy.port();
        s.tls = mode;
        s.sslCa = sslCaFile();
        Database db;
        const bool connected = db.connect(s);
        EXPECT_EQ(connected, mode == TlsMode::Preferred) << db.errorMessage().toStdString();
        if (connected) {
            EXPECT_TRUE(db.tlsCipher().isEmpty());
            EXPECT_TRUE(db.execute(QStringLiteral("DO 1")));
        } else {
            EXPECT_EQ(db.errorCode(), kTlsConnectionError);
        }
    }
}

// The configuration's database/ssl and database/ssl_ca, and the program's time-outs.
TEST(DatabaseLink, TheConfigurationNamesTheTlsModeAndTheTimeOuts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorvix.conf"));
    struct Case {
        const char* value;  // nullptr: the key is missing
        TlsMode tls;
        bool valid;
    };
    const Case cases[] = {
        {nullptr, TlsMode::Preferred, true},   {"preferred", TlsMode::Preferred, true},
        {"Required", TlsMode::Required, true}, {"verify", TlsMode::Verify, true},
        {"yes", TlsMode::Verify, false},  // unknown: the strictest, and refused at start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[database]\nhost=db.example.org\nuser=u\nadmin_user=a\nssl_ca=/etc/zorvix/ca.pem\n");
        if (c.value) f.write(QByteArray("ssl=") + c.value + "\n");
        f.close();
        const Config config = Config::load(path);
        EXPECT_EQ(config.sslValid(), c.valid);
        for (bool admin : {false, true}) {
            const ConnectionSettings s = config.connection(admin);
            EXPECT_EQ(s.tls, c.tls);
            EXPECT_EQ(s.sslCa, QStringLiteral("/etc/zorvix/ca.pem"));
            EXPECT_EQ(s.connectTimeoutSeconds, 5);
            EXPECT_EQ(s.readTimeoutSeconds, 30);
            EXPECT_EQ(s.writeTimeoutSeconds, 30);
        }
    }
}

// Passwords with the characters QSettings gives a meaning of its own in an INI file (a "," makes a list, a ";"
// starts a comment, quotes and backslashes are taken out, an unpaired quote carries the value over the following
// lines), in the file as scripts/run writes it: each password comes back whole, and so does every other key. The
// passwords stay out of the output.
const struct PasswordCase {
    const char* what;
    QString password;
} kPasswords[] = {
    {"letters and digits, as scripts/run makes them", "Zk3m9QpX2sLw8RtY4nVb6cHd"},
    {"a comma", "abc,def"},
    {"a semicolon", "abc;def"},
    {"an equals sign", "abc=def=="},
    {"a hash", "abc#def"},
    {"a hash first", "#abcdef"},
    {"a semicolon first", ";abcdef"},
    {"in double quotes", "\"abcdef\""},
    {"one double quote", "abc\"def"},
    {"single quotes", "'abc'd'ef"},
    {"blanks inside", "abc  def g"},
    {"a closing backslash", "abcdef\\"},
    {"backslash escapes", "a\\nb\\x41\\\\c"},
    {"an at sign first", "@Variant(abc)"},
    {"percent escapes", "%41%2C%3B"},
    {"all of them", "a,b;c=d#e\"f'g\\h @%20 \t="},
    {"letters beyond ASCII", "Grüezi-€-ß"},
    {"empty", ""},
};

// The file as scripts/run writes it for its local server.
QByteArray localSetupFile(const QString& password, const QString& adminPassword, const char* lineEnd = "\n") {
    QByteArray text = "[database]\nhost=127.0.0.1\nport=3306\nname=zorvix\nuser=zorvix\npassword=" + password.toUtf8() +
                      "\nadmin_user=zorvixadmin\nadmin_password=" + adminPassword.toUtf8() +
                      "\nssl=verify\nssl_ca=/home/lena/.local/share/zorvix/mariadb/tls/ca.pem\n\n[operator]\nid=BM\n"
                      "planner=true\n\n[admin]\naccount=\n\n[links]\ndownload=https://example.org/zorvix/download\n"
                      "support_mail=support@example.org\nbadge=https://www.qt.io/\n";
    return text.replace("\n", lineEnd);
}

TEST(Configuration, PasswordsAreReadWholeWhateverTheyHold) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorvix.conf"));
    for (const char* lineEnd : {"\n", "\r\n"}) {
        for (const PasswordCase& c : kPasswords) {
            SCOPED_TRACE(std::string(c.what) + (lineEnd[0] == '\r' ? ", CR LF line ends" : ""));
            const QString adminPassword = QStringLiteral("x") + c.password + QStringLiteral("y");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(localSetupFile(c.password, adminPassword, lineEnd));
            f.close();
            const Config config = Config::load(path);
            EXPECT_TRUE(config.password == c.password);
            EXPECT_TRUE(config.adminPassword == adminPassword);
            // The keys around them are read as before.
            EXPECT_EQ(config.user, "zorvix");
            EXPECT_EQ(config.adminUser, "zorvixadmin");
            EXPECT_EQ(config.port, 3306);
            EXPECT_EQ(config.ssl, "verify");
            EXPECT_EQ(config.sslCa, "/home/lena/.local/share/zorvix/mariadb/tls/ca.pem");
            EXPECT_EQ(config.operatorId, "BM");
            EXPECT_TRUE(config.planner);
            EXPECT_EQ(config.linkSupportMail, "support@example.org");
            EXPECT_TRUE(config.faults(false).isEmpty());
        }
    }
}

// A password line written as any other key may be, with blanks around "=" or before the key: the blanks around the
// value are not part of it; what stands between them is, whatever it holds.
TEST(Configuration, TheBlanksAroundAPasswordAreNotPartOfIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorvix.conf"));
    const struct {
        const char* line;  // the password line as written, followed by the same line for the administrator
        const char* password;
    } cases[] = {
        {"password = geheim", "geheim"},
        {"password=geheim  ", "geheim"},
        {"password =\t geheim \t", "geheim"},
        {"  password=geheim", "geheim"},
        {"password =  ge heim = \"x\" ;y  ", "ge heim = \"x\" ;y"},
        {"password = ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (const char* lineEnd : {"\n", "\r\n"}) {
            const QByteArray line(c.line);
            QByteArray text = "[database]\nhost=127.0.0.1\nname=zorvix\nuser=zorvix\n" + line +
                              "\nadmin_user=zorvixadmin\nadmin_" + line.trimmed() + "\n[operator]\nid=BM\n";
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.replace("\n", lineEnd));
            f.close();
            const Config config = Config::load(path);
            EXPECT_TRUE(config.password == QString::fromUtf8(c.password));
            EXPECT_TRUE(config.adminPassword == QString::fromUtf8(c.password));
            EXPECT_EQ(config.user, "zorvix");
            EXPECT_EQ(config.adminUser, "zorvixadmin");
            EXPECT_EQ(config.operatorId, "BM");
        }
    }
}

// The password as read reaches the server whole: a login with such a password connects.
TEST(Configuration, ALoginWithAnyOfThesePasswordsConnects) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    Login login(t, QString());
    t.exec(QStringLiteral("GRANT SELECT ON %1.* TO '%2'@'127.0.0.1'").arg(t.name(), login.name()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorvix.conf"));
    const ConnectionSettings server = TestDatabase::serverSettings();
    for (const PasswordCase& c : kPasswords) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(login.setPassword(c.password));
        QByteArray text = "[database]\nhost=" + server.host.toUtf8() + "\nport=" + QByteArray::number(server.port) +
                          "\nname=" + t.name().toUtf8() + "\nuser=" + login.name().toUtf8() +
                          "\npassword=" + c.password.toUtf8() + "\nssl=preferred\n";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        const Config config = Config::load(path);
        ASSERT_TRUE(config.refusal(false).isEmpty()) << config.refusal(false).toStdString();
        Database db;
        EXPECT_TRUE(db.connect(config.connection(false))) << db.errorCode();
    }
}

// A server that stops answering: the statement fails within the read time-out instead of hanging, and
// closing the connection afterwards asks the server nothing that would wait for an answer.
TEST(DatabaseLink, AStatementToAServerThatStoppedAnsweringFailsWithinTheTimeOut) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    ConnectionSettings s = t.settings();
    StallProxy proxy(s.host, s.port);
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    s.readTimeoutSeconds = 2;
    s.writeTimeoutSeconds = 2;
    Database db;
    ASSERT_TRUE(db.connect(s)) << db.errorMessage().toStdString();
    EXPECT_TRUE(db.execute(QStringLiteral("DO 1")));

    proxy.stall();
    RecordSet rs = db.select(QStringLiteral("SELECT 1 AS v"));
    EXPECT_FALSE(rs.isValid());
    EXPECT_TRUE(isTimeOut(db.errorCode())) << db.errorCode() << " " << db.errorMessage().toStdString();
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST(DatabaseLink, TheNamedLockIsHeldByOneConnectionOfADatabaseAtATime) {
    REQUIRE_TEST_DB();
    TestDatabase t, elsewhere;
    Database first, second, third;
    ASSERT_TRUE(first.connect(t.settings()));
    ASSERT_TRUE(second.connect(t.settings()));
    ASSERT_TRUE(third.connect(elsewhere.settings()));
    {
        NamedLock held(first);
        ASSERT_TRUE(held.acquire(QStringLiteral("zorvix.rows"), 1));
        {
            NamedLock waiting(second);
            EXPECT_FALSE(waiting.acquire(QStringLiteral("zorvix.rows"), 0));
            EXPECT_EQ(second.errorCode(), 1205u);
            EXPECT_FALSE(waiting.isHeld());
            // Another name, or the same name in another database, is another lock.
            EXPECT_TRUE(waiting.acquire(QStringLiteral("zorvix.other"), 0));
            NamedLock otherDatabase(third);
            EXPECT_TRUE(otherDatabase.acquire(QStringLiteral("zorvix.rows"), 0));
        }
    }
    // Released when it left its scope.
    NamedLock now(second);
    EXPECT_TRUE(now.acquire(QStringLiteral("zorvix.rows"), 0));
    EXPECT_EQ(second.errorCode(), 0u);
}

}  // namespace
