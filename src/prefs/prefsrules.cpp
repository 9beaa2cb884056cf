#include "prefs/prefsrules.h"

namespace prefsrules {

QString shownSpecials(const QString& specials) {
    if (specials.isEmpty()) return QStringLiteral("-");
    if (specials.size() <= 3) return specials;
    QStringList groups;
    for (qsizetype i = 0; i < specials.size(); i += 3) groups << specials.mid(i, 3);
    return groups.join(QLatin1Char(','));
}

Languages languageBoxes(qint64 digit) {
    Languages l;
    qint64 v = digit;
    if (v > 3) {
        l.french = true;
        v -= 4;
    }
    if (v > 1) {
        l.italian = true;
        v -= 2;
    }
    if (v == 1) l.english = true;
    return l;
}

int languageDigit(bool english, bool italian, bool french) {
    return (english ? 1 : 0) + (italian ? 2 : 0) + (french ? 4 : 0);
}

QString greeting(const QString& text, const QString& fullName) {
    const QString first = fullName.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const qsizetype pound = text.indexOf(QChar(0x00A3));  // £
    if (first.isEmpty() || pound < 0) return text;
    return QString(text).replace(pound, 1, first);
}

QStringList dayRows(int days) {
    QStringList rows;
    for (int d = 1; d <= days; ++d) {
        rows << QString::number(d) + QLatin1Char('.');
        if (d == 15 && days > 15) rows << QStringLiteral("-");
    }
    return rows;
}

int resetRow(const QStringList& rowTexts) {
    const int count = static_cast<int>(rowTexts.size());
    int row = count - 4 > 0 ? count - 4 : 0;
    if (row >= count || rowTexts[row] != QLatin1String("-")) return row;
    for (int r = row + 1; r < count; ++r)
        if (rowTexts[r] != QLatin1String("-")) return r;
    for (int r = row - 1; r >= 0; --r)
        if (rowTexts[r] != QLatin1String("-")) return r;
    return row;
}

QPoint openingPlace(qint64 top, qint64 left, int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    qint64 y = top;
    qint64 x = left;
    if (top <= 0) {
        y = static_cast<qint64>((screenHeight - windowHeight) / 2.0);
        x = static_cast<qint64>((screenWidth - windowWidth) / 2.0);
    }
    if (y < 45) y = 45;
    if (x < 0) x = 0;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QString statusText(const QString& settings, const QStringList& statustab) {
    int digit = 0;
    if (settings.size() >= 2 && settings.at(0).toUpper() == QLatin1Char('S') && settings.at(1).isDigit())
        digit = settings.at(1).digitValue();
    if (digit >= 0 && digit < statustab.size()) return statustab.at(digit);
    return QString::number(digit);
}

int statusDigit(const QString& text, const QStringList& statustab) {
    for (int i = 0; i < statustab.size(); ++i)
        if (text.compare(statustab.at(i), Qt::CaseInsensitive) == 0) return i;
    if (text.size() == 1 && text.at(0).isDigit()) return text.at(0).digitValue();
    return -1;
}

QString withStatus(const QString& settings, int status) {
    const QString digit = QString::number(status);
    if (settings.size() >= 2 && settings.at(0).toUpper() == QLatin1Char('S'))
        return settings.left(1) + digit + settings.mid(2);
    return QStringLiteral("S") + digit + settings;
}

QString menuText(const QString& status) {
    const qsizetype amp = status.indexOf(QLatin1Char('&'));
    if (amp < 0) return status;
    return status.left(amp + 1) + QLatin1Char('&') + status.mid(amp + 1);
}

QString derivedId(const QString& name) {
    if (name.isEmpty()) return QString();
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    const QChar second = blank >= 0 && blank + 1 < name.size() ? name.at(blank + 1) : name.at(0);
    return QString(name.at(0)) + second;
}

OperatorCheck checkOperator(const QString& name, const QString& email) {
    if (name.size() < 6) return OperatorCheck::NameTooShort;
    if (!email.contains(QLatin1Char('@'))) return OperatorCheck::NoAtSign;
    if (!email.contains(QLatin1Char('.'))) return OperatorCheck::NoDot;
    return OperatorCheck::Ok;
}

QString checkMessage(OperatorCheck check) {
    switch (check) {
        case OperatorCheck::Ok:
            return QString();
        case OperatorCheck::NameTooShort:
            return QStringLiteral("Sorry, this operators name is too short...");
        case OperatorCheck::NoAtSign:
            return QStringLiteral("Sorry, the email address contains no at-sign...");
        case OperatorCheck::NoDot:
            return QStringLiteral("Sorry, the email address contains no dot...");
    }
    return QString();
}

}  // namespace prefsrules
