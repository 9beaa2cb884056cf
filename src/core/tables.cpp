// Opening the main database connection, loading the operators, and the schema of the four planning tables.

#include <QThread>

#include "core/app.h"
#include "core/exchange.h"
#include "core/seams.h"

namespace {

// Server error: the table does not exist (a database in which the tables were never created).
constexpr unsigned kNoSuchTable = 1146;

constexpr qint64 kMaxOperators = exchange::kMaxOperators;

QString demonstrationNote() { return QStringLiteral("Wir machen Demo-mässig weiter mit 'Lena Vossberg'..."); }

}  // namespace

bool App::selectOperators() {
    rso = zorviDB.select(QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"));
    const unsigned code = zorviDB.errorCode();
    if (code == kNoSuchTable) return false;
    if (code != 0) dbFatal(QStringLiteral("Error getting Zorvi Operator data."));
    return true;
}

void App::TablesOpen() {
    // A configuration the program cannot use is a mistake in the file: a message naming it, then the
    // demonstration mode, without trying to connect.
    const QString refusal = config.refusal(fAdmin);
    if (!refusal.isEmpty()) {
        errorMsg(refusal + lf + QStringLiteral(" ") + lf + demonstrationNote());
        startDemonstration();
        return;
    }
    if (!zorviDB.connect(config.connection(fAdmin))) {
        const unsigned code = zorviDB.errorCode();
        // A login, database name or TLS mode the server refuses is a mistake of the set-up, as is a server that
        // stops answering while logging in: a message naming the keys, then the demonstration mode.
        if (const QString refused = config.connectRefusal(fAdmin, code, zorviDB.errorMessage()); !refused.isEmpty()) {
            errorMsg(refused + lf + QStringLiteral(" ") + lf + demonstrationNote());
            startDemonstration();
            return;
        }
        if (!isServerUnreachable(code)) {
            dbFatal(QStringLiteral("Error opening Zorvix database."));
            return;
        }
        // Names the server and port tried; an empty host is the client's "localhost".
        const QString host = config.host.isEmpty() ? QStringLiteral("localhost") : config.host;
        errorMsg(QStringLiteral("Ein Fehler beim Zugriff auf die Zorvix Datenbank auf ") + host +
                 QStringLiteral("! Kein Internet, oder Port ") + QString::number(config.port) +
                 QStringLiteral(" nicht offen?") + lf + QStringLiteral(" ") + lf + demonstrationNote());
        startDemonstration();
        return;
    }
    fConnect = true;

    // A missing operator table counts as an empty one: the import creates the tables. An import that ends
    // without them (a refused file, the question answered No) leaves nothing to show: the demonstration mode.
    if (!selectOperators() || rso.eof()) {
        App31Import();
        if (fCancel || !planningTablesExist()) {
            errorMsg(QStringLiteral("Keine Zorvix Daten wurden improtiert, deshalb kann nichts aktuelles angezeigt "
                                    "werden!") +
                     lf + QStringLiteral(" ") + lf +
                     QStringLiteral("Wir simulieren Zorvix nun halt mit Lena Vossberg..."));
            startDemonstration();
            return;
        }
        selectOperators();
    }

    // Operator numbers follow the order of the IDs, from 1; the arrays hold 20 operators.
    qint64 n = 0;
    qint64 leftOut = 0;
    for (; !rso.eof(); rso.next()) {
        if (n >= kMaxOperators) {
            ++leftOut;
            continue;
        }
        userid = rso.field(QStringLiteral("ZorviID"));
        data = setSQLin(rso.field(QStringLiteral("ZorviData")));
        ++n;
        convertDataTab(n);
        opids.at(n) = userid;
        QThread::yieldCurrentThread();
    }
    if (leftOut > 0)
        errorMsg(QStringLiteral("Zorvix kann höchstens %1 Operatoren laden.").arg(kMaxOperators) + lf +
                 QStringLiteral("%1 weitere Operatoren wurden nicht geladen.").arg(leftOut));

    fOpenDone = true;
    App10Start();
}

void App::startDemonstration() {
    TablesClose();
    // A connection that went away during the offered import cannot be closed: the run is not connected all the same.
    fConnect = false;
    userid = QStringLiteral("LV");
    usernr = 1;
    data = datadef;
    convertDataTab(1);
    opids.at(1) = userid;
    fOpenDone = true;
    App10Start();
}

void App::TablesCreate() {
    const QStringList& statements = exchange::createStatements();
    const QStringList& failures = exchange::createFailureSentences();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        zorviDB.execute(statements[i]);
        if (zorviDB.errorCode() != 0) dbFatal(failures[i]);
    }
}

bool App::askDropTables() {
    const QString text = QStringLiteral("Achtung! Die Zorvix Datenbank wird gelöscht mit allen gebiddeten Monaten.") +
                         lf + lf + QStringLiteral("Schon einen Export gemacht?") + lf + lf +
                         QStringLiteral("Willst du die Datenbank") + lf + QStringLiteral("*wirklich* löschen?");
    return seams().question(convertEncodeUTF8(text));
}

bool App::TablesDrop() {
    if (!askDropTables()) return false;
    // A table that does not exist passes silently.
    for (const QString& sql : exchange::dropStatements()) zorviDB.execute(sql);
    return true;
}

bool App::planningTablesExist() {
    QStringList names;
    for (const QString& name : exchange::tableNames()) names << q(name);
    RecordSet rs = zorviDB.select(
        QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                       "TABLE_NAME IN (%1)")
            .arg(names.join(QStringLiteral(", "))));
    if (const unsigned code = zorviDB.errorCode(); code != 0) {
        // A server that went away during the import (which said so) leaves nothing to show either.
        if (isConnectionLost(code) || isServerUnreachable(code)) return false;
        dbFatal(QStringLiteral("Error getting Zorvi table data."));
    }
    return rs.fieldInt(QStringLiteral("n")) == exchange::tableNames().size();
}

void App::TablesClose() {
    // An open connection counts as usable without asking the server: at quit nothing may wait for an answer
    // of a server that stopped answering. A closed one of the demonstration fallback is tried once more; one
    // that was lost during the run (the server went away and could not be reached again) has nothing to close.
    if (!zorviDB.isOpen() && (fConnect || !zorviDB.connectAgain())) return;
    zorviDB.close();
    fConnect = false;
}
