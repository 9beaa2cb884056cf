#pragma once
// Asking the server whether values survive the character sets of the columns they are to be written into: shared
// by the operator registry and the import, so that both refuse the same values.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/database.h"

namespace charsets {

// A value as it is to be written, and the character set of its column (empty, or no plain name: not checked).
struct Value {
    QString value;
    QString characterSet;
};

// Whether the name of a character set or a collation, as the server gave it, is plain enough to enter a statement as
// a name (letters, digits and underscores only).
bool isPlainName(const QString& name);

// The character set and the collation of a column of a table of the connection's database, as the server reports
// them; both empty when the table or the column does not exist. nullopt when the read failed (the connection's error
// says why).
struct ColumnCollation {
    QString characterSet;
    QString collation;
};
std::optional<ColumnCollation> columnCollation(Database& db, const QString& table, const QString& column);

// The server's max_allowed_packet: the longest statement the connection may send, room for the protocol
// included. nullopt when it cannot be read (the connection's error says why).
std::optional<qint64> maxAllowedPacket(Database& db);
// Room for the protocol and for a statement's frame around the values it carries.
constexpr qint64 kStatementFrame = 1024;

// For each value, the first character its column's character set has no place for, as the server converts the
// value into that set and back (a value in utf8mb3 loses every character beyond the Basic Multilingual Plane, one
// in latin1 all that latin1 lacks); empty when the set holds them all. The values go to the server in as few
// SELECTs as fit its max_allowed_packet; nothing is written. nullopt when a statement failed (the connection's
// error says which).
std::optional<QStringList> lostCharacters(Database& db, const QList<Value>& values);

}  // namespace charsets
