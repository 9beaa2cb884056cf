#pragma once
// Reading a month's special shows as they are stored now, for the page "Änderungen": one read on the main
// connection through the transaction guard (a lost connection is made again), without a lock, as nothing is
// written on the strength of it.

#include <QString>

class QLabel;

namespace periodsread {

struct StoredSpecials {
    bool read = false;   // the server answered (else the plain message has been shown, and nothing is known)
    bool found = false;  // the month has a period record
    QString list;        // its Specials list, decoded; empty when there is no record
};

// The month's period record, read into App's period record set. A server that cannot be reached again is the
// plain message; a failed read ends with the fatal "Error getting Zorvi Period specials." message.
StoredSpecials storedSpecials(const QString& month);

// Shows a loaded list in the label: "-" for the empty list, the label's look unchanged; else its shown form
// in the enabled look.
void showList(QLabel* label, const QString& list);

}  // namespace periodsread
