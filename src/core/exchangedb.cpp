#include "core/exchangedb.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace exchange {

namespace {

const QString kCheckFailure = QStringLiteral("DB error checking the Zorvix records to import.");
const QString kPrepareFailure = QStringLiteral("DB error preparing the Zorvix tables for the import.");
const QString kCommitFailure = QStringLiteral("DB error storing the imported Zorvix records.");
const QString kRenameFailure = QStringLiteral("DB error replacing the Zorvix tables by the imported records.");
const QString kColon = QStringLiteral(": ");
const QString kSlash = QStringLiteral(" / ");
// The named lock of an import: one import at a time in the database, whichever copy runs it.
const QString kImportLock = QStringLiteral("zorvix.import");
// How long the swap of the tables waits for other copies' open transactions on them. Well below the connection's
// read time-out: a client that stopped waiting must not see its rename run later.
constexpr int kRenameWaitSeconds = 20;

constexpr Table kTables[] = {Table::Operator, Table::Period, Table::Schedule, Table::Switching};

StoreFailure failureOf(const Database& db, const QString& what, const QString& joint) {
    return StoreFailure{what, joint, db.errorCode(), db.errorMessage()};
}

// Drops tables that may exist; failures pass silently (a dead connection drops nothing, and nothing is lost).
void dropIfThere(Database& db, const QStringList& names) {
    for (const QString& name : names) db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + name);
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Whether a table, named as the server gives it, is one that an import builds or retires ("ZorviPeriodTable_new42",
// "ZorviPeriodTable_old42").
bool isImportTable(const QString& name, Qt::CaseSensitivity cs) {
    for (const QString& table : tableNames()) {
        for (const QString& stem : {table + QStringLiteral("_new"), table + QStringLiteral("_old")}) {
            if (name.size() > stem.size() && name.startsWith(stem, cs) && allDigits(name.mid(stem.size()))) return true;
        }
    }
    return false;
}

// The tables of the connection's database as the server names them.
std::optional<QStringList> tablesOfDatabase(Database& db) {
    RecordSet rs = db.select(
        QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
    if (db.errorCode() != 0) return std::nullopt;
    QStringList names;
    for (; !rs.eof(); rs.next()) names << rs.field(QStringLiteral("t"));
    return names;
}

bool containsName(const QStringList& names, const QString& name, Qt::CaseSensitivity cs) {
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.compare(name, cs) == 0; });
}

// One run of the store on the present connection (see replaceTables).
std::optional<StoreFailure> storeOnce(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                      const std::function<void(StoreStep)>& step) {
    stored = 0;
    // Held until the end of the store; released by the server when the connection ends.
    NamedLock lock(db);
    if (!lock.acquire(kImportLock, db.lockWaitSeconds())) return failureOf(db, kPrepareFailure, kColon);

    // With lower_case_table_names 1 or 2 the server stores or compares table names in lower case: a name it gives
    // back need not be spelt as it was created.
    RecordSet setting = db.select(QStringLiteral("SELECT @@lower_case_table_names AS v"));
    if (db.errorCode() != 0) return failureOf(db, kPrepareFailure, kColon);
    const Qt::CaseSensitivity cs = setting.fieldInt(QStringLiteral("v")) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // Holding the lock, no other import runs: new and retired tables of an import are left over from one that was
    // cut off, whichever connection made them.
    const std::optional<QStringList> before = tablesOfDatabase(db);
    if (!before) return failureOf(db, kPrepareFailure, kColon);
    for (const QString& name : *before) {
        if (!isImportTable(name, cs)) continue;
        if (!db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + name)) return failureOf(db, kPrepareFailure, kColon);
    }

    // The connection's id names the new tables.
    RecordSet idRow = db.select(QStringLiteral("SELECT CONNECTION_ID() AS id"));
    if (db.errorCode() != 0) return failureOf(db, kCommitFailure, kColon);
    const qint64 id = idRow.fieldInt(QStringLiteral("id"));
    QStringList newNames, oldNames;
    for (Table t : kTables) {
        newNames << newTableName(t, id);
        oldNames << oldTableName(t, id);
    }

    const QStringList& create = createStatements();
    for (int i = 0; i < 4; ++i) {
        const QString sql = QString(create[i]).replace(tableNames()[i], newNames[i]);
        if (!db.execute(sql)) {
            const StoreFailure f = failureOf(db, createFailureSentences()[i], kSlash);
            dropIfThere(db, newNames);
            return f;
        }
    }
    step(StoreStep::Created);

    std::optional<StoreFailure> failure;
    {
        // New tables that no other connection knows yet: no other copy waits for their rows, nor they for its.
        Transaction tx(db);
        const auto quote = [&db](const QString& v) { return db.quote(v); };
        if (!tx.begin()) failure = failureOf(db, kCommitFailure, kColon);
        for (size_t r = 0; !failure && r < rows.size(); ++r) {
            const Insert& row = rows[r];
            if (!db.execute(insertStatement(row, quote, newNames[static_cast<int>(row.table)]))) {
                failure = failureOf(db, insertFailureSentence(row.table), kColon);
                break;
            }
            ++stored;
            step(StoreStep::RowStored);
            // The background thread gets its turn after every row.
            QThread::yieldCurrentThread();
        }
        if (!failure) {
            step(StoreStep::Commit);
            if (!tx.commit()) failure = failureOf(db, kCommitFailure, kColon);
        }
    }  // a transaction left without its commit is rolled back here

