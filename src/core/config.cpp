#include "core/config.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <optional>

namespace {

// The lines of the two passwords, and the file's text without them.
struct PasswordLines {
    QByteArray rest;
    std::optional<QString> password;
    std::optional<QString> adminPassword;
};

// QSettings reads an INI value with a "," as a list, takes a ";" for the start of a comment, drops quotes, reads
// backslash escapes, and lets an unpaired quote or a closing backslash carry the value on over the next lines. A
// password may hold any of these characters. So the lines of database/password and database/admin_password are
// taken out before QSettings reads the rest: a password is what stands between its line's first "=" and the end of
// the line, without the blanks around it (as for every other key), and otherwise exactly as it stands there. Of
// several such lines in [database], the last counts.
PasswordLines takePasswordLines(const QByteArray& text) {
    PasswordLines out;
    QByteArrayList lines = text.split('\n');
    QByteArray section;
    for (QByteArray& line : lines) {
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        const QByteArray trimmed = content.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype end = trimmed.indexOf(']');
            section = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            continue;
        }
        if (section != "database") continue;
        const qsizetype eq = content.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = content.left(eq).trimmed();
        std::optional<QString>* target = key == "password"         ? &out.password
                                         : key == "admin_password" ? &out.adminPassword
                                                                   : nullptr;
        if (!target) continue;
        *target = QString::fromUtf8(content.mid(eq + 1).trimmed());
        line.clear();
    }
    out.rest = lines.join('\n');
    return out;
}

// database/port: 3306 when missing or empty; 0 (refused) when it is no whole number.
int portOf(const QSettings& s) {
    const QVariant value = s.value("database/port");
    if (!value.isValid()) return 3306;
    if (value.typeId() != QMetaType::QString) return 0;  // "1,2" reads as a list
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return 3306;
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok ? port : 0;
}

}  // namespace

QString Config::filePath() {
    const QString over = qEnvironmentVariable("ZORVIX_CONFIG");
    if (!over.isEmpty()) return over;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zorvix/zorvix.conf");
}

Config Config::load() { return load(filePath()); }

Config Config::load(const QString& path) {
    Config c;
    c.file = path;
    QFile in(path);
    if (!in.exists()) {
        c.fileState = FileState::Missing;
        return c;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        c.fileState = FileState::Unreadable;
        return c;
    }
    const PasswordLines taken = takePasswordLines(in.readAll());
    in.close();

    // QSettings reads from a file only: the text without the password lines goes into a private temporary one.
    QTemporaryFile rest;
    const bool restWritten = rest.open() && rest.write(taken.rest) == taken.rest.size() && rest.flush();
    QSettings s(restWritten ? rest.fileName() : path, QSettings::IniFormat);

    c.host = s.value("database/host").toString();
    c.port = portOf(s);
    c.databaseName = s.value("database/name").toString();
    c.user = s.value("database/user").toString();
    c.password = taken.password.value_or(s.value("database/password").toString());
    c.adminUser = s.value("database/admin_user").toString();
    c.adminPassword = taken.adminPassword.value_or(s.value("database/admin_password").toString());
    // "verify,required" reads as a list, whose text would be empty: "preferred". Kept as written, it is refused.
    const QVariant ssl = s.value("database/ssl", QStringLiteral("preferred"));
    c.ssl =
        ssl.typeId() == QMetaType::QStringList ? ssl.toStringList().join(QLatin1Char(',')) : ssl.toString().trimmed();
    c.sslCa = s.value("database/ssl_ca").toString().trimmed();
    c.operatorId = s.value("operator/id").toString().trimmed();
    c.planner = s.value("operator/planner", false).toBool();
    c.adminAccount = s.value("admin/account").toString().trimmed();
    c.linkDownload = s.value("links/download").toString();
    c.linkSupportMail = s.value("links/support_mail").toString();
    c.linkBadge = s.value("links/badge").toString();
    return c;
}

ConnectionSettings Config::connection(bool admin) const {
    ConnectionSettings cs;
    cs.host = host;
    cs.port = port;
    cs.database = databaseName;
    cs.user = admin ? adminUser : user;
    cs.password = admin ? adminPassword : password;
    cs.connectTimeoutSeconds = 5;
    cs.readTimeoutSeconds = 30;
    cs.writeTimeoutSeconds = 30;
    if (ssl.compare(QLatin1String("preferred"), Qt::CaseInsensitive) == 0 || ssl.isEmpty())
        cs.tls = TlsMode::Preferred;
    else if (ssl.compare(QLatin1String("required"), Qt::CaseInsensitive) == 0)
        cs.tls = TlsMode::Required;
    else
        cs.tls = TlsMode::Verify;
    cs.sslCa = sslCa;
    return cs;
}

