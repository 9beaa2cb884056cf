#pragma once
// Writes a configuration file for the program to read, the way the set-up of scripts/run writes it: mode 0600
// from the start, the two passwords as plain "password=..." lines of [database], read back whole; every other key
// in the form QSettings reads back (line breaks and other characters escaped).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "core/config.h"

inline bool writeConfigFile(const QString& path, const Config& c) {
    if (c.password.contains(QLatin1Char('\n')) || c.adminPassword.contains(QLatin1Char('\n'))) return false;
    QByteArray text;
    {
        // A file of its own for QSettings, so that no cached earlier content of the target mixes in.
        QTemporaryFile keys;
        if (!keys.open()) return false;
        QSettings s(keys.fileName(), QSettings::IniFormat);
        s.setValue("database/host", c.host);
        s.setValue("database/port", c.port);
        s.setValue("database/name", c.databaseName);
        s.setValue("database/user", c.user);
        s.setValue("database/admin_user", c.adminUser);
        s.setValue("database/ssl", c.ssl);
        s.setValue("database/ssl_ca", c.sslCa);
        s.setValue("operator/id", c.operatorId);
        s.setValue("operator/planner", c.planner);
        s.setValue("admin/account", c.adminAccount);
        s.setValue("links/download", c.linkDownload);
        s.setValue("links/support_mail", c.linkSupportMail);
        s.setValue("links/badge", c.linkBadge);
        s.sync();
        if (s.status() != QSettings::NoError) return false;
        // QSettings replaces the file as a whole: read it again by its name.
        QFile written(keys.fileName());
        if (!written.open(QIODevice::ReadOnly)) return false;
        text = written.readAll();
    }
    const QByteArray section = "[database]\n";
    const qsizetype at = text.indexOf(section);
    if (at < 0) return false;
    text.insert(at + section.size(),
                "password=" + c.password.toUtf8() + "\nadmin_password=" + c.adminPassword.toUtf8() + "\n");

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.write(text) == text.size() && f.flush();
}