    if (!failure) {
        // One statement swaps all four tables: other connections see either the old or the new ones.
        const std::optional<QStringList> existing = tablesOfDatabase(db);
        if (!existing) failure = failureOf(db, kRenameFailure, kColon);
        if (!failure) {
            QStringList pairs;
            for (int i = 0; i < 4; ++i) {
                if (containsName(*existing, tableNames()[i], cs))
                    pairs << tableNames()[i] + QStringLiteral(" TO ") + oldNames[i];
                pairs << newNames[i] + QStringLiteral(" TO ") + tableNames()[i];
            }
            step(StoreStep::Rename);
            // The rename waits for other copies' open transactions on the tables.
            if (!db.execute(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(kRenameWaitSeconds)) ||
                !db.execute(QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", "))))
                failure = failureOf(db, kRenameFailure, kColon);
            // The session waits as long as ever again for its next statements.
            db.execute(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(db.lockWaitSeconds()));
        }
    }

    if (failure) {
        stored = 0;
        dropIfThere(db, newNames);
        return failure;
    }
    // The old rows are replaced; a table that cannot be dropped now costs nothing but room (the next import
    // drops it).
    dropIfThere(db, oldNames);
    return std::nullopt;
}

}  // namespace

QString failureText(const StoreFailure& failure) {
    return databaseErrorText(failure.what, failure.code, failure.message, failure.joint);
}

StoreEnd storeEnd(const StoreFailure& failure) {
    if (isConnectionLost(failure.code) || isServerUnreachable(failure.code)) return StoreEnd::Disconnected;
    if (isLockConflict(failure.code)) return StoreEnd::Busy;
    if (isRightRefused(failure.code)) return StoreEnd::RightRefused;
    return StoreEnd::Failed;
}

std::optional<StoreFailure> refuseDuplicates(Database& db, std::vector<LineOutcome>& records) {
    // The new tables take the database's default character set and collation.
    RecordSet defaults = db.select(QStringLiteral("SELECT @@character_set_database AS cs, @@collation_database AS co"));
    if (db.errorCode() != 0) return failureOf(db, kCheckFailure, kColon);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString charset = defaults.field(QStringLiteral("cs"));
    const QString collation = defaults.field(QStringLiteral("co"));
    const bool named = plainName.match(charset).hasMatch() && plainName.match(collation).hasMatch();
    const auto asStored = [&](const QString& value) {
        if (!named) return db.quote(value);
        return QStringLiteral("CONVERT(%1 USING %2) COLLATE %3").arg(db.quote(value), charset, collation);
    };

    // One row per record that has unique values: its kind, the values as the column would hold them, and its
    // place; the server finds, for each, the first record of its kind with equal values.
    QStringList parts;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].insert) continue;
        const Insert& row = *records[i].insert;
        const QStringList columns = uniqueColumns(row.table);
        if (columns.isEmpty()) continue;
        const QString second = columns.size() > 1 ? columnValue(row, columns[1]) : QString();
        parts << QStringLiteral("SELECT %1 AS kind, %2 AS k1, %3 AS k2, %4 AS place")
                     .arg(static_cast<int>(row.table))
                     .arg(asStored(columnValue(row, columns[0])), asStored(second))
                     .arg(i);
    }
    if (parts.isEmpty()) return std::nullopt;
    RecordSet rs =
        db.select(QStringLiteral("SELECT place, first FROM (SELECT place, MIN(place) OVER (PARTITION BY "
                                 "kind, k1, k2) AS first FROM (") +
                  parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS r) AS f WHERE first < place"));
    if (db.errorCode() != 0) return failureOf(db, kCheckFailure, kColon);
    for (; !rs.eof(); rs.next()) {
        const auto place = static_cast<size_t>(rs.fieldInt(QStringLiteral("place")));
        const auto first = static_cast<size_t>(rs.fieldInt(QStringLiteral("first")));
        if (place >= records.size() || first >= place || !records[place].insert || !records[first].insert) continue;
        LineOutcome& refused = records[place];
        refused.rejection =
            duplicateRejection(*refused.insert, refused.lineNumber, *records[first].insert, records[first].lineNumber);
        refused.insert.reset();
    }
    return std::nullopt;
}

QString importLockName() { return kImportLock; }

QString newTableName(Table table, qint64 connectionId) {
    return tableNames()[static_cast<int>(table)] + QStringLiteral("_new") + QString::number(connectionId);
}

QString oldTableName(Table table, qint64 connectionId) {
    return tableNames()[static_cast<int>(table)] + QStringLiteral("_old") + QString::number(connectionId);
}

std::optional<StoreFailure> replaceTables(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                          const std::function<void(StoreStep)>& watch) {
    const auto step = [&watch](StoreStep s) {
        if (watch) watch(s);
    };
    for (int attempt = 1;; ++attempt) {
        std::optional<StoreFailure> failure = storeOnce(db, rows, stored, step);
        if (!failure || !isConnectionLost(failure->code) || attempt > 1) return failure;
        // Started over on a new connection; the failure stands when none can be made.
        if (!db.reconnect()) return failure;
    }
}

}  // namespace exchange
