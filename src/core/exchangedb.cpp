#include "core/exchangedb.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>

#include "core/charsetsdb.h"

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

// The most pieces the duplicate check sends a file in: each goes to the server with each other one.
constexpr size_t kMostPieces = 16;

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

// The key by which operator IDs are compared: IDs that differ only in case name one operator on every database,
// also where the collation tells them apart (utf8mb4_bin). The server compares the keys by the collation as well, so
// that 'ÉM' is 'EM' where the collation says so.
QString idKey(const QString& id) { return id.toCaseFolded(); }

// One entry of a comparison by the server: its kind (only entries of one kind are compared), one or two values,
// and its place.
struct Compared {
    int kind = 0;
    QString k1, k2;
    size_t place = 0;
};

// For each place from 0 to places - 1, the least place of an entry of the same kind whose values the columns of the
// new tables would hold as equal, when it is less than the place's own; places otherwise. The new tables take the
// database's default character set and collation ('ÉM' = 'EM' = 'em' under a case- and accent-insensitive one). The
// entries go to the server in pieces of at most half a statement that fits its max_allowed_packet, and every piece
// together with every other one, so that any two entries meet in one statement; entries that would take too many
// pieces give StoreFailure::tooLarge. Nothing is written.
std::optional<StoreFailure> firstEqualPlaces(Database& db, const std::vector<Compared>& entries, size_t places,
                                             std::vector<size_t>& firstOf) {
    firstOf.assign(places, places);
    if (entries.empty()) return std::nullopt;
    RecordSet defaults = db.select(QStringLiteral("SELECT @@character_set_database AS cs, @@collation_database AS co"));
    if (db.errorCode() != 0) return failureOf(db, kCheckFailure, kColon);
    const QString charset = defaults.field(QStringLiteral("cs"));
    const QString collation = defaults.field(QStringLiteral("co"));
    const bool named = charsets::isPlainName(charset) && charsets::isPlainName(collation);
    const auto asStored = [&](const QString& column) {
        if (!named) return column;
        return QStringLiteral("CONVERT(%1 USING %2) COLLATE %3").arg(column, charset, collation);
    };

    // One row per entry: the server finds, for each, the first entry of its kind whose values are equal.
    QStringList parts;
    for (const Compared& e : entries) {
        parts << QStringLiteral(" UNION ALL SELECT %1, %2, %3, %4")
                     .arg(e.kind)
                     .arg(db.quote(e.k1), db.quote(e.k2))
                     .arg(e.place);
    }
    // The first row names the columns and matches nothing.
    const QString head = QStringLiteral(
                             "SELECT place, first FROM (SELECT place, MIN(place) OVER (PARTITION BY kind, %1, %2) AS "
                             "first FROM (SELECT -1 AS kind, '' AS k1, '' AS k2, -1 AS place")
                             .arg(asStored(QStringLiteral("k1")), asStored(QStringLiteral("k2")));
    const QString tail = QStringLiteral(") AS r) AS f WHERE first < place");

    const std::optional<qint64> packet = charsets::maxAllowedPacket(db);
    if (!packet) return failureOf(db, kCheckFailure, kColon);
    const qint64 half = (*packet - charsets::kStatementFrame - (head.size() + tail.size()) * 4) / 2;
    const auto tooLarge = [&] { return StoreFailure{tooLargeMessage(*packet), QString(), 0, QString(), true}; };
    std::vector<std::pair<qsizetype, qsizetype>> pieces;  // first part, end
    qint64 bytes = 0;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const qint64 size = parts[k].toUtf8().size();
        if (size > half) return tooLarge();
        if (pieces.empty() || bytes + size > half) {
            pieces.emplace_back(k, k);
            bytes = 0;
        }
        pieces.back().second = k + 1;
        bytes += size;
    }
    if (pieces.size() > kMostPieces) return tooLarge();

    const auto joined = [&](size_t p) {
        QString text;
        for (qsizetype k = pieces[p].first; k < pieces[p].second; ++k) text += parts[k];
        return text;
    };
    for (size_t a = 0; a < pieces.size(); ++a) {
        for (size_t b = pieces.size() == 1 ? a : a + 1; b < pieces.size(); ++b) {
            RecordSet rs = db.select(head + joined(a) + (a == b ? QString() : joined(b)) + tail);
            if (db.errorCode() != 0) return failureOf(db, kCheckFailure, kColon);
            for (; !rs.eof(); rs.next()) {
                const auto place = static_cast<size_t>(rs.fieldInt(QStringLiteral("place")));
                const auto first = static_cast<size_t>(rs.fieldInt(QStringLiteral("first")));
                if (place < places && first < firstOf[place]) firstOf[place] = first;
            }
        }
    }
    return std::nullopt;
}

