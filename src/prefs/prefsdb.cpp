#include "prefs/prefsdb.h"

#include <QHash>
#include <algorithm>

#include "core/charsetsdb.h"
#include "core/exchange.h"
#include "core/operatorids.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"
#include "prefs/prefsrules.h"

namespace prefsdb {

namespace {

QString byId(const Database& db, const QString& id) { return QStringLiteral(" WHERE ZorviID = ") + db.quote(id); }

// The outcome of a transaction that did not end as its body decided.
Result ended(const TxResult& tx, Outcome decided) {
    Result r;
    r.tx = tx;
    switch (tx.end) {
        case TxEnd::Committed:
        case TxEnd::RolledBack:
            r.outcome = decided;
            break;
        case TxEnd::Busy:
            r.outcome = Outcome::Busy;
            break;
        case TxEnd::Disconnected:
            r.outcome = Outcome::Disconnected;
            break;
        case TxEnd::Failed:
            r.outcome = Outcome::Failed;
            break;
    }
    return r;
}

QString registryLockName() { return QStringLiteral("zorvix.operators"); }

// A stored value as the program reads it back (sqltext::decode), made by the server in a statement.
QString decodedBy(const Database& db, const QString& column) {
    QString expression = column;
    for (const auto& [from, to] : sqltext::decodeSteps())
        expression = QStringLiteral("REPLACE(%1, %2, %3)").arg(expression, db.quote(from), db.quote(to));
    return expression;
}

// The stored names as they read back, without outer blanks, made by the server for the name test: in utf8mb4, since
// the decoding's texts hold characters that latin1 lacks ("∞"), which the server cannot mix with a latin1 column.
// Compared by the column's collation; a column of another character set by the utf8mb4 collation of the same name
// ("latin1_swedish_ci" by "utf8mb4_swedish_ci"), else by utf8mb4_bin when its collation tells case apart and by
// utf8mb4_general_ci when it does not. Nothing when a read failed.
std::optional<QString> storedNames(Database& db) {
    const std::optional<charsets::ColumnCollation> column =
        charsets::columnCollation(db, QStringLiteral("ZorviOperatorTable"), QStringLiteral("ZorviName"));
    if (!column) return std::nullopt;
    const QString& set = column->characterSet;
    const QString& collation = column->collation;
    if (set.compare(QLatin1String("utf8mb4"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("TRIM(") + decodedBy(db, QStringLiteral("ZorviName")) + QLatin1Char(')');
    QString counterpart = QStringLiteral("utf8mb4_bin");  // a column of bytes compares them
    if (charsets::isPlainName(set) && charsets::isPlainName(collation) &&
        collation.startsWith(set + QLatin1Char('_'))) {
        const QString named = QStringLiteral("utf8mb4") + collation.mid(set.size());
        RecordSet known = db.select(
            QStringLiteral("SELECT COLLATION_NAME AS co FROM information_schema.COLLATIONS WHERE COLLATION_NAME = ") +
            db.quote(named));
        if (db.errorCode() != 0) return std::nullopt;
        if (!known.eof())
            counterpart = named;
        else if (!collation.endsWith(QLatin1String("_bin")) && !collation.endsWith(QLatin1String("_cs")))
            counterpart = QStringLiteral("utf8mb4_general_ci");
    }
    return QStringLiteral("TRIM(") + decodedBy(db, QStringLiteral("CONVERT(ZorviName USING utf8mb4)")) +
           QStringLiteral(") COLLATE ") + counterpart;
}

// A condition on an ID column: the server takes its ID for the given one (by the column's collation), or the two
// differ only in case, which makes them one operator also where the collation tells case apart.
QString sameIdAs(const Database& db, const QString& column, const QString& id) {
    const QString quoted = db.quote(id);
    return QStringLiteral("(%1 = %2 OR UPPER(%1) = UPPER(%2))").arg(column, quoted);
}

// A record of the operator table as stored.
struct StoredRecord {
    QString id, name, email, data;
};

// The records the server takes for the ID (by the column's collation), read with a locking read inside the caller's
// transaction. Nothing when the read failed.
std::optional<QList<StoredRecord>> lockRecords(Database& db, const QString& where) {
    RecordSet rs =
        db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable") + where + QStringLiteral(" FOR UPDATE"));
    if (db.errorCode() != 0) return std::nullopt;
    QList<StoredRecord> out;
    for (; !rs.eof(); rs.next())
        out << StoredRecord{rs.field(QStringLiteral("ZorviID")), rs.field(QStringLiteral("ZorviName")),
                            rs.field(QStringLiteral("ZorviEmail")), rs.field(QStringLiteral("ZorviData"))};
    return out;
}

// The one record a change writes: its ID and its name as stored, since a collation may take two stored IDs for one.
QString atRecord(const Database& db, const StoredRecord& r) {
    return QStringLiteral(" WHERE ZorviID = ") + db.quote(r.id) + QStringLiteral(" AND IFNULL(ZorviName, '') = ") +
           db.quote(r.name);
}

// The name of the record a listed one was replaced by, as read back: the record spelt as the list's ID first.
QString nameNow(const QList<StoredRecord>& records, const QString& id) {
    for (const StoredRecord& r : records)
        if (r.id == id) return sqltext::decode(r.name).trimmed();
    return records.isEmpty() ? QString() : sqltext::decode(records.first().name).trimmed();
}

// How a listed row's record ended in a save.
enum class RowEnd {
    Written,    // the record is the one listed (something written or not)
    Gone,       // no record has the ID
    NotListed,  // the ID names another record than the one listed
};

}  // namespace

bool isListedRecord(const QString& storedId, const QString& storedName, const QString& storedEmail,
                    const SaveRow& row) {
    if (storedId != row.id) return false;
    // A value witnesses when it is the one listed or the one this change writes; an empty one witnesses nothing.
    const auto holds = [](const QString& stored, const QString& listed, bool changed, const QString& written) {
        const QString value = stored.trimmed();
        return !value.isEmpty() && (value == listed.trimmed() || (changed && value == written.trimmed()));
    };
    return holds(storedName, row.listedName, row.nameChanged, row.name) ||
           holds(storedEmail, row.listedEmail, row.emailChanged, row.email);
}

Result checkCharacterSets(Database& db, const QList<ColumnValue>& values, const TxRetry& retry) {
    const QString what = QStringLiteral("Error checking the character sets of the Zorvi Operator table.");
    if (values.isEmpty()) {
        Result r;
        r.tx.end = TxEnd::RolledBack;
        return r;
    }
    int refused = -1;
    QString lost;
    QString set;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            refused = -1;
            lost.clear();
            set.clear();
            RecordSet columns = db.select(
                QStringLiteral("SELECT COLUMN_NAME AS c, CHARACTER_SET_NAME AS s FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ZorviOperatorTable'"));
            if (db.errorCode() != 0) return t.fail(what);
            QHash<QString, QString> sets;
            for (; !columns.eof(); columns.next())
                sets.insert(columns.field(QStringLiteral("c")).toLower(), columns.field(QStringLiteral("s")));
            // A column without a character set keeps the bytes as sent.
            QList<charsets::Value> asked;
            for (const ColumnValue& v : values) asked.append({v.value, sets.value(v.column.toLower())});
            const std::optional<QStringList> lostOnes = charsets::lostCharacters(db, asked);
            if (!lostOnes) return t.fail(what);
            for (int i = 0; i < values.size(); ++i) {
                if (lostOnes->at(i).isEmpty()) continue;
                refused = i;
                lost = lostOnes->at(i);
                set = asked[i].characterSet;
                break;
            }
            return TxStep::Rollback;  // nothing to store
        },
        retry);
    Result r = ended(tx, refused >= 0 ? Outcome::Unstorable : Outcome::Stored);
    r.unstorable = refused;
    r.lostCharacter = lost;
    r.characterSet = set;
    return r;
}

namespace {

// The rows of a save, each read by its ID under lock and written into the record it listed. ends: each given row's
// ID and how its record ended; own: how the current operator's record ended when no row lists him (Written when
// there is no current operator or a row lists him); replacedBy: the name the ID of the first row that ended
// NotListed names now.
struct SaveEnds {
    QList<std::pair<QString, RowEnd>> ends;
    RowEnd own = RowEnd::Written;
    QString replacedBy;
};

TxResult saveRows(Database& db, const QList<SaveRow>& rows, const OwnWishes& own, const TxRetry& retry, SaveEnds& out) {
    const QString what = QStringLiteral("Error updating Zorvi Operator preferences.");
    return runTransaction(
        db,
        [&](Transaction& t) {
            out = SaveEnds{};
            t.setCommitFailure(what);
            bool ownListed = false;
            for (const SaveRow& row : rows) {
                if (row.id.isEmpty()) continue;
                const bool isOwn = !own.id.isEmpty() && operatorids::same(row.id, own.id, own.idsTellCase);
                ownListed = ownListed || isOwn;
                const std::optional<QList<StoredRecord>> records = lockRecords(db, byId(db, row.id));
                if (!records) return t.fail(what);
                if (records->isEmpty()) {
                    // Deleted meanwhile by another copy.
                    out.ends.append({row.id, RowEnd::Gone});
                    continue;
                }
                // Only the record the row listed takes its changes: never one registered anew under its ID.
                const auto listed = std::find_if(records->cbegin(), records->cend(), [&](const StoredRecord& r) {
                    return isListedRecord(r.id, sqltext::decode(r.name), sqltext::decode(r.email), row);
                });
                if (listed == records->cend()) {
                    if (out.replacedBy.isEmpty()) out.replacedBy = nameNow(*records, row.id);
                    out.ends.append({row.id, RowEnd::NotListed});
                    continue;
                }
                out.ends.append({row.id, RowEnd::Written});
                QStringList sets;
                if (row.nameChanged) sets << QStringLiteral("ZorviName = ") + db.quote(sqltext::encode(row.name));
                if (row.emailChanged) sets << QStringLiteral("ZorviEmail = ") + db.quote(sqltext::encode(row.email));
                const QString storedData = sqltext::decode(listed->data);
                QString data = storedData;
                const bool newStatus = row.statusChanged && row.status >= 0;
                if (isOwn) {
                    // Read field by field: a faulty field elsewhere in the string costs no stored value.
                    const settingsstring::ReadableFields stored = settingsstring::readableFields(data);
                    OperatorSettings s;
                    s.status = newStatus ? row.status : stored.status.value_or(std::max(row.status, 0));
                    s.amount = own.amount > 0 ? own.amount : stored.amount.value_or(0);
                    s.weekend = own.weekend > 0 ? own.weekend : stored.weekend.value_or(0);
                    s.interval = own.interval > 0 ? own.interval : stored.interval.value_or(0);
                    s.evening = own.evening > 0 ? own.evening : stored.evening.value_or(0);
                    s.languages = own.languages;
                    data = settingsstring::encode(s);
                } else if (newStatus) {
                    data = prefsrules::withStatus(data, row.status);
                }
                if (data != storedData) sets << QStringLiteral("ZorviData = ") + db.quote(data);
                if (sets.isEmpty()) continue;
                if (!db.execute(QStringLiteral("UPDATE ZorviOperatorTable SET ") + sets.join(QStringLiteral(", ")) +
                                atRecord(db, *listed)))
                    return t.fail(what);
            }
            // The wishes belong to the record the window showed as the user's own: without one they are not stored,
            // also when another copy has registered the ID since.
            if (!own.id.isEmpty() && !ownListed) {
                const std::optional<QList<StoredRecord>> records = lockRecords(db, byId(db, own.id));
                if (!records) return t.fail(what);
                out.own = records->isEmpty() ? RowEnd::Gone : RowEnd::NotListed;
            }
            return TxStep::Commit;
        },
        retry);
}

}  // namespace

Result updateOperator(Database& db, const SaveRow& row, const TxRetry& retry) {
    SaveEnds ends;
    const TxResult tx = saveRows(db, {row}, {}, retry, ends);
    Outcome decided = Outcome::Stored;
    for (const auto& [id, end] : ends.ends) {
        if (end == RowEnd::Gone) decided = Outcome::Missing;
        if (end == RowEnd::NotListed) decided = Outcome::Replaced;
    }
    Result r = ended(tx, decided);
    r.storedName = ends.replacedBy;
    return r;
}

Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings, const TxRetry& retry, bool formerComesBack) {
    const QString checking = QStringLiteral("Error checking Zorvi Operator name.");
    const QString inserting = QStringLiteral("DB error inserting record into Zorvi Operator table.");
    // A locking read that finds no record locks only a gap, which does not keep another copy from passing the
    // same checks: the named lock serialises check and insert between copies, also on an empty table. It is
    // held until the last try has ended.
    NamedLock registry(db);
    Outcome outcome = Outcome::Stored;
    QString existingId;
    QString storedId;
    int operators = 0;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            outcome = Outcome::Stored;
            existingId.clear();
            storedId.clear();
            operators = 0;
            t.setCommitFailure(inserting, QStringLiteral(": "));
            if (!registry.isHeld() && !registry.acquire(registryLockName(), db.lockWaitSeconds()))
                return t.fail(checking);
            // The try before may have stored this very operator before its COMMIT's answer was lost: a record
            // that holds what this insert writes is that insert (with the ID in any case: a former operator come
            // back is stored with the ID as his rows carry it).
            if (t.afterLostCommit()) {
                const std::optional<QList<StoredRecord>> own =
                    lockRecords(db, QStringLiteral(" WHERE ") + sameIdAs(db, QStringLiteral("ZorviID"), id));
                if (!own) return t.fail(checking);
                for (const StoredRecord& r : *own) {
                    if (operatorids::same(r.id, id, false) && r.name == sqltext::encode(name) &&
                        r.email == sqltext::encode(email) && r.data == settings) {
                        storedId = r.id;
                        return TxStep::Rollback;  // stored by the try before
                    }
                }
            }
            // The start-up load reads kMaxOperators operators: one more would drop out of every start.
            RecordSet all = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM ZorviOperatorTable FOR UPDATE"));
            if (db.errorCode() != 0) return t.fail(checking);
            operators = static_cast<int>(all.fieldInt(QStringLiteral("n")));
            if (operators >= exchange::kMaxOperators) {
                outcome = Outcome::Full;
                return TxStep::Rollback;
            }
            // Whether a name exists is the server's to say: it compares the stored names as they read back by
            // the column's collation, as every later look-up by name would.
            const std::optional<QString> names = storedNames(db);
            if (!names) return t.fail(checking);
            RecordSet sameName =
                db.select(QStringLiteral("SELECT ZorviID FROM ZorviOperatorTable WHERE ") + *names +
                          QStringLiteral(" = ") + db.quote(name.trimmed()) + QStringLiteral(" FOR UPDATE"));
            if (db.errorCode() != 0) return t.fail(checking);
            if (!sameName.eof()) {
                outcome = Outcome::NameExists;
                return TxStep::Rollback;
            }
            // Whether an ID is taken is the server's to say, by the column's collation; IDs that differ only in
            // case are one operator also where the collation tells them apart.
            RecordSet ids = db.select(QStringLiteral("SELECT ZorviID FROM ZorviOperatorTable WHERE ") +
                                      sameIdAs(db, QStringLiteral("ZorviID"), id) + QStringLiteral(" FOR UPDATE"));
            if (db.errorCode() != 0) return t.fail(checking);
            if (!ids.eof()) {
                outcome = Outcome::IdExists;
                existingId = ids.field(QStringLiteral("ZorviID"));
                return TxStep::Rollback;
            }
            // Rows that carry the ID stay when their operator goes: the new one must not inherit them, unless he is
            // that operator come back. A row in which every day is blank holds nothing to inherit (each month load
            // makes one for every listed operator). Compared as above; the shared locks keep the rows read until
            // the insert is committed.
            QString carried;
            for (const QString& sql :
                 {QStringLiteral("SELECT ZorviID AS id FROM ZorviScheduleTable WHERE %1 AND "
                                 "CHAR_LENGTH(TRIM(ZorviBidding)) > 0 LIMIT 1 LOCK IN SHARE MODE")
                      .arg(sameIdAs(db, QStringLiteral("ZorviID"), id)),
                  QStringLiteral("SELECT IF(%1, ZorviID1, ZorviID2) AS id FROM ZorviSwitchingTable WHERE %1 OR %2 "
                                 "LIMIT 1 LOCK IN SHARE MODE")
                      .arg(sameIdAs(db, QStringLiteral("ZorviID1"), id),
                           sameIdAs(db, QStringLiteral("ZorviID2"), id))}) {
                RecordSet rows = db.select(sql);
                if (db.errorCode() != 0) return t.fail(checking);
                if (!rows.eof()) {
                    carried = rows.field(QStringLiteral("id"));
                    break;
                }
            }
            if (!carried.isEmpty() && !formerComesBack) {
                outcome = Outcome::IdInRows;
                existingId = carried;
                return TxStep::Rollback;
            }
            storedId = carried.isEmpty() ? id : carried;
            const QString sql = QStringLiteral("INSERT INTO ZorviOperatorTable SET ZorviID = ") + db.quote(storedId) +
                                QStringLiteral(", ZorviName = ") + db.quote(sqltext::encode(name)) +
                                QStringLiteral(", ZorviEmail = ") + db.quote(sqltext::encode(email)) +
                                QStringLiteral(", ZorviData = ") + db.quote(settings);
            if (!db.execute(sql)) return t.fail(inserting, QStringLiteral(": "));
            return TxStep::Commit;
        },
        retry);
    registry.release();
    Result r = ended(tx, outcome);
    r.existingId = existingId;
    r.storedId = storedId;
    r.operators = operators;
    return r;
}

