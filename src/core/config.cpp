#include "core/config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString Config::filePath() {
    const QString over = qEnvironmentVariable("ZORVIX_CONFIG");
    if (!over.isEmpty()) return over;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zorvix/zorvix.conf");
}

Config Config::load() { return load(filePath()); }

Config Config::load(const QString& path) {
    QSettings s(path, QSettings::IniFormat);
    Config c;
    c.host = s.value("database/host").toString();
    c.port = s.value("database/port", 3306).toInt();
    if (c.port <= 0) c.port = 3306;
    c.databaseName = s.value("database/name").toString();
    c.user = s.value("database/user").toString();
    c.password = s.value("database/password").toString();
    c.adminUser = s.value("database/admin_user").toString();
    c.adminPassword = s.value("database/admin_password").toString();
    c.ssl = s.value("database/ssl", QStringLiteral("preferred")).toString().trimmed();
    c.sslCa = s.value("database/ssl_ca").toString().trimmed();
    c.operatorId = s.value("operator/id").toString().trimmed();
    c.planner = s.value("operator/planner", false).toBool();
    c.adminAccount = s.value("admin/account").toString().trimmed();
    c.linkDownload = s.value("links/download").toString();
    c.linkSupportMail = s.value("links/support_mail").toString();
    c.linkBadge = s.value("links/badge").toString();
    return c;
}

bool Config::save(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Create the file with owner-only rights before anything is written into it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings s(path, QSettings::IniFormat);
    s.setValue("database/host", host);
    s.setValue("database/port", port);
    s.setValue("database/name", databaseName);
    s.setValue("database/user", user);
    s.setValue("database/password", password);
    s.setValue("database/admin_user", adminUser);
    s.setValue("database/admin_password", adminPassword);
    s.setValue("database/ssl", ssl);
    s.setValue("database/ssl_ca", sslCa);
    s.setValue("operator/id", operatorId);
    s.setValue("operator/planner", planner);
    s.setValue("admin/account", adminAccount);
    s.setValue("links/download", linkDownload);
    s.setValue("links/support_mail", linkSupportMail);
    s.setValue("links/badge", linkBadge);
    s.sync();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return s.status() == QSettings::NoError;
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