// The RENAME TABLE of a run of the store: whether it was sent, on which connection, and the tables it renames.
struct Rename {
    bool sent = false;
    qint64 connectionId = 0;
    QStringList newNames;  // the new tables, by Table
    QStringList oldNames;  // the retired tables it makes: one for each of the four tables that existed
};

// One run of the store on the present connection (see replaceTables).
std::optional<StoreFailure> storeOnce(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                      const std::function<void(StoreStep)>& step, Rename& rename) {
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
            rename = Rename{false, id, newNames, {}};
            for (int i = 0; i < 4; ++i) {
                if (containsName(*existing, tableNames()[i], cs)) {
                    pairs << tableNames()[i] + QStringLiteral(" TO ") + oldNames[i];
                    rename.oldNames << oldNames[i];
                }
                pairs << newNames[i] + QStringLiteral(" TO ") + tableNames()[i];
            }
            step(StoreStep::Rename);
            // The rename waits for other copies' open transactions on the tables.
            if (!db.execute(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(kRenameWaitSeconds))) {
                failure = failureOf(db, kRenameFailure, kColon);
            } else {
                rename.sent = true;
                if (!db.execute(QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", "))))
                    failure = failureOf(db, kRenameFailure, kColon);
            }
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

// What a RENAME TABLE whose answer was lost did, as the tables that stand show it.
enum class RenameOutcome { Replaced, Kept, Unknown };

// Reads, on a new connection, what the lost connection's RENAME TABLE did. Its session may still be running the
// statement (waiting for other copies' transactions): then the outcome is read once the session has ended, which
// the import's named lock that it holds shows. The statement swaps all four tables or none: all new tables
// standing mean none was swapped (they are dropped); none of them left and every retired table standing mean all
// were (the retired ones are dropped). Retired tables are made only for tables that existed: where there were none,
// the four tables must hold as many rows as the store inserted. Anything else (another copy's import dropped them
// meanwhile, a read failed) cannot be told.
RenameOutcome renameOutcome(Database& db, const Rename& lost, const std::vector<Insert>& rows) {
    RecordSet session = db.select(
        QStringLiteral("SELECT COMMAND AS c FROM information_schema.PROCESSLIST WHERE ID = %1").arg(lost.connectionId));
    if (db.errorCode() != 0) return RenameOutcome::Unknown;
    NamedLock lock(db);
    if (!session.eof() &&
        session.field(QStringLiteral("c")).compare(QLatin1String("Sleep"), Qt::CaseInsensitive) != 0 &&
        !lock.acquire(kImportLock, db.lockWaitSeconds()))
        return RenameOutcome::Unknown;

    RecordSet setting = db.select(QStringLiteral("SELECT @@lower_case_table_names AS v"));
    if (db.errorCode() != 0) return RenameOutcome::Unknown;
    const Qt::CaseSensitivity cs = setting.fieldInt(QStringLiteral("v")) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const std::optional<QStringList> tables = tablesOfDatabase(db);
    if (!tables) return RenameOutcome::Unknown;
    const auto standing = [&](const QStringList& names) {
        return std::count_if(names.begin(), names.end(),
                             [&](const QString& name) { return containsName(*tables, name, cs); });
    };
    if (standing(lost.newNames) == lost.newNames.size()) {
        dropIfThere(db, lost.newNames);
        return RenameOutcome::Kept;
    }
    if (standing(lost.newNames) > 0 || standing(lost.oldNames) < lost.oldNames.size() ||
        standing(tableNames()) < tableNames().size())
        return RenameOutcome::Unknown;
    if (lost.oldNames.isEmpty()) {
        for (Table t : kTables) {
            RecordSet count =
                db.select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tableNames()[static_cast<int>(t)]);
            if (db.errorCode() != 0) return RenameOutcome::Unknown;
            const auto inserted =
                std::count_if(rows.begin(), rows.end(), [t](const Insert& r) { return r.table == t; });
            if (count.fieldInt(QStringLiteral("n")) != inserted) return RenameOutcome::Unknown;
        }
    }
    dropIfThere(db, lost.oldNames);
    return RenameOutcome::Replaced;
}

StoreFailure mayBeReplaced(StoreFailure failure) {
    failure.mayBeReplaced = true;
    return failure;
}

}  // namespace

QString failureText(const StoreFailure& failure) {
    if (failure.tooLarge) return failure.what;
    if (failure.mayBeReplaced)
        return QStringLiteral(
            "The connection to the database was lost while the Zorvix tables were being replaced: the "
            "imported records may have been stored. Please check them once the database server answers "
            "again.");
    return databaseErrorText(failure.what, failure.code, failure.message, failure.joint);
}

