#pragma once
// Storing the records of a checked exchange file: shared by the import command and the loader of the local
// demo database, so that both store exactly the same rows.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database.h"
#include "core/exchange.h"

namespace exchange {

struct InsertFailure {
    Table table = Table::Operator;
    unsigned code = 0;
    QString message;
};

// Runs the inserts of the accepted record lines, in line order, in one transaction committed at the end.
// Each refused line goes to onRejection (with its whole message) at its place in the order; imported counts
// the inserted rows. A failed insert rolls the transaction back and is returned.
std::optional<InsertFailure> storeRecords(Database& db, const std::vector<LineOutcome>& records,
                                          const std::function<void(const QString&)>& onRejection, qint64& imported);

}  // namespace exchange
