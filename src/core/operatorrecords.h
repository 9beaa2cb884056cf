#pragma once
// What a change reads again under its lock before it writes for an operator (his row of a month, a duty day, a
// swap request): whether he still has a record that the grid lists. Another copy may have deleted him or made him
// a planner since the window showed him.

#include <QString>
#include <optional>

class Database;

namespace operatorrecords {

enum class OperatorRecord {
    Listed,    // a record whose status the grid lists
    Unlisted,  // a record with the planner's status, which the grid does not list
    Gone,      // no record
};

// Reads the records of the ID (compared as the server compares IDs) with a shared lock, inside the caller's
// transaction: another copy's delete or status change waits for its end. Of several records of one ID one listed
// is enough, as the grid lists each. Nothing when the read failed; the connection's error then says why.
std::optional<OperatorRecord> lockOperator(Database& db, const QString& id);

// Whether the server tells apart operator IDs that differ only in case: the collation of the operator table's ID
// column decides (utf8mb4_bin does, utf8mb4_general_ci does not). False when the table does not exist. Nothing when
// the read failed; the connection's error then says why.
std::optional<bool> idsTellCase(Database& db);

}  // namespace operatorrecords
