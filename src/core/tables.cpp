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

// The message of a server that cannot be reached (or not again): names the server and port tried; an empty host is
// the client's "localhost".
QString unreachableMessage(const Config& config) {
    const QString host = config.host.isEmpty() ? QStringLiteral("localhost") : config.host;
    return QStringLiteral("Ein Fehler beim Zugriff auf die Zorvix Datenbank auf ") + host +
           QStringLiteral("! Kein Internet, oder Port ") + QString::number(config.port) +
           QStringLiteral(" nicht offen?");
}

}  // namespace

App::OperatorsRead App::selectOperators() {
    // The server compares the IDs as its collation does ('ÉM' = 'EM'); the load also takes an ID that differs
    // from the configured one only in case, which a binary collation tells apart.
    const auto select = [this](const QString& own) {
        rso = zorviDB.select(
            QStringLiteral("SELECT *, %1 AS zorvixOwn FROM ZorviOperatorTable ORDER BY ZorviID").arg(own));
        return zorviDB.errorCode();
    };
    unsigned code = select(QStringLiteral("ZorviID = ") + q(config.operatorId));
    // An ID with a character the column's character set has no place for ("Illegal mix of collations") names no
    // stored record, and no statement could name it.
    ownIdUnholdable = code == 1267 || code == 1270 || code == 1271;
    if (ownIdUnholdable) code = select(QStringLiteral("0"));
    if (code == kNoSuchTable) return OperatorsRead::NoTable;
    // The select has made a lost connection again once already.
    if (isConnectionLost(code) || isServerUnreachable(code)) return OperatorsRead::ServerAway;
    // A login with an expired password gets in, but the server refuses every statement until it is changed.
    if (!config.connectRefusal(fAdmin, code, zorviDB.errorMessage()).isEmpty()) return OperatorsRead::LoginRefused;
    if (code != 0) dbFatal(QStringLiteral("Error getting Zorvi Operator data."));
    // How the server compares the IDs decides how rows are matched to these operators (its lost connection is made
    // again once by the select, as the operators' is).
    if (!readIdComparison()) {
        code = zorviDB.errorCode();
        if (isConnectionLost(code) || isServerUnreachable(code)) return OperatorsRead::ServerAway;
        dbFatal(QStringLiteral("Error getting Zorvi Operator data."));
    }
    return OperatorsRead::Read;
}

void App::serverAwayAtStart() {
    errorMsg(unreachableMessage(config) + lf + QStringLiteral(" ") + lf + demonstrationNote());
    startDemonstration();
}

