/*
 * Asks the server for a column's character set and collation, for its packet limit, and whether
 * values survive conversion into their columns' sets and back. lostCharacters sends the double
 * CONVERTs of values with plain set names in SELECTs of at most 1000 columns under
 * max_allowed_packet, then compares each returned column with its value.
 */
#include "core/charsetsdb.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/charsets.h"

namespace charsets {

namespace {

// Columns of one SELECT at most, whatever the packet would take.
constexpr qsizetype kMostPerStatement = 1000;

}  // namespace

bool isPlainName(const QString& name) {
    // The set name goes into the statement unquoted, so only such names are allowed.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

std::optional<ColumnCollation> columnCollation(Database& db, const QString& table, const QString& column) {
    RecordSet rs = db.select(
        QStringLiteral("SELECT CHARACTER_SET_NAME AS cs, COLLATION_NAME AS co FROM information_schema.COLUMNS WHERE "
                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1 AND COLUMN_NAME = %2")
            .arg(db.quote(table), db.quote(column)));
    if (db.errorCode() != 0) return std::nullopt;
    // An unknown table or column gives no row, and field() on an exhausted set returns empty
    // strings.
    return ColumnCollation{rs.field(QStringLiteral("cs")), rs.field(QStringLiteral("co"))};
}

std::optional<qint64> maxAllowedPacket(Database& db) {
    RecordSet rs = db.select(QStringLiteral("SELECT @@max_allowed_packet AS v"));
    if (db.errorCode() != 0 || rs.eof()) return std::nullopt;
    return rs.fieldInt(QStringLiteral("v"));
}

std::optional<QStringList> lostCharacters(Database& db, const QList<Value>& values) {
    QStringList lost(values.size());
    QList<int> asked;
    for (int i = 0; i < values.size(); ++i)
        if (isPlainName(values[i].characterSet)) asked << i;
    if (asked.isEmpty()) return lost;
    const std::optional<qint64> packet = maxAllowedPacket(db);
    if (!packet) return std::nullopt;
    // Example: a packet of 4194304 bytes leaves 4193280; any packet up to 2048 still leaves 1024.
    const qint64 limit = std::max<qint64>(*packet - kStatementFrame, kStatementFrame);

    // Each value converted into its column's character set and back: what the set cannot hold comes back as "?".
    qsizetype next = 0;
    while (next < asked.size()) {
        QStringList conversions;
        qint64 bytes = 0;
        const qsizetype first = next;
        for (; next < asked.size() && conversions.size() < kMostPerStatement; ++next) {
            const Value& v = values[asked[next]];
            // Aliases count from 0 within each statement, so results are read back as v0, v1 and
            // so on through k - first.
            const QString conversion = QStringLiteral("CONVERT(CONVERT(%1 USING %2) USING utf8mb4) AS v%3")
                                           .arg(db.quote(v.value), v.characterSet)
                                           .arg(next - first);
            // Two bytes more for the ", " that joins it to the next conversion.
            const qint64 size = conversion.toUtf8().size() + 2;
            // A statement holds at least one value.
            if (!conversions.isEmpty() && bytes + size > limit) break;
            conversions << conversion;
            bytes += size;
        }
        RecordSet back = db.select(QStringLiteral("SELECT ") + conversions.join(QStringLiteral(", ")));
        // A failed statement discards the results of earlier ones.
        if (db.errorCode() != 0 || back.eof()) return std::nullopt;
        for (qsizetype k = first; k < next; ++k) {
            const Value& v = values[asked[k]];
            lost[asked[k]] = firstLostCharacter(v.value, back.field(QStringLiteral("v%1").arg(k - first)));
        }
    }
    return lost;
}

}  // namespace charsets
