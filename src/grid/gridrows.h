#pragma once
// The server's named lock under which a copy of the program looks up and creates period records and blank
// bidding rows, so that two copies starting at once create each month and each operator's row of a month once.

#include <QString>

inline QString rowsLockName() { return QStringLiteral("zorvix.rows"); }
// Shorter than the connection's read time-out, so that a long wait ends in the lock's own error.
constexpr int rowsLockSeconds = 20;
