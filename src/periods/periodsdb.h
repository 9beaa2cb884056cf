#pragma once
// The changes of a month's period record on the main connection. Each runs in one transaction that
// first reads the period record with a lock, so that it works on the record as stored now and no other
// copy of the program can change it in between. A deadlock or a lock wait starts the change again; when that
// keeps failing, the plain message says so. A failed statement rolls the whole change back and ends with the
// fatal database message.
//
// Each change has a name (TxRetry::change). When its COMMIT was sent and its answer lost, and no reconnect could
// tell whether it was stored, the plain message says that it may have been stored; the next try of the same
// change reads the record again and counts what it finds of its own change as done, so that the user gets the
// usual outcome and nothing is stored twice.

#include <QString>

namespace periodsdb {

// What a change of a month's special shows came to.
struct SpecialsChange {
    enum Result {
        Stored,     // the new list is stored
        NoRecord,   // the month has no period record: nothing written
        Published,  // the month is published: nothing written
        Full,       // adding: the stored list holds ten groups or more: nothing written
        Busy,       // a failure or other copies' locks kept it from being stored (or, after a COMMIT whose
                    // answer was lost, from learning whether it was); reported already
        Unreached,  // the server could not be reached again: nothing stored, or, when a COMMIT's answer was lost,
                    // perhaps stored (the next try of the change recognises it); reported already
    };
    Result result = NoRecord;
    QString list;        // the list as stored afterwards (Stored)
    bool tenth = false;  // adding: the day was added to nine groups
};

// Adds the day with its language letter (a blank for none) to the month's stored list. A try after a lost
// COMMIT that finds the day with that letter in the list counts it as stored, the tenth day included.
SpecialsChange addSpecial(const QString& month, int day, QChar letter);
// Removes every group of the day from the month's stored list (a day that is not listed: the list is written
// as it is, and that is stored too).
SpecialsChange removeSpecial(const QString& month, int day);

// What fixing or unfixing came to.
enum class FlagChange {
    Done,            // stored; or, on a try after a lost COMMIT, found in the state it was to bring about
    NotInThatState,  // the month was fixed or reopened meanwhile: nothing written
    NoRecord,        // the month has no period record any more: nothing written
    Busy,            // a failure or other copies' locks kept it from being stored (perhaps stored, when a COMMIT's
                     // answer was lost); reported already
};

// Closes an open month for bidding: the published flag "Y"; no bidding string is touched.
FlagChange fixMonth(const QString& month);
// Reopens a published month: the plan marks out of every stored bidding string of the month, then the
// published flag "N". All of it or nothing.
FlagChange unfixMonth(const QString& month);

}  // namespace periodsdb
