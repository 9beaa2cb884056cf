#include "prefs/prefsdb.h"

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

}  // namespace

Result updateOperator(Database& db, const SaveRow& row, const TxRetry& retry) {
    Result r = saveOperators(db, {row}, {}, retry);
    if (r.outcome == Outcome::Stored && !r.missing.isEmpty()) r.outcome = Outcome::Missing;
    return r;
}

Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings, const TxRetry& retry) {
    const QString checking = QStringLiteral("Error checking Zorvi Operator name.");
    const QString inserting = QStringLiteral("DB error inserting record into Zorvi Operator table.");
    // A locking read that finds no record locks only a gap, which does not keep another copy from passing the
    // same checks: the named lock serialises check and insert between copies, also on an empty table. It is
    // held until the last try has ended.
    NamedLock registry(db);
    Outcome outcome = Outcome::Stored;
    QString existingId;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            outcome = Outcome::Stored;
            existingId.clear();
            t.setCommitFailure(inserting, QStringLiteral(": "));
            if (!registry.isHeld() && !registry.acquire(registryLockName(), db.lockWaitSeconds()))
                return t.fail(checking);
            RecordSet names = db.select(QStringLiteral("SELECT ZorviName FROM ZorviOperatorTable FOR UPDATE"));
            if (db.errorCode() != 0) return t.fail(checking);
            for (; !names.eof(); names.next()) {
                // Names compared as they read back, so that a name stored without encoding is found as well.
                const QString stored = sqltext::decode(names.field(QStringLiteral("ZorviName"))).trimmed();
                if (stored.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                    outcome = Outcome::NameExists;
                    return TxStep::Rollback;
                }
            }
            // Whether an ID is taken is the server's to say: it compares by the column's collation.
            RecordSet ids = db.select(QStringLiteral("SELECT ZorviID FROM ZorviOperatorTable") + byId(db, id) +
                                      QStringLiteral(" FOR UPDATE"));
            if (db.errorCode() != 0) return t.fail(checking);
            if (!ids.eof()) {
                outcome = Outcome::IdExists;
                existingId = ids.field(QStringLiteral("ZorviID"));
                return TxStep::Rollback;
            }
            const QString sql = QStringLiteral("INSERT INTO ZorviOperatorTable SET ZorviID = ") + db.quote(id) +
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
    return r;
}

Result deleteOperator(Database& db, const QString& id, const TxRetry& retry) {
    const QString what = QStringLiteral("DB error deleting operator from Zorvi Operator table.");
    bool gone = false;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            t.setCommitFailure(what, QStringLiteral(": "));
            if (!db.execute(QStringLiteral("DELETE FROM ZorviOperatorTable") + byId(db, id)))
                return t.fail(what, QStringLiteral(": "));
            gone = db.affectedRows() > 0;
            return TxStep::Commit;
        },
        retry);
    return ended(tx, gone ? Outcome::Stored : Outcome::Missing);
}

Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own, const TxRetry& retry) {
    const QString what = QStringLiteral("Error updating Zorvi Operator preferences.");
    QStringList missing;
    const TxResult tx = runTransaction(
        db,
        [&](Transaction& t) {
            missing.clear();
            t.setCommitFailure(what);
            for (const SaveRow& row : rows) {
                if (row.id.isEmpty()) continue;
                RecordSet rs = db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable") + byId(db, row.id) +
                                         QStringLiteral(" FOR UPDATE"));
                if (db.errorCode() != 0) return t.fail(what);
                if (rs.eof()) {
                    missing << row.id;  // deleted meanwhile by another copy
                    continue;
                }
                QStringList sets;
                if (row.nameChanged) sets << QStringLiteral("ZorviName = ") + db.quote(sqltext::encode(row.name));
                if (row.emailChanged) sets << QStringLiteral("ZorviEmail = ") + db.quote(sqltext::encode(row.email));
                const QString stored = sqltext::decode(rs.field(QStringLiteral("ZorviData")));
                QString data = stored;
                const bool newStatus = row.statusChanged && row.status >= 0;
                if (!own.id.isEmpty() && row.id.compare(own.id, Qt::CaseInsensitive) == 0) {
                    OperatorSettings s;
                    if (settingsstring::decode(data, row.id, s))
                        settingsstring::decode(QString::fromLatin1(settingsstring::kDefault), row.id, s);
                    if (newStatus) s.status = row.status;
                    if (own.amount > 0) s.amount = own.amount;
                    if (own.weekend > 0) s.weekend = own.weekend;
                    if (own.interval > 0) s.interval = own.interval;
                    if (own.evening > 0) s.evening = own.evening;
                    s.languages = own.languages;
                    data = settingsstring::encode(s);
                } else if (newStatus) {
                    data = prefsrules::withStatus(data, row.status);
                }
                if (data != stored) sets << QStringLiteral("ZorviData = ") + db.quote(data);
                if (sets.isEmpty()) continue;
                if (!db.execute(QStringLiteral("UPDATE ZorviOperatorTable SET ") + sets.join(QStringLiteral(", ")) +
                                byId(db, row.id)))
                    return t.fail(what);
            }
            return TxStep::Commit;
        },
        retry);
    Result r = ended(tx, Outcome::Stored);
    r.missing = missing;
    return r;
}

}  // namespace prefsdb
