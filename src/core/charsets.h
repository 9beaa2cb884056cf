#pragma once
// Characters that a column's character set has no place for: how they are found in the server's round trip of a
// value, and how a message names one.

#include <QString>

namespace charsets {

// The first character (a whole one, as text) at which a value and the same value as the server gives it back
// from a column's character set differ: the first character the column cannot hold. Empty when they agree.
QString firstLostCharacter(const QString& value, const QString& roundTrip);
// A character as a message names it: "'Ł' (U+0141)".
QString characterName(const QString& character);

}  // namespace charsets