bool App::operatorsRefusedAtStart(OperatorsRead read) {
    if (read == OperatorsRead::ServerAway) {
        serverAwayAtStart();
        return true;
    }
    if (read == OperatorsRead::LoginRefused) {
        errorMsg(config.connectRefusal(fAdmin, zorviDB.errorCode(), zorviDB.errorMessage()) + lf + QStringLiteral(" ") +
                 lf + demonstrationNote());
        startDemonstration();
        return true;
    }
    return false;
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
    bool connected = zorviDB.connect(config.connection(fAdmin));
    // A link lost while logging in or while the session is set up (a server that is restarting) is made once more.
    if (!connected && isConnectionLost(zorviDB.errorCode()) && zorviDB.errorCode() != kTlsConnectionError)
        connected = zorviDB.connect(config.connection(fAdmin));
    if (!connected) {
        const unsigned code = zorviDB.errorCode();
        // A login, database name or TLS mode the server refuses, a limit of the server or of the login, and a
        // server that stops answering while logging in are mistakes of the set-up: a message naming the cause and
        // the keys, then the demonstration mode.
        if (const QString refused = config.connectRefusal(fAdmin, code, zorviDB.errorMessage()); !refused.isEmpty()) {
            errorMsg(refused + lf + QStringLiteral(" ") + lf + demonstrationNote());
            startDemonstration();
            return;
        }
        if (!isServerUnreachable(code) && !isConnectionLost(code)) {
            dbFatal(QStringLiteral("Error opening Zorvix database."));
            return;
        }
        serverAwayAtStart();
        return;
    }
    fConnect = true;

    // A missing operator table counts as an empty one: the import creates the tables. An import that ends
    // without them (a refused file, the question answered No), or without a file chosen (the dialog cancelled, a
    // login refused the import's rights before the dialog), leaves nothing to show: the demonstration mode.
    OperatorsRead read = selectOperators();
    if (operatorsRefusedAtStart(read)) return;
    if (read == OperatorsRead::NoTable || rso.eof()) {
        fCancel = true;  // until a file is chosen
        App31Import();
        // An import that may have replaced the data, with the server away since, has said so: "nothing imported"
        // would say the opposite. The next start finds what stands.
        if (importMayBeReplaced) {
            errorMsg(demonstrationNote());
            startDemonstration();
            return;
        }
        if (fCancel || !planningTablesExist()) {
            errorMsg(QStringLiteral("Keine Zorvix Daten wurden improtiert, deshalb kann nichts aktuelles angezeigt "
                                    "werden!") +
                     lf + QStringLiteral(" ") + lf +
                     QStringLiteral("Wir simulieren Zorvix nun halt mit Lena Vossberg..."));
            startDemonstration();
            return;
        }
        read = selectOperators();
        if (operatorsRefusedAtStart(read)) return;
        // The tables the import made are gone again: another copy dropped them meanwhile (an SQL error, 1146).
        if (read != OperatorsRead::Read) dbFatal(QStringLiteral("Error getting Zorvi Operator data."));
    }

    // Operator numbers follow the order of the IDs, from 1; the arrays hold 20 operators. The own ID is taken in
    // the spelling of its record: the same text, else the one the server takes for it, else one in other case.
    ownStoredId = {config.operatorId, QString(), false};
    int ownMatch = 0;  // 3 the same text, 2 the server's equal, 1 another case, 0 none
    qint64 n = 0;
    qint64 leftOut = 0;
    for (; !rso.eof(); rso.next()) {
        const QString id = rso.field(QStringLiteral("ZorviID"));
        const int match = config.operatorId.isEmpty()                               ? 0
                          : id == config.operatorId                                 ? 3
                          : rso.fieldInt(QStringLiteral("zorvixOwn")) == 1          ? 2
                          : id.compare(config.operatorId, Qt::CaseInsensitive) == 0 ? 1
                                                                                    : 0;
        if (match > ownMatch) {
            ownMatch = match;
            ownStoredId.stored = id;
        }
        if (n >= kMaxOperators) {
            ++leftOut;
            continue;
        }
        userid = id;
        data = setSQLin(rso.field(QStringLiteral("ZorviData")));
        ++n;
        convertDataTab(n);
        opids.at(n) = userid;
        QThread::yieldCurrentThread();
    }
    if (leftOut > 0)
        errorMsg(QStringLiteral("Zorvix kann höchstens %1 Operatoren laden.").arg(kMaxOperators) + lf +
                 QStringLiteral("%1 weitere Operatoren wurden nicht geladen.").arg(leftOut));
    // Such an ID is a mistake in the configuration: said once, and the run has no row of its own.
    if (ownIdUnholdable) {
        ownStoredId.unusable = true;
        const QString where = config.file.isEmpty() ? QStringLiteral("der Zorvix Konfiguration")
                                                    : QStringLiteral("der Zorvix Konfiguration ") + config.file;
        errorMsg(QStringLiteral("Die Operator-ID '%1' hat ein Zeichen, das die Datenbank nicht speichern kann: "
                                "Zorvix zeigt dir deshalb keine eigene Zeile.")
                     .arg(config.operatorId) +
                 lf + QStringLiteral("Bitte operator/id in %1 prüfen.").arg(where));
    }

    fOpenDone = true;
    App10Start();
}

QString App::ownOperatorId() const {
    if (ownStoredId.configured != config.operatorId) return config.operatorId;
    if (ownStoredId.unusable) return QString();
    return ownStoredId.stored.isEmpty() ? config.operatorId : ownStoredId.stored;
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
