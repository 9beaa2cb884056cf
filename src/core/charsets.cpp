/*
 * Finds the first code point where a value and its round trip differ, and formats a character with
 * its padded hexadecimal code point.
 */
#include "core/charsets.h"

#include <QList>

namespace charsets {

QString firstLostCharacter(const QString& value, const QString& roundTrip) {
    const QList<uint> a = value.toUcs4();
    const QList<uint> b = roundTrip.toUcs4();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A shorter round trip counts every code point past its end as lost.
        if (i < b.size() && a[i] == b[i]) continue;
        const char32_t c = a[i];
        return QString::fromUcs4(&c, 1);
    }
    return QString();
}

QString characterName(const QString& character) {
    const QList<uint> c = character.toUcs4();
    if (c.isEmpty()) return QString();
    return QStringLiteral("'%1' (U+%2)")
        .arg(character, QString::number(c.front(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

}  // namespace charsets
