#pragma once
// Storing the records of a checked exchange file: shared by the import command and the loader of the local
// demo database, so that both store exactly the same rows the same way.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database.h"
#include "core/exchange.h"

namespace exchange {

// A failed step of storing: the sentence that names it, the joint before the server's message in the
// report (" / " for creating a table, ": " for the rest), and the server's error.
struct StoreFailure {
    QString what;
    QString joint;
    unsigned code = 0;
    QString message;
};

// The report of a failure: databaseErrorText() of its parts; ends in "!".
QString failureText(const StoreFailure& failure);

// The names of the tables an import on the connection with the given id builds and retires:
// "ZorviPeriodTable_new42" and "ZorviPeriodTable_old42".
QString newTableName(Table table, qint64 connectionId);
QString oldTableName(Table table, qint64 connectionId);

// Replaces the contents of the four planning tables by the rows, all or nothing. The rows go into new tables
// (created by the usual statements under the new names) and are committed in one transaction; then one
// RENAME TABLE puts the new tables in the place of the old ones (tables that do not exist yet are simply
// created), and the old tables are dropped. Until the rename every other connection reads the old rows; after
// a failure of any step it still does, and the new tables are dropped again. stored counts the inserted rows.
// watch, when set, sees every step as it is reached (tests act there as another copy of the program would).
std::optional<StoreFailure> replaceTables(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                          const std::function<void(StoreStep)>& watch = {});

}  // namespace exchange
