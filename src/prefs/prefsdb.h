#pragma once
// The operator registry's changes of ZorviOperatorTable, each in one transaction with a locking read of the
// rows it depends on, started again when another copy's locks get in the way (runTransaction). Names and
// e-mail addresses are given as they are to be stored and are written encoded (sqltext::encode).
// Nothing is shown here: Busy and Failed are reported by the caller, after the rollback (App::reportTx).

#include <QList>
#include <QString>
#include <QStringList>

#include "core/database.h"

namespace prefsdb {

enum class Outcome {
    Stored,
    Missing,       // the operator's record no longer exists
    Replaced,      // the ID names a record other than the one the list showed (registered anew, or changed past
                   // recognition by another copy); nothing stored
    NameExists,    // a new operator: a record has the same name
    IdExists,      // a new operator: the server takes a stored ID for the new one
    IdInRows,      // a new operator: rows with a mark, or swap rows, of a former operator carry an ID taken for his
    Full,          // a new operator: the start-up load's limit of operators is stored already
    Busy,          // another copy kept the rows locked past the lock wait; nothing stored
    Disconnected,  // the connection was lost and could not be made again; nothing stored
    Failed,        // a statement failed; nothing stored; tx.failureText is the fatal text
    Unstorable,    // checkCharacterSets: a value holds a character its column's character set has no place for
};

struct Result {
    Outcome outcome = Outcome::Stored;
    TxResult tx;         // how the transaction ended
    QString existingId;  // IdExists, IdInRows: the stored ID the new one clashes with
    QString storedId;    // insertOperator, Stored: the ID stored (a former operator's come back: as his rows carry it)
    QString storedName;  // Replaced: the name the ID's record has now (as read back), empty when it cannot be told
    int operators = 0;   // Full: how many operators are stored
    // saveOperators: the IDs of given rows whose records no longer exist, those with something to write (a changed
    // field, or the current operator's wishes) in missing, the others in passedOver; in replaced those with something
    // to write whose ID names another record than the one listed (none is written). The current operator's ID is in
    // missing or replaced also when no row lists him: his wishes need the record the window showed.
    QStringList missing;
    QStringList passedOver;
    QStringList replaced;
    // Unstorable: the index of the first value refused, its first character the column cannot hold (empty when
    // it cannot be told) and the column's character set.
    int unstorable = -1;
    QString lostCharacter;
    QString characterSet;
};

// A value as it is to be written into a column of ZorviOperatorTable: names and addresses in their stored,
// encoded form.
struct ColumnValue {
    QString column;
    QString value;
};

// Whether each value survives its column's character set, as the server converts it: a value in a column of
// utf8mb3 loses every character beyond the Basic Multilingual Plane, one in latin1 all that latin1 lacks.
// Unstorable names the first value that does not; Stored when all do. Reads only, before anything is written.
Result checkCharacterSets(Database& db, const QList<ColumnValue>& values, const TxRetry& retry = {});

// One row of the operator list as a change: the ID the row was filled with, and the fields changed in the
// list since it was filled. Only these are written, into the record as it is read again under lock, and only
// when that record is the one the row listed (isListedRecord).
struct SaveRow {
    QString id;
    QString name;
    QString email;
    int status = -1;  // the status digit shown; -1 when the shown text names none
    bool nameChanged = false;
    bool emailChanged = false;
    bool statusChanged = false;
    // The name and the address the row was filled with, as the list shows them (read back, sqltext::decode).
    QString listedName;
    QString listedEmail;
};

// Whether a stored record (its ID as stored, its name and address as read back) is the one the row listed: the same
// ID, spelt as stored, and still the name or the address the row was filled with (or the one the row writes).
// Another copy's change of one of the two, or of the status and the wishes, leaves the record the listed one; a
// record registered anew under the ID (another name, another address) is not, nor one whose name and address
// another copy has both changed. Outer blanks do not count.
bool isListedRecord(const QString& storedId, const QString& storedName, const QString& storedEmail, const SaveRow& row);

// "Sichern" of a listed operator: his changed fields (a new status changes only the "S" digit of his settings
// string). Missing when no record has the ID, Replaced when the ID names another record than the one listed
// (storedName says whose).
Result updateOperator(Database& db, const SaveRow& row, const TxRetry& retry = {});

// A new operator with the given ID and settings string. Full when the start-up load's limit of operators
// (exchange::kMaxOperators) is stored already; NameExists when the server finds a record with the same name (the
// stored names decoded by the server, compared by the column's collation, which may take "Chloe Zurcher" for
// "Chloé Zürcher"; on a column of another character set than utf8mb4 by its utf8mb4 counterpart), IdExists when it
// finds a record with the ID (by the column's collation, and without regard to case also where the collation tells
// case apart: IDs that differ only in case are one operator), IdInRows when it finds schedule rows with a mark or
// swap rows with the ID, compared the same way (those of an operator who was deleted or whose record an import
// refused: the new one would inherit his wishes, duty days and requests); nothing is inserted then. Rows in which
// every day is blank (each month load makes one for each listed operator) keep no ID. With formerComesBack, the new
// operator is the one whose rows carry the ID: he is stored with the ID as the rows carry it, so that he has them
// again (storedId). The checks and the insert run under a named lock, so two copies adding operators at once cannot
// both pass them. After a COMMIT lost on its way back, a record with the ID (in any case), name, address and
// settings this insert writes is the insert itself, stored by the try before: Stored.
Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings, const TxRetry& retry = {}, bool formerComesBack = false);

// Deletes the operator's record (his bidding strings and swap requests stay), when it still has the name the list
// showed (listedName, as read back; outer blanks do not count). Missing when there is no record with the ID (after a
// COMMIT lost on its way back: Stored, as the try before may have deleted it); Replaced, with nothing deleted, when
// the ID names a record of another name (storedName).
Result deleteOperator(Database& db, const QString& id, const QString& listedName, const TxRetry& retry = {});

// The current operator's wishes from the page "Bidding"; a value of 0 keeps the stored one.
struct OwnWishes {
    QString id;  // empty: no row takes the wishes
    // Whether the database tells IDs in other case apart (App::idsTellCase): which row is the current operator's.
    bool idsTellCase = false;
    int amount = 0;
    int weekend = 0;
    int interval = 0;
    int evening = 0;
    int languages = 0;
};

// "Abspeichern": every row's changed fields; the current operator's row also takes the wishes and languages.
// Each record is read by its ID with a locking read; a record that no longer exists is passed over and its
// ID listed in missing (the row had something to write) or passedOver (it had not), one that is not the record
// the row listed likewise (in replaced or passedOver). When no row is the current operator's, his wishes are not
// stored, and his ID is in missing (no record) or replaced (a record the window did not show). One transaction for
// all rows. The current operator's stored settings string is read field by field: a field the window does not give
// (the status, unless the list changed it) keeps its stored value, also when another field of the string is
// faulty; a status that cannot be read is the one the list shows.
Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own, const TxRetry& retry = {});

}  // namespace prefsdb
