#include "core/operatorrecords.h"

#include <QRegularExpression>

#include "core/database.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"

namespace operatorrecords {

std::optional<OperatorRecord> lockOperator(Database& db, const QString& id) {
    RecordSet rs = db.select(QStringLiteral("SELECT ZorviID, ZorviData FROM ZorviOperatorTable WHERE ZorviID = ") +
                             db.quote(id) + QStringLiteral(" LOCK IN SHARE MODE"));
    if (db.errorCode() != 0) return std::nullopt;
    OperatorRecord found = OperatorRecord::Gone;
    for (; !rs.eof(); rs.next()) {
        if (settingsstring::isListed(sqltext::decode(rs.field(QStringLiteral("ZorviData")))))
            return OperatorRecord::Listed;
        found = OperatorRecord::Unlisted;
    }
    return found;
}

std::optional<bool> idsTellCase(Database& db) {
    RecordSet rs = db.select(
        QStringLiteral("SELECT CHARACTER_SET_NAME AS cs, COLLATION_NAME AS co FROM information_schema.COLUMNS WHERE "
                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ZorviOperatorTable' AND COLUMN_NAME = 'ZorviID'"));
    if (db.errorCode() != 0) return std::nullopt;
    if (rs.eof()) return false;
    const QString charset = rs.field(QStringLiteral("cs"));
    const QString collation = rs.field(QStringLiteral("co"));
    // The names come from the server; they enter the statement as names, so only plain ones are taken.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(charset).hasMatch() || !plainName.match(collation).hasMatch()) return false;
    // The server says how its collation compares: "A" and "a" in the column's character set.
    rs = db.select(QStringLiteral("SELECT CONVERT('A' USING %1) COLLATE %2 = CONVERT('a' USING %1) AS same")
                       .arg(charset, collation));
    if (db.errorCode() != 0) return std::nullopt;
    return rs.fieldInt(QStringLiteral("same")) == 0;
}

}  // namespace operatorrecords
