#include "prefs/prefsdb.h"

#include "core/settingsstring.h"
#include "core/sqltext.h"
#include "prefs/prefsrules.h"

namespace prefsdb {

namespace {

constexpr unsigned kDuplicateKey = 1062;

Result failed(const Database& db, const QString& what, const QString& joint = QStringLiteral(" / ")) {
    return {Outcome::Failed, databaseErrorText(what, db, joint)};
}

QString byId(const Database& db, const QString& id) { return QStringLiteral(" WHERE ZorviID = ") + db.quote(id); }

}  // namespace

Result updateOperator(Database& db, const QString& id, const QString& name, const QString& email, int status) {
    const QString what = QStringLiteral("Error updating Zorvi Operator preferences.");
    Transaction tx(db);
    if (!tx.begin()) return failed(db, what);
    RecordSet rs =
        db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable") + byId(db, id) + QStringLiteral(" FOR UPDATE"));
    if (db.errorCode() != 0) return failed(db, what);
    if (rs.eof()) return {Outcome::Missing, {}};
    QString sql = QStringLiteral("UPDATE ZorviOperatorTable SET ZorviName = ") + db.quote(sqltext::encode(name)) +
                  QStringLiteral(", ZorviEmail = ") + db.quote(sqltext::encode(email));
    if (status >= 0) {
        const QString data = sqltext::decode(rs.field(QStringLiteral("ZorviData")));
        sql += QStringLiteral(", ZorviData = ") + db.quote(prefsrules::withStatus(data, status));
    }
    if (!db.execute(sql + byId(db, id)) || db.errorCode() != 0) return failed(db, what);
    if (!tx.commit()) return failed(db, what);
    return {};
}

Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings) {
    const QString checking = QStringLiteral("Error checking Zorvi Operator name.");
    const QString inserting = QStringLiteral("DB error inserting record into Zorvi Operator table.");
    Transaction tx(db);
    if (!tx.begin()) return failed(db, checking);
    // Every record locked: no other copy adds an operator between the tests and the insert.
    RecordSet rs = db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable FOR UPDATE"));
    if (db.errorCode() != 0) return failed(db, checking);
    const QString storedName = sqltext::encode(name);
    for (; !rs.eof(); rs.next())
        if (rs.field(QStringLiteral("ZorviName")).compare(storedName, Qt::CaseInsensitive) == 0)
            return {Outcome::NameExists, {}};
    rs = db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable"));
    if (db.errorCode() != 0) return failed(db, checking);
    for (; !rs.eof(); rs.next())
        if (rs.field(QStringLiteral("ZorviID")).compare(id, Qt::CaseInsensitive) == 0) return {Outcome::IdExists, {}};
    const QString sql = QStringLiteral("INSERT INTO ZorviOperatorTable SET ZorviID = ") + db.quote(id) +
                        QStringLiteral(", ZorviName = ") + db.quote(storedName) + QStringLiteral(", ZorviEmail = ") +
                        db.quote(sqltext::encode(email)) + QStringLiteral(", ZorviData = ") + db.quote(settings);
    if (!db.execute(sql) || db.errorCode() != 0) {
        if (db.errorCode() == kDuplicateKey) return {Outcome::IdExists, {}};
        return failed(db, inserting, QStringLiteral(": "));
    }
    if (!tx.commit()) return failed(db, inserting, QStringLiteral(": "));
    return {};
}

Result deleteOperator(Database& db, const QString& id) {
    const QString what = QStringLiteral("DB error deleting operator from Zorvi Operator table.");
    Transaction tx(db);
    if (!tx.begin()) return failed(db, what, QStringLiteral(": "));
    if (!db.execute(QStringLiteral("DELETE FROM ZorviOperatorTable") + byId(db, id)) || db.errorCode() != 0)
        return failed(db, what, QStringLiteral(": "));
    const bool gone = db.affectedRows() > 0;
    if (!tx.commit()) return failed(db, what, QStringLiteral(": "));
    return {gone ? Outcome::Stored : Outcome::Missing, {}};
}

Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own) {
    const QString what = QStringLiteral("Error updating Zorvi Operator preferences.");
    Transaction tx(db);
    if (!tx.begin()) return failed(db, what);
    for (const SaveRow& row : rows) {
        if (row.id.isEmpty()) continue;
        RecordSet rs = db.select(QStringLiteral("SELECT * FROM ZorviOperatorTable") + byId(db, row.id) +
                                 QStringLiteral(" FOR UPDATE"));
        if (db.errorCode() != 0) return failed(db, what);
        if (rs.eof()) continue;  // deleted meanwhile by another copy
        const QString name = row.nameChanged ? sqltext::encode(row.name) : rs.field(QStringLiteral("ZorviName"));
        const QString email = row.emailChanged ? sqltext::encode(row.email) : rs.field(QStringLiteral("ZorviEmail"));
        QString data = sqltext::decode(rs.field(QStringLiteral("ZorviData")));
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
        const QString sql = QStringLiteral("UPDATE ZorviOperatorTable SET ZorviName = ") + db.quote(name) +
                            QStringLiteral(", ZorviEmail = ") + db.quote(email) + QStringLiteral(", ZorviData = ") +
                            db.quote(data) + byId(db, row.id);
        if (!db.execute(sql) || db.errorCode() != 0) return failed(db, what);
    }
    if (!tx.commit()) return failed(db, what);
    return {};
}

}  // namespace prefsdb
