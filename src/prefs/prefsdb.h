#pragma once
// The operator registry's changes of ZorviOperatorTable, each in one transaction with a locking read of the
// rows it depends on. Names and e-mail addresses are given as typed and stored encoded (sqltext::encode).
// A failure rolls back and gives the fatal database text of the step.

#include <QList>
#include <QString>

#include "core/database.h"

namespace prefsdb {

enum class Outcome { Stored, Missing, NameExists, IdExists, Failed };

struct Result {
    Outcome outcome = Outcome::Stored;
    QString failure;  // the fatal text when outcome is Failed
};

// Name and e-mail address of the operator with this ID; with status >= 0 also the "S" digit of his
// settings string. Missing when no record has the ID.
Result updateOperator(Database& db, const QString& id, const QString& name, const QString& email, int status);

// A new operator with the given ID and settings string. NameExists when a record has the same name,
// IdExists when one has the same ID without regard to case; nothing is inserted then.
Result insertOperator(Database& db, const QString& id, const QString& name, const QString& email,
                      const QString& settings);

// Deletes the operator's record (his bidding strings and swap requests stay). Missing when there is none.
Result deleteOperator(Database& db, const QString& id);

// One row of the preferences window's save: what the list shows and which of it was changed there.
struct SaveRow {
    QString id;  // the ID the row was filled with
    QString name;
    QString email;
    int status = -1;  // the status digit shown; -1 when the shown text names none
    bool nameChanged = false;
    bool emailChanged = false;
    bool statusChanged = false;
};

// The current operator's wishes from the page "Bidding"; a value of 0 keeps the stored one.
struct OwnWishes {
    QString id;  // empty: no row takes the wishes
    int amount = 0;
    int weekend = 0;
    int interval = 0;
    int evening = 0;
    int languages = 0;
};

// Stores every row: the changed name, e-mail address and status (only the "S" digit); the current
// operator's row also takes the wishes and languages. Each record is read by its ID with a locking read;
// a record that no longer exists is passed over. One transaction for all rows.
Result saveOperators(Database& db, const QList<SaveRow>& rows, const OwnWishes& own);

}  // namespace prefsdb
