#include "core/operatorrecords.h"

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

}  // namespace operatorrecords
