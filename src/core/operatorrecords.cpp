#include "core/operatorrecords.h"

#include "core/charsetsdb.h"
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
    const std::optional<charsets::ColumnCollation> column =
        charsets::columnCollation(db, QStringLiteral("ZorviOperatorTable"), QStringLiteral("ZorviID"));
    if (!column) return std::nullopt;
    const QString& charset = column->characterSet;
    const QString& collation = column->collation;
    // The names come from the server; they enter the statement as names, so only plain ones are taken (a missing
    // table gives none).
    if (!charsets::isPlainName(charset) || !charsets::isPlainName(collation)) return false;
    // The server says how its collation compares: "A" and "a" in the column's character set.
    RecordSet rs = db.select(QStringLiteral("SELECT CONVERT('A' USING %1) COLLATE %2 = CONVERT('a' USING %1) AS same")
                                 .arg(charset, collation));
    if (db.errorCode() != 0) return std::nullopt;
    return rs.fieldInt(QStringLiteral("same")) == 0;
}

}  // namespace operatorrecords
