#include "core/exchangedb.h"

#include <QThread>

namespace exchange {

std::optional<InsertFailure> storeRecords(Database& db, const std::vector<LineOutcome>& records,
                                          const std::function<void(const QString&)>& onRejection, qint64& imported) {
    imported = 0;
    db.execute(QStringLiteral("START TRANSACTION"));
    const auto quote = [&db](const QString& v) { return db.quote(v); };
    for (const LineOutcome& r : records) {
        if (!r.insert) {
            if (onRejection) onRejection(r.rejection);
        } else {
            db.execute(insertStatement(*r.insert, quote));
            if (db.errorCode() != 0) {
                const InsertFailure failure{r.insert->table, db.errorCode(), db.errorMessage()};
                db.execute(QStringLiteral("ROLLBACK"));
                return failure;
            }
            ++imported;
        }
        // The background thread gets its turn after every line.
        QThread::yieldCurrentThread();
    }
    db.execute(QStringLiteral("COMMIT"));
    return std::nullopt;
}

}  // namespace exchange
