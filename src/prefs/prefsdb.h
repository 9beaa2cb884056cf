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
    Missing,     // the operator's record no longer exists
    NameExists,  // a new operator: a record has the same name
    IdExists,    // a new operator: the server takes a stored ID for the new one
    Busy,        // other copies kept the rows locked through every try; nothing stored
    Disconnected,  // the connection was lost and could not be made again; nothing stored
    Failed,      // a statement failed; nothing stored; tx.failureText is the fatal text
};

struct Result {
    Outcome outcome = Outcome::Stored;
    TxResult tx;          // how the transaction ended
    QString existingId;   // IdExists: the stored ID the new one clashes with
    QStringList missing;  // saveOperators: the IDs of given rows whose records no longer exist
};

// One row of the operator list as a change: the ID the row was filled with, and the fields changed in the
// list since it was filled. Only these are written, into the record as it is read again under lock.
struct SaveRow {
    QString id;
    QString name;
    QString email;
    int status = -1;  // the status digit shown; -1 when the shown text names none
    bool nameChanged = false;
    bool emailChanged = false;
    bool statusChanged = false;
};

// "Sichern" of a listed operator: his changed fields (a new status changes only the "S" digit of his settings
// string). Missing when no record has the ID.
Result updateOperator(Database& db, const SaveRow& row, const TxRetry& retry = {});

// A new operator with the given ID and settings string. NameExists when a record has the same name (compared
// as the names read back, without regard to case), IdExists when the server finds a record with the ID
// (WHERE ZorviID = ..., so by its collation); nothing is inserted then. The check and the insert run under a
// named lock, so two copies adding operators at once cannot both pass the check.
Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings, const TxRetry& retry = {});

// Deletes the operator's record (his bidding strings and swap requests stay). Missing when there is none.
Result deleteOperator(Database& db, const QString& id, const TxRetry& retry = {});

// The current operator's wishes from the page "Bidding"; a value of 0 keeps the stored one.
struct OwnWishes {
    QString id;  // empty: no row takes the wishes
    int amount = 0;
    int weekend = 0;
    int interval = 0;
    int evening = 0;
    int languages = 0;
};

// "Abspeichern": every row's changed fields; the current operator's row also takes the wishes and languages.
// Each record is read by its ID with a locking read; a record that no longer exists is passed over and its
// ID listed in missing. One transaction for all rows.
Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own, const TxRetry& retry = {});

}  // namespace prefsdb