Result deleteOperator(Database& db, const QString& id, const QString& listedName, const TxRetry& retry) {
    const QString what = QStringLiteral("DB error deleting operator from Zorvi Operator table.");
    Outcome outcome = Outcome::Stored;
    QString now;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            outcome = Outcome::Stored;
            now.clear();
            t.setCommitFailure(what, QStringLiteral(": "));
            const std::optional<QList<StoredRecord>> records = lockRecords(db, byId(db, id));
            if (!records) return t.fail(what, QStringLiteral(": "));
            if (records->isEmpty()) {
                // After a COMMIT lost on its way back, a record that is gone may be the one the try before deleted.
                outcome = t.afterLostCommit() ? Outcome::Stored : Outcome::Missing;
                return TxStep::Rollback;
            }
            // The delete was confirmed for the name the list showed: only a record of that name goes.
            const auto listed = std::find_if(records->cbegin(), records->cend(), [&](const StoredRecord& r) {
                return r.id == id && sqltext::decode(r.name).trimmed() == listedName.trimmed();
            });
            if (listed == records->cend()) {
                outcome = Outcome::Replaced;
                now = nameNow(*records, id);
                return TxStep::Rollback;
            }
            if (!db.execute(QStringLiteral("DELETE FROM ZorviOperatorTable") + atRecord(db, *listed)))
                return t.fail(what, QStringLiteral(": "));
            return TxStep::Commit;
        },
        retry);
    Result r = ended(tx, outcome);
    r.storedName = now;
    return r;
}

Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own, const TxRetry& retry) {
    SaveEnds ends;
    const TxResult tx = saveRows(db, rows, own, retry, ends);
    Result r = ended(tx, Outcome::Stored);
    for (const SaveRow& row : rows) {
        if (row.id.isEmpty()) continue;
        const auto at = std::find_if(ends.ends.cbegin(), ends.ends.cend(),
                                     [&](const std::pair<QString, RowEnd>& e) { return e.first == row.id; });
        if (at == ends.ends.cend() || at->second == RowEnd::Written) continue;
        const bool isOwn = !own.id.isEmpty() && operatorids::same(row.id, own.id, own.idsTellCase);
        const bool changed = isOwn || row.nameChanged || row.emailChanged || row.statusChanged;
        if (!changed)
            r.passedOver << row.id;
        else if (at->second == RowEnd::Gone)
            r.missing << row.id;
        else
            r.replaced << row.id;
    }
    if (ends.own == RowEnd::Gone) r.missing << own.id;
    if (ends.own == RowEnd::NotListed) r.replaced << own.id;
    return r;
}

}  // namespace prefsdb