StoreEnd storeEnd(const StoreFailure& failure) {
    if (failure.mayBeReplaced) return StoreEnd::MayBeReplaced;
    if (failure.tooLarge) return StoreEnd::TooLarge;
    if (isConnectionLost(failure.code) || isServerUnreachable(failure.code)) return StoreEnd::Disconnected;
    if (isLockConflict(failure.code)) return StoreEnd::Busy;
    if (isRightRefused(failure.code)) return StoreEnd::RightRefused;
    return StoreEnd::Failed;
}

std::optional<StoreFailure> refuseDuplicates(Database& db, std::vector<LineOutcome>& records) {
    // One entry per record that has unique values: its kind, the values, and its place.
    std::vector<Compared> entries;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].insert) continue;
        const Insert& row = *records[i].insert;
        const QStringList columns = uniqueColumns(row.table);
        if (columns.isEmpty()) continue;
        QString first = columnValue(row, columns[0]);
        // Operator IDs that differ only in case name one operator, whatever the collation.
        if (row.table == Table::Operator) first = idKey(first);
        const QString second = columns.size() > 1 ? columnValue(row, columns[1]) : QString();
        entries.push_back({static_cast<int>(row.table), first, second, i});
    }
    std::vector<size_t> firstOf;
    if (auto failure = firstEqualPlaces(db, entries, records.size(), firstOf)) return failure;
    for (size_t place = 0; place < records.size(); ++place) {
        const size_t first = firstOf[place];
        if (first >= place || !records[place].insert || !records[first].insert) continue;
        LineOutcome& refused = records[place];
        refused.rejection =
            duplicateRejection(*refused.insert, refused.lineNumber, *records[first].insert, records[first].lineNumber);
        refused.insert.reset();
    }
    return std::nullopt;
}

std::optional<StoreFailure> refuseUnstorable(Database& db, std::vector<LineOutcome>& records) {
    // The new tables take the database's default character set.
    RecordSet defaults = db.select(QStringLiteral("SELECT @@character_set_database AS cs"));
    if (db.errorCode() != 0) return failureOf(db, kCheckFailure, kColon);
    const QString charset = defaults.field(QStringLiteral("cs"));
    // The server converts character by character: each different character of the file is asked about once.
    QSet<char32_t> seen;
    QList<charsets::Value> asked;
    for (const LineOutcome& record : records) {
        if (!record.insert) continue;
        for (const auto& [column, value] : record.insert->columns) {
            for (const uint c : value.toUcs4()) {
                const char32_t character = c;
                if (seen.contains(character)) continue;
                seen.insert(character);
                asked.append({QString::fromUcs4(&character, 1), charset});
            }
        }
    }
    const std::optional<QStringList> lost = charsets::lostCharacters(db, asked);
    if (!lost) return failureOf(db, kCheckFailure, kColon);
    QSet<QString> unstorable;
    for (qsizetype k = 0; k < asked.size(); ++k)
        if (!lost->at(k).isEmpty()) unstorable.insert(asked[k].value);
    if (unstorable.isEmpty()) return std::nullopt;
    for (LineOutcome& record : records) {
        if (!record.insert) continue;
        for (const auto& [column, value] : record.insert->columns) {
            const QList<uint> characters = value.toUcs4();
            const auto it = std::find_if(characters.begin(), characters.end(), [&](uint c) {
                const char32_t character = c;
                return unstorable.contains(QString::fromUcs4(&character, 1));
            });
            if (it == characters.end()) continue;
            const char32_t character = *it;
            record.rejection =
                unstorableRejection(column, QString::fromUcs4(&character, 1), charset, record.lineNumber);
            record.insert.reset();
            break;
        }
    }
    return std::nullopt;
}

