/*
 * Pure text rules behind the usage log, the version check and the about box, with no window or
 * database involved. versionNumber is built on leadingNumber, and yearlyQuestionDue on
 * yearOfLastSave. The other functions join or fill in texts.
 */
#include "shell/usagelogrules.h"

namespace usagelog {

qint64 leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    // A sign with no digits after it, or text with no digits at all, gives 0 without trying to
    // parse. For example, " -x" gives 0.
    if (i == digits) return 0;
    bool ok = false;
    const qint64 value = text.mid(start, i - start).toLongLong(&ok);
    // ok is false only when the digit run does not fit in qint64, and that case also gives 0.
    return ok ? value : 0;
}

qint64 versionNumber(const QString& version) {
    // mid(5, 2) may take a separator with the digit, but leadingNumber stops at it. For "2023.1.0"
    // it reads "1." as 1, so the result is 2023 * 100 + 1 = 202301.
    return leadingNumber(version.left(4)) * 100 + leadingNumber(version.mid(5, 2));
}

QString usageData(const QString& userid, const QString& ymt, bool planned) {
    QString data = userid + QLatin1Char(' ') + ymt;
    if (planned) data += QStringLiteral(" P");
    return data;
}

QString yearOfLastSave(const QString& pLast) {
    const qsizetype comma = pLast.indexOf(QLatin1Char(','));
    if (comma < 0) return {};
    // right(4) finds the year whether the day and month have one or two digits. For example,
    // "5.3.2024,10:15" gives "2024".
    return pLast.left(comma).right(4);
}

bool yearlyQuestionDue(const QString& pLast, int currentYear) {
    const QString year = yearOfLastSave(pLast);
    if (year.isEmpty()) return false;
    // Both sides have four characters, so comparing them as text orders them like numbers. "2023"
    // < "2024" makes the question due.
    return year < QStringLiteral("%1").arg(currentYear, 4, 10, QLatin1Char('0'));
}

QString aboutVersion(const QString& longvers, int stageCode, bool debug) {
    QString version = longvers;
    // An empty longvers is always marked as beta, which also keeps back() from being called on an
    // empty string.
    if (stageCode == 2 || longvers.isEmpty() || !longvers.back().isDigit()) version += QStringLiteral(" (Beta)");
    if (debug) version += QStringLiteral(" DEBUG");
    return version;
}

QString fillVersionNotice(const QString& design, const QString& version, const QString& notice) {
    QString text = design;
    qsizetype at = text.indexOf(QChar(0x00A3));  // £
    if (at >= 0) text.replace(at, 1, version);
    at = text.indexOf(QLatin1Char('%'));
    if (at >= 0) text.replace(at, 1, notice);
    return text;
}

}  // namespace usagelog
