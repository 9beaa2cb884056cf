#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/app.h"
#include "support/testdb.h"

namespace {

TEST(Database, HostileValuesRoundTripThroughEncodingAndQuoting) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.exec("CREATE TABLE T (v TEXT, short TEXT(2))");
    App* a = app();
    const QString hostile[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("back\\slash\\"),
        QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("'; DROP TABLE T; --"),
        QStringLiteral("100% _under_"),
        QStringLiteral("tab\there"),
        QStringLiteral("line\nfeed\r\n"),
        QStringLiteral("Grüße aus Zürich"),
        QString::fromUtf8("Sternwarte \xF0\x9F\x94\xAD"),
        QStringLiteral("\"quoted\" (brackets) 1.5/2: x; y"),
        QString(300, QLatin1Char('x')),
    };
    int id = 0;
    for (const QString& v : hostile) {
        ++id;
        const QString sql = QStringLiteral("INSERT INTO T (v) VALUES (%1)").arg(t.db().quote(a->setSQLout(v)));
        ASSERT_TRUE(t.db().execute(sql)) << t.db().errorMessage().toStdString();
        RecordSet rs = t.db().select(QStringLiteral("SELECT v FROM T WHERE v = ") + t.db().quote(a->setSQLout(v)));
        ASSERT_FALSE(rs.eof()) << v.toStdString();
        EXPECT_EQ(a->setSQLin(rs.field("V")), v);
    }
    // The table is still there and holds exactly one row per value.
    RecordSet rs = t.db().select("SELECT COUNT(*) AS n FROM T");
    EXPECT_EQ(rs.fieldInt("n"), id);
    // Quoting alone (no encoding) keeps a hostile value as it is, too.
    ASSERT_TRUE(t.db().execute(QStringLiteral("INSERT INTO T (v) VALUES (%1)").arg(t.db().quote(hostile[3]))));
    EXPECT_EQ(t.db().select(QStringLiteral("SELECT v FROM T WHERE v = ") + t.db().quote(hostile[3])).field("v"), hostile[3]);
    // A value longer than its column is refused by the server, not cut into another statement.
    EXPECT_FALSE(t.db().execute(QStringLiteral("INSERT INTO T (short) VALUES (%1)").arg(t.db().quote(QString(70000, 'y')))));
}

TEST(Database, ClientErrorCodesPassUnchanged) {
    REQUIRE_TEST_DB();
    // A port on loopback that nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int closedPort = ntohs(addr.sin_port);
    ::close(fd);

    Database db;
    ConnectionSettings s = TestDatabase::serverSettings();
    s.port = closedPort;
    EXPECT_FALSE(db.connect(s));
    EXPECT_EQ(db.errorCode(), 2003u);
    EXPECT_FALSE(db.isOpen());

    s = TestDatabase::serverSettings();
    s.password = QStringLiteral("definitely-wrong");
    s.user = QStringLiteral("root");
    EXPECT_FALSE(db.connect(s));
    EXPECT_EQ(db.errorCode(), 1045u);

    s = TestDatabase::serverSettings();
    s.host = QStringLiteral("no-such-host.invalid");
    EXPECT_FALSE(db.connect(s));
    EXPECT_EQ(db.errorCode(), 2005u);
}

TEST(Database, SelectReadsFieldsByNameAndReportsStatementErrors) {
    REQUIRE_TEST_DB();
    TestDatabase t;
    Database db;
    ASSERT_TRUE(db.connect(t.settings()));
    ASSERT_TRUE(db.execute("CREATE TABLE R (Name TEXT, N TEXT)"));
    ASSERT_TRUE(db.execute("INSERT INTO R VALUES ('a', '12'), ('b', '7x'), (NULL, NULL)"));
    RecordSet rs = db.select("SELECT * FROM R ORDER BY N DESC");
    ASSERT_TRUE(rs.isValid());
    EXPECT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.field("name"), "b");
    EXPECT_EQ(rs.fieldInt("N"), 7);
    rs.next();
    EXPECT_EQ(rs.fieldInt("n"), 12);
    rs.next();
    EXPECT_EQ(rs.field("Name"), "");
    rs.next();
    EXPECT_TRUE(rs.eof());

    RecordSet missing = db.select("SELECT * FROM NoSuchTable");
    EXPECT_EQ(db.errorCode(), 1146u);
    EXPECT_TRUE(missing.eof());
    EXPECT_TRUE(db.execute("SELECT 1"));
    EXPECT_EQ(db.errorCode(), 0u);
    EXPECT_TRUE(db.connectAgain());
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.connectAgain());
}

}  // namespace
