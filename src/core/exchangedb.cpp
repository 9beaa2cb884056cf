#include "core/exchangedb.h"

#include <QThread>

namespace exchange {

namespace {

const QString kCommitFailure = QStringLiteral("DB error storing the imported Zorvix records.");
const QString kRenameFailure = QStringLiteral("DB error replacing the Zorvix tables by the imported records.");
const QString kColon = QStringLiteral(": ");
const QString kSlash = QStringLiteral(" / ");

constexpr Table kTables[] = {Table::Operator, Table::Period, Table::Schedule, Table::Switching};

StoreFailure failureOf(const Database& db, const QString& what, const QString& joint) {
    return StoreFailure{what, joint, db.errorCode(), db.errorMessage()};
}

// Drops tables that may exist; failures pass silently (a dead connection drops nothing, and nothing is lost).
void dropIfThere(Database& db, const QStringList& names) {
    for (const QString& name : names) db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + name);
}

}  // namespace

QString failureText(const StoreFailure& failure) {
    return databaseErrorText(failure.what, failure.code, failure.message, failure.joint);
}

QString newTableName(Table table, qint64 connectionId) {
    return tableNames()[static_cast<int>(table)] + QStringLiteral("_new") + QString::number(connectionId);
}

QString oldTableName(Table table, qint64 connectionId) {
    return tableNames()[static_cast<int>(table)] + QStringLiteral("_old") + QString::number(connectionId);
}

std::optional<StoreFailure> replaceTables(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                          const std::function<void(StoreStep)>& watch) {
    stored = 0;
    const auto step = [&watch](StoreStep s) {
        if (watch) watch(s);
    };

    // The connection's id keeps the new tables of two imports at the same time apart.
    RecordSet idRow = db.select(QStringLiteral("SELECT CONNECTION_ID() AS id"));
    if (db.errorCode() != 0) return failureOf(db, kCommitFailure, kColon);
    const qint64 id = idRow.fieldInt(QStringLiteral("id"));
    QStringList newNames, oldNames;
    for (Table t : kTables) {
        newNames << newTableName(t, id);
        oldNames << oldTableName(t, id);
    }

    // Leftovers of an import on an earlier connection with the same id go first.
    dropIfThere(db, newNames + oldNames);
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
        QStringList existing;
        RecordSet rs = db.select(
            QStringLiteral("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
        if (db.errorCode() != 0) failure = failureOf(db, kRenameFailure, kColon);
        for (; !rs.eof(); rs.next()) existing << rs.field(QStringLiteral("t"));
        if (!failure) {
            QStringList pairs;
            for (int i = 0; i < 4; ++i) {
                if (existing.contains(tableNames()[i])) pairs << tableNames()[i] + QStringLiteral(" TO ") + oldNames[i];
                pairs << newNames[i] + QStringLiteral(" TO ") + tableNames()[i];
            }
            step(StoreStep::Rename);
            // The rename waits for other copies' open transactions on the tables. It gives up well before the
            // connection's read time-out: a client that stopped waiting must not see its rename run later.
            if (!db.execute(QStringLiteral("SET SESSION lock_wait_timeout = 20")) ||
                !db.execute(QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", "))))
                failure = failureOf(db, kRenameFailure, kColon);
        }
    }

    if (failure) {
        stored = 0;
        dropIfThere(db, newNames);
        return failure;
    }
    // The old rows are replaced; a table that cannot be dropped now costs nothing but room.
    dropIfThere(db, oldNames);
    return std::nullopt;
}

}  // namespace exchange
