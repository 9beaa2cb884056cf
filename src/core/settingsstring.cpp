/*
 * Writes and reads the six letter-and-digit pairs of an operator's settings string and checks each
 * digit against the set its field accepts. kFields lists the fields in string order, so field i
 * has its letter at 2i and its digit at 2i+1.
 */
#include "core/settingsstring.h"

#include <initializer_list>

namespace settingsstring {

QString encode(const OperatorSettings& s) {
    return QStringLiteral("S%1A%2W%3I%4E%5L%6")
        .arg(s.status)
        .arg(s.amount)
        .arg(s.weekend)
        .arg(s.interval)
        .arg(s.evening)
        .arg(s.languages);
}

namespace {
struct Field {
    QChar letter;
    int OperatorSettings::*member;
    std::initializer_list<int> accepted;
    const char* name;
};

bool accepts(const Field& f, int v) {
    for (int a : f.accepted)
        if (a == v) return true;
    return false;
}

const Field kFields[] = {
    {'S', &OperatorSettings::status, {0, 1, 2, 3, 4, 5}, "status"},
    {'A', &OperatorSettings::amount, {1, 2, 3, 4, 5}, "amount"},
    {'W', &OperatorSettings::weekend, {1, 2, 5}, "weekend"},
    {'I', &OperatorSettings::interval, {1, 2, 5}, "interval"},
    {'E', &OperatorSettings::evening, {1, 2, 5}, "evening"},
    {'L', &OperatorSettings::languages, {0, 1, 2, 3, 4, 5, 6, 7}, "languages"},
};

// The value of a digit character; 0 for anything else.
int digitValue(QChar digit) { return (digit >= '0' && digit <= '9') ? digit.unicode() - '0' : 0; }
}  // namespace

std::optional<QString> decode(const QString& text, const QString& operatorId, OperatorSettings& target) {
    if (text.size() != 12)
        return QStringLiteral("Invalid data string length received for user ") + operatorId + QStringLiteral(": '") +
               text + QStringLiteral("'!");
    for (int i = 0; i < 6; ++i) {
        const Field& f = kFields[i];
        // Letters match in either case. A pair with the wrong letter is skipped and leaves target
        // as it was.
        if (text[2 * i].toUpper() != f.letter) continue;
        // A non-digit reads as 0, which status and languages accept and the other fields refuse.
        // Fields before a refused one are already written: "S2A0W5I1E1L1" sets status to 2 and
        // then returns "Wrong amount value imported: 'A0'!".
        const int v = digitValue(text[2 * i + 1]);
        if (!accepts(f, v))
            return QStringLiteral("Wrong %1 value imported: '%2%3'!").arg(QLatin1String(f.name)).arg(f.letter).arg(v);
        target.*f.member = v;
    }
    return std::nullopt;
}

ReadableFields readableFields(const QString& text) {
    ReadableFields out;
    std::optional<int>* values[] = {&out.status,   &out.amount,  &out.weekend,
                                    &out.interval, &out.evening, &out.languages};
    // Here the length is only a bound, and a non-digit leaves its field empty instead of counting
    // as 0.
    for (qsizetype i = 0; i < 6 && 2 * i + 1 < text.size(); ++i) {
        const Field& f = kFields[i];
        const QChar digit = text[2 * i + 1];
        if (text[2 * i].toUpper() != f.letter || digit < '0' || digit > '9') continue;
        if (accepts(f, digitValue(digit))) *values[i] = digitValue(digit);
    }
    return out;
}

// Only the first two characters count, in either case, so "s3..." is unlisted too.
bool isListed(const QString& text) { return !text.startsWith(QLatin1String("S3"), Qt::CaseInsensitive); }

}  // namespace settingsstring
