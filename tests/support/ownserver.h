#pragma once
// A MariaDB server of a test's own, in a temporary folder, for what the shared test server must not do: stop
// and start again, or run with other settings (lower_case_table_names). Started by scripts/mariadb.sh, as the
// test server is; a login "zorvixown" with every right (granting rights too) on a database "zorvixown" is made
// for the test.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/database.h"

class OwnServer {
public:
    // Initialises a data folder and starts the server with the given further server options.
    explicit OwnServer(const QStringList& options = {});
    // Stops the server; the folder goes with the object.
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Whether a server program is there to start (mariadbd from Debian's mariadb-server).
    static bool available();
    bool isRunning() const { return running_; }
    // The server stops (as for an update) and starts again on the same port, with the same data.
    bool stop();
    bool start();
    // The test login on the database "zorvixown" over TCP (TLS as the server offers it).
    ConnectionSettings settings() const;
    int port() const { return port_; }
    // What went wrong when starting failed.
    const QString& log() const { return log_; }

private:
    bool run(const QString& function, const QStringList& arguments);
    QTemporaryDir dir_;
    QStringList options_;
    int port_ = 0;
    bool running_ = false;
    QString password_;
    QString log_;
};

// Skips the current test when no server program is there.
#define REQUIRE_OWN_SERVER()                                                                   \
    do {                                                                                       \
        if (!OwnServer::available()) GTEST_SKIP() << "no mariadbd to start a server of its own"; \
    } while (0)