std::optional<StoreFailure> refuseRowsOfRefusedOperators(Database& db, std::vector<LineOutcome>& records) {
    const size_t n = records.size();
    // The operator lines, accepted or refused, at their own places; the IDs of the rows after them, each once.
    std::vector<Compared> entries;
    QSet<QString> acceptedIds;
    bool anyRefused = false;
    for (size_t i = 0; i < n; ++i) {
        const LineOutcome& record = records[i];
        if (record.operatorId.isEmpty()) continue;
        entries.push_back({0, idKey(record.operatorId), QString(), i});
        if (record.insert)
            acceptedIds.insert(record.operatorId);
        else
            anyRefused = true;
    }
    if (!anyRefused) return std::nullopt;
    // The IDs of a row: a schedule line's one, a swap line's requester and addressee.
    const auto idsOf = [](const Insert& row) {
        if (row.table == Table::Schedule) return QStringList{columnValue(row, QStringLiteral("ZorviID"))};
        if (row.table == Table::Switching)
            return QStringList{columnValue(row, QStringLiteral("ZorviID1")),
                               columnValue(row, QStringLiteral("ZorviID2"))};
        return QStringList();
    };
    QHash<QString, size_t> rowIds;  // an ID and its place
    for (const LineOutcome& record : records) {
        if (!record.insert) continue;
        for (const QString& id : idsOf(*record.insert)) {
            if (acceptedIds.contains(id) || rowIds.contains(id)) continue;
            const size_t place = n + static_cast<size_t>(rowIds.size());
            entries.push_back({0, idKey(id), QString(), place});
            rowIds.insert(id, place);
        }
    }
    if (rowIds.isEmpty()) return std::nullopt;
    std::vector<size_t> firstOf;
    if (auto failure = firstEqualPlaces(db, entries, n + static_cast<size_t>(rowIds.size()), firstOf)) return failure;

    // The operator lines that name one operator form a group, known by its first line's place; the rows' places come
    // after every operator line's, so a row's first equal place is its group's first operator line.
    std::vector<size_t> firstRefusedOf(n, n);  // by group: the first refused operator line of it
    for (size_t i = 0; i < n; ++i) {
        if (records[i].operatorId.isEmpty() || records[i].insert) continue;
        const size_t group = std::min(firstOf[i], i);
        firstRefusedOf[group] = std::min(firstRefusedOf[group], i);
    }
    for (LineOutcome& record : records) {
        if (!record.insert) continue;
        for (const QString& id : idsOf(*record.insert)) {
            const auto place = rowIds.constFind(id);
            if (place == rowIds.constEnd()) continue;  // spelt as an accepted operator's ID
            const size_t group = firstOf[*place];
            if (group >= n || firstRefusedOf[group] >= n) continue;
            record.rejection = refusedOperatorRejection(*record.insert, id, record.lineNumber,
                                                        records[firstRefusedOf[group]].lineNumber);
            record.insert.reset();
            break;
        }
    }
    return std::nullopt;
}

std::optional<StoreFailure> refuseRecords(Database& db, std::vector<LineOutcome>& records) {
    if (auto failure = refuseUnstorable(db, records)) return failure;
    if (auto failure = refuseDuplicates(db, records)) return failure;
    refuseOperatorsPastLimit(records);
    return refuseRowsOfRefusedOperators(db, records);
}

std::optional<QStringList> missingImportRights(Database& db) {
    RecordSet who = db.select(QStringLiteral("SELECT CURRENT_USER() AS u, CURRENT_ROLE() AS r"));
    if (db.errorCode() != 0 || who.eof()) return std::nullopt;
    const QString role = who.field(QStringLiteral("r"));
    if (!role.isEmpty() && role.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0) return QStringList();
    // CURRENT_USER() is user@host; the grant tables name it 'user'@'host'.
    const QString user = who.field(QStringLiteral("u"));
    const qsizetype at = user.lastIndexOf(QLatin1Char('@'));
    const QString grantee = QStringLiteral("'%1'@'%2'").arg(user.left(at), user.mid(at + 1));
    // A grant on databases by pattern ("zorvix\_%") is read as the server reads it: with LIKE.
    // Where several grants fit the database the server takes only the most specific one; counting them all may let a
    // login through that the store then refuses (saying so), but never holds back one that has the rights.
    RecordSet rs = db.select(
        QStringLiteral("SELECT PRIVILEGE_TYPE AS p FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = %1 "
                       "UNION SELECT PRIVILEGE_TYPE FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = %1 AND "
                       "DATABASE() LIKE TABLE_SCHEMA")
            .arg(db.quote(grantee)));
    if (db.errorCode() != 0) return std::nullopt;
    QSet<QString> held;
    for (; !rs.eof(); rs.next()) held.insert(rs.field(QStringLiteral("p")).toUpper());
    QStringList missing;
    for (const char* right : {"SELECT", "INSERT", "CREATE", "DROP", "ALTER"})
        if (!held.contains(QLatin1String(right))) missing << QString::fromLatin1(right);
    return missing;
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
    bool startedOver = false;
    for (;;) {
        Rename rename;
        std::optional<StoreFailure> failure = storeOnce(db, rows, stored, step, rename);
        if (!failure || !isConnectionLost(failure->code)) return failure;
        if (rename.sent) {
            // The tables may have been swapped: what stands decides, once a new connection reaches the server.
            if (!db.reconnect()) return mayBeReplaced(*failure);
            switch (renameOutcome(db, rename, rows)) {
                case RenameOutcome::Replaced:
                    stored = static_cast<qint64>(rows.size());
                    return std::nullopt;
                case RenameOutcome::Unknown:
                    return mayBeReplaced(*failure);
                case RenameOutcome::Kept:
                    if (startedOver) return failure;
                    break;
            }
        } else if (startedOver || !db.reconnect()) {
            // Started over on a new connection once; the failure stands when none can be made.
            return failure;
        }
        startedOver = true;
    }
}

}  // namespace exchange