bool Config::sslValid() const {
    for (const char* value : {"", "preferred", "required", "verify"})
        if (ssl.compare(QLatin1String(value), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Config::faults(bool admin) const {
    QStringList lines;
    // The client library would take the number modulo 65536, or 0 for its default port.
    if (port < 1 || port > 65535) lines << QStringLiteral("database/port ist keine Portnummer von 1 bis 65535.");
    // Without a database every statement fails; without a login the client logs in as the system's user.
    if (databaseName.trimmed().isEmpty()) lines << QStringLiteral("database/name fehlt: der Name der Datenbank.");
    if (admin && adminUser.trimmed().isEmpty())
        lines << QStringLiteral("database/admin_user fehlt: das Login für den Administrator-Modus.");
    if (!admin && user.trimmed().isEmpty())
        lines << QStringLiteral("database/user fehlt: das Login für die Datenbank.");
    if (!sslValid())
        lines << QStringLiteral("database/ssl = '") + ssl +
                     QStringLiteral("' ist keiner der Werte preferred, required, verify.");
    return lines;
}

QString Config::refusal(bool admin) const {
    switch (fileState) {
        case FileState::Missing:
            return QStringLiteral("Die Zorvix Konfiguration ") + file + QStringLiteral(" gibt es nicht.");
        case FileState::Unreadable:
            return QStringLiteral("Die Zorvix Konfiguration ") + file + QStringLiteral(" kann nicht gelesen werden.");
        case FileState::Read:
            break;
    }
    const QStringList wrong = faults(admin);
    if (wrong.isEmpty()) return {};
    return QStringLiteral("In der Zorvix Konfiguration ") + file + QStringLiteral(" stimmt etwas nicht:") +
           QLatin1Char('\n') + wrong.join(QLatin1Char('\n'));
}

QString Config::connectRefusal(bool admin, unsigned code, const QString& serverMessage) const {
    const QString login = admin ? adminUser : user;
    const QString loginKey = admin ? QStringLiteral("database/admin_user") : QStringLiteral("database/user");
    const QString passwordKey = admin ? QStringLiteral("database/admin_password") : QStringLiteral("database/password");
    // An empty host is the client's "localhost".
    const QString server = (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char(':') +
                           QString::number(port);
    QString cause;
    QStringList keys;
    switch (code) {
        case 1045:  // access denied: no such login, or another password
        case 1698:  // the same for a login that does not log in with a password (unix_socket: root on Debian's server)
            cause = QStringLiteral("Der Server %1 lehnt das Login '%2' ab: das Login oder sein Passwort stimmt nicht.")
                        .arg(server, login);
            keys = {loginKey, passwordKey};
            break;
        // A login that the server would admit in a way this program's client cannot go: the login or its password
        // has to be set up anew (or another one used), as for a refused password.
        case 1251:  // the server asks for an authentication the client does not speak
        case 1275:  // a password kept in the form of before 4.1, which a server with secure_auth refuses
        case 2049:  // the same form, which the client refuses
        case 2059:  // the login's authentication plugin is not there for the client
        case 2061:  // the authentication plugin refused (caching_sha2_password on a plain link, say)
            cause = QStringLiteral(
                        "Der Server %1 verlangt für das Login '%2' eine Art der Anmeldung, die Zorvix nicht "
                        "kann.")
                        .arg(server, login);
            keys = {loginKey, passwordKey};
            break;
        case 1044:  // access denied to the database: a login with rights on some databases only, and another name
            cause = QStringLiteral("Das Login '%1' darf die Datenbank '%2' auf dem Server %3 nicht öffnen.")
                        .arg(login, databaseName, server);
            keys = {QStringLiteral("database/name"), loginKey};
            break;
        case 1049:  // unknown database
            cause = QStringLiteral("Die Datenbank '%1' gibt es auf dem Server %2 nicht.").arg(databaseName, server);
            keys = {QStringLiteral("database/name")};
            break;
        case kTlsConnectionError:
            cause = QStringLiteral("Mit dem Server %1 kommt keine verschlüsselte Verbindung zustande, wie database/ssl = "
                                   "'%2' sie verlangt.")
                        .arg(server, ssl);
            keys = {QStringLiteral("database/ssl")};
            if (connection(admin).tls == TlsMode::Verify) keys << QStringLiteral("database/ssl_ca");
            break;
        case 4151:  // ACCOUNT LOCK
            cause = QStringLiteral("Das Login '%1' ist auf dem Server %2 gesperrt.").arg(login, server);
            keys = {loginKey};
            break;
        case 1820:  // an expired password lets the login in only to change it: the first statement is refused
        case 1862:  // the same, when the server ends such a login at once
            cause = QStringLiteral("Das Passwort des Logins '%1' ist auf dem Server %2 abgelaufen: es muss zuerst "
                                   "geändert werden.")
                        .arg(login, server);
            keys = {loginKey, passwordKey};
            break;
        case 1130:  // no account of any name for the host the server sees this computer as
            cause = QStringLiteral("Der Server %1 lässt von diesem Computer aus kein Login zu, auch '%2' nicht.")
                        .arg(server, login);
            keys = {QStringLiteral("database/host"), loginKey};
            break;
        case 1040:  // the server's max_connections
            cause = QStringLiteral("Der Server %1 nimmt keine Verbindung mehr an: er hat schon so viele, wie er "
                                   "zulässt.")
                        .arg(server);
            keys = {QStringLiteral("database/host"), QStringLiteral("database/port")};
            break;
        case 1203:  // the server's max_user_connections
        case 1226:  // the login's own limits (MAX_USER_CONNECTIONS, MAX_CONNECTIONS_PER_HOUR ...)
            cause = QStringLiteral("Das Login '%1' hat die Grenze seiner Verbindungen auf dem Server %2 erreicht.")
                        .arg(login, server);
            keys = {loginKey};
            break;
        case 2006:  // the server went away while logging in
        case 2013:  // no answer to the login (a server that accepts the link but does not speak, or hangs)
            cause = QStringLiteral("Der Server %1 hat beim Anmelden nicht (oder nicht wie ein Datenbank-Server) "
                                   "geantwortet.")
                        .arg(server);
            keys = {QStringLiteral("database/host"), QStringLiteral("database/port")};
            break;
        default:
            return {};
    }
    const QString where =
        file.isEmpty() ? QStringLiteral("der Zorvix Konfiguration") : QStringLiteral("der Zorvix Konfiguration ") + file;
    return cause + QLatin1Char('\n') + QStringLiteral("(%1: %2)").arg(code).arg(serverMessage.trimmed()) +
           QLatin1Char('\n') +
           QStringLiteral("Bitte %1 in %2 prüfen.").arg(keys.join(QStringLiteral(" und ")), where);
}
