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
    // The records are too many to check in statements that fit the server's max_allowed_packet: what holds the
    // whole plain message.
    bool tooLarge = false;
    // The answer to the RENAME TABLE that puts the new tables in place was lost, and the tables that stand could not
    // be read afterwards (the server stays away): the old rows may have been replaced.
    bool mayBeReplaced = false;
};

// The report of a failure: databaseErrorText() of its parts, ending in "!"; for tooLarge the plain message, for
// mayBeReplaced a plain sentence that the records may have been stored.
QString failureText(const StoreFailure& failure);

// How a failed store ended, for the message: a failure of the program (fatal), other copies that kept the tables
// locked (or an import of another copy that did not end in time), a connection that could not be made again, or
// a login that lacks a right the import needs (CREATE, DROP, ALTER), or a file too large to check. In all of them
// nothing was replaced. MayBeReplaced: the answer to the swap of the tables was lost and what stands could not be
// read since (StoreFailure::mayBeReplaced): the old rows may have been replaced, or not.
enum class StoreEnd { Failed, Busy, Disconnected, RightRefused, TooLarge, MayBeReplaced };
StoreEnd storeEnd(const StoreFailure& failure);

// Refuses every accepted record whose unique values (exchange::uniqueColumns) the database takes for those of an
// earlier accepted record of its kind, as the columns of the new tables will compare them: by the database's
// default collation ('ÉM' = 'EM' = 'em' under a case- and accent-insensitive one). Operator IDs that differ only in
// case are one operator on every database, also where the collation tells them apart ('be' = 'BE' under
// utf8mb4_bin). The server compares; nothing is written. A refused record's outcome becomes its rejection. The records
// go to the server in pieces that fit its max_allowed_packet, each compared with each other one; a file that would take
// too many pieces is refused as a whole (StoreFailure::tooLarge).
std::optional<StoreFailure> refuseDuplicates(Database& db, std::vector<LineOutcome>& records);

// Refuses every accepted record with a value that holds a character the database's default character set (the one
// the new tables take) has no place for, naming its line and the character. The server converts, with the
// registry's check (charsets::lostCharacters); nothing is written.
std::optional<StoreFailure> refuseUnstorable(Database& db, std::vector<LineOutcome>& records);

// Refuses every accepted schedule and swap line with an ID of an operator whose record in the file is refused
// (whatever refused it), naming its line and his: a swap line when either of its IDs is his. An ID is his when the
// columns of the new tables would hold it as equal to his, or when it differs from his only in case; unless it is
// spelt exactly as the ID of an operator record that is accepted, whose rows it then are. Lines of an ID that no
// operator line of the file has (a former operator's) stay. The server compares; nothing is written.
std::optional<StoreFailure> refuseRowsOfRefusedOperators(Database& db, std::vector<LineOutcome>& records);

// Every refusal of records beyond the rules of the file: what the database cannot hold (refuseUnstorable), what it
// takes for an earlier record (refuseDuplicates), operators past the start-up load's limit
// (refuseOperatorsPastLimit), and the rows of every operator refused (refuseRowsOfRefusedOperators), in this order.
std::optional<StoreFailure> refuseRecords(Database& db, std::vector<LineOutcome>& records);

// The rights on the connection's database that the import needs (SELECT, INSERT, CREATE, DROP, ALTER: it creates
// new tables, renames them into place and drops the old ones) and that the login lacks, as the server's grants on
// the database or on every database show them; empty when it has them all. A login whose rights come from a role
// counts as having them: the server does not show a login its role's rights (the store then says what is
// missing). nullopt when the server could not be asked (the connection's error says why).
std::optional<QStringList> missingImportRights(Database& db);

// The name of the named lock (NamedLock) that an import holds while it stores.
QString importLockName();

// The names of the tables an import on the connection with the given id builds and retires:
// "ZorviPeriodTable_new42" and "ZorviPeriodTable_old42".
QString newTableName(Table table, qint64 connectionId);
QString oldTableName(Table table, qint64 connectionId);

// Replaces the contents of the four planning tables by the rows, all or nothing. The rows go into new tables
// (created by the usual statements under the new names) and are committed in one transaction; then one
// RENAME TABLE puts the new tables in the place of the old ones (tables that do not exist yet are simply
// created), and the old tables are dropped. Until the rename every other connection reads the old rows; after
// a failure of any step it still does, and the new tables are dropped again. stored counts the inserted rows.
// When the answer to the RENAME TABLE is lost, the tables that stand once a new connection reaches the server
// decide (after the lost connection's session has ended, or gone idle): the store counts as done when the new
// tables took the old ones' place, and starts over (once in all) when they did not; when neither can be told, or no
// new connection can be made, the failure says that the rows may have been replaced (mayBeReplaced).
// The whole store runs under a named lock, so that imports of several copies run one after the other; holding it,
// the store first drops what imports that were cut off (a killed program or server) left behind, whichever
// connection made it. A connection lost on the way is made again once and the store starts over on it: it
// replaces the tables by the same rows, so what the lost connection got done is done again or cleared away.
// Table names read from the server are compared as the server compares them (lower_case_table_names).
// watch, when set, sees every step as it is reached (tests act there as another copy of the program would).
std::optional<StoreFailure> replaceTables(Database& db, const std::vector<Insert>& rows, qint64& stored,
                                          const std::function<void(StoreStep)>& watch = {});

}  // namespace exchange
