#pragma once
// The installation's configuration: an INI file read with QSettings,
// $XDG_CONFIG_HOME/zorvix/zorvix.conf or the file named by ZORVIX_CONFIG.

#include <QString>

#include "core/database.h"

struct Config {
    QString host;
    int port = 3306;
    QString databaseName;
    QString user;
    QString password;
    QString adminUser;
    QString adminPassword;
    QString ssl = QStringLiteral("preferred");  // database/ssl: preferred, required or verify
    QString sslCa;                              // database/ssl_ca: CA certificates for "verify"
    QString operatorId;                         // the user's two-letter operator ID
    bool planner = false;                       // the user may run the planner
    QString adminAccount;                       // account name of the administrator; empty: nobody is
    QString linkDownload;                       // the maker's download page
    QString linkSupportMail;                    // the maker's support mail address
    QString linkBadge;                          // the page behind the about box's toolkit badge

    static QString filePath();
    static Config load();
    static Config load(const QString& path);
    // Writes every key (mode 0600, since it holds passwords).
    bool save(const QString& path) const;

    // Whether database/ssl holds one of its three values (any case).
    bool sslValid() const;
    // The settings of the administrator or the regular login. An unknown database/ssl value counts as the
    // strictest ("verify"); TablesOpen refuses it with a message before it connects.
    ConnectionSettings connection(bool admin) const;
};
