#pragma once
// The installation's configuration: an INI file read with QSettings,
// $XDG_CONFIG_HOME/zorvix/zorvix.conf or the file named by ZORVIX_CONFIG. The program only reads it; the set-up
// of scripts/run writes it.

#include <QString>
#include <QStringList>

#include "core/database.h"

struct Config {
    // Whether the file could be read.
    enum class FileState { Read, Missing, Unreadable };

    QString file;  // the file it was read from; empty for a configuration made in code
    FileState fileState = FileState::Read;
    QString host;
    int port = 3306;  // outside 1..65535 (or not a number in the file): refused by faults()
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

    // Whether database/ssl holds one of its three values (any case).
    bool sslValid() const;
    // What keeps the program from connecting with the administrator or the regular login: one line per key
    // (database/port, database/name, database/user or database/admin_user, database/ssl). Empty when nothing.
    QStringList faults(bool admin) const;
    // One plain message naming the file and what is wrong with it (a file that is missing or cannot be read, or
    // the faults above); empty when the login can be tried.
    QString refusal(bool admin) const;
    // When connecting with the administrator or the regular login failed with the given error because of a mistake
    // in the set-up (a login or password the server refuses, a login it admits only through its socket or by an
    // authentication the client lacks, a database it does not have or does not let the login into, a locked login, an
    // expired password, a computer the server admits no login from, a limit of the server's or the login's connections,
    // a link it cannot encrypt as database/ssl asks, a server that stopped answering while logging in): one plain
    // message naming the cause, the server's error and the keys to check. Empty for any other error.
    QString connectRefusal(bool admin, unsigned code, const QString& serverMessage) const;
    // The settings of the administrator or the regular login. An unknown database/ssl value counts as the
    // strictest ("verify"); the callers refuse such a configuration (refusal()) before they connect.
    ConnectionSettings connection(bool admin) const;
};
