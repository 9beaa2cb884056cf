#pragma once
// The changes of a month's period record on the main connection. Each runs in one transaction that
// first reads the period record with a lock, so that it works on the record as stored now and no other
// copy of the program can change it in between. A deadlock or a lock wait starts the change again; when that
// keeps failing, the plain message says so. A failed statement rolls the whole change back and ends with the
// fatal database message.

#include <QString>

namespace periodsdb {

// What a change of a month's special shows came to.
struct SpecialsChange {
    enum Result {
        Stored,     // the new list is stored
        NoRecord,   // the month has no period record: nothing written
        Published,  // the month is published: nothing written
        Full,       // adding: the stored list holds ten groups or more: nothing written
        Busy,       // a failure or other copies' locks kept it from being stored; reported already
        Unreached,  // the server could not be reached again: nothing stored; reported already
    };
    Result result = NoRecord;
    QString list;        // the list as stored afterwards (Stored)
    bool tenth = false;  // adding: the day was added to nine groups
};

// Adds the day with its language letter (a blank for none) to the month's stored list.
SpecialsChange addSpecial(const QString& month, int day, QChar letter);
// Removes every group of the day from the month's stored list.
SpecialsChange removeSpecial(const QString& month, int day);

// What fixing or unfixing came to.
enum class FlagChange {
    Done,
    NotInThatState,  // no record, or the month was fixed or reopened meanwhile: nothing written
    Busy,            // a failure or other copies' locks kept it from being stored; reported already
};

// Closes an open month for bidding: the published flag "Y"; no bidding string is touched.
FlagChange fixMonth(const QString& month);
// Reopens a published month: the plan marks out of every stored bidding string of the month, then the
// published flag "N". All of it or nothing.
FlagChange unfixMonth(const QString& month);

}  // namespace periodsdb
