#pragma once
// Whether two operator IDs name the same operator, as the database compares them: exactly where the ID column's
// collation tells case apart (utf8mb4_bin, a "_cs" collation), without regard to case elsewhere. Rows of the
// schedule and swap tables are matched to operator records by this, never by a comparison of its own.

#include <QString>

namespace operatorids {

inline bool same(const QString& a, const QString& b, bool caseTold) {
    return caseTold ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace operatorids
