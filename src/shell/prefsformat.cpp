#include "shell/prefsformat.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exchange.h"

namespace prefsformat {

namespace {

// The fill for padded, which keeps only the last n characters: padded("-5", 4) gives "00-5", and
// padded("12345", 4) gives "2345", losing the leading digit.
const QString zeros(18, QLatin1Char('0'));

// The last n characters of zeros followed by the text.
QString padded(const QString& text, int n) { return (zeros + text).right(n); }

QString flagText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Any letter case of "True" counts; every other text, the empty one included, is false.
bool isTrue(const QString& value) { return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

QString lineText(QByteArray raw) {
    if (raw.endsWith('\n')) raw.chop(1);
    if (raw.endsWith('\r')) raw.chop(1);
    return QString::fromUtf8(raw);
}

}  // namespace

qint64 number(const QString& text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    QString digits;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) digits += text[i++];
    bool any = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        digits += text[i++];
        any = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        QString fraction(QLatin1Char('.'));
        int j = i + 1;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) fraction += text[j++];
        if (fraction.size() > 1 || any) {
            digits += fraction;
            any = any || fraction.size() > 1;
            i = j;
        }
    }
    if (!any) return 0;
    // An exponent without digits is dropped: "3e" reads as 3.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent(QLatin1Char('e'));
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) exponent += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exponent += text[j++];
            expDigits = true;
        }
        if (expDigits) digits += exponent;
    }
    // Whole numbers are read exactly; anything else through a double.
    bool ok = false;
    const qint64 whole = digits.toLongLong(&ok);
    if (ok) return whole;
    const double d = std::trunc(digits.toDouble(&ok));
    if (!ok || std::isnan(d)) {
        // Only digits, but too many for a 64-bit integer.
        return digits.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                   : std::numeric_limits<qint64>::max();
    }
    // Bounds just inside the qint64 range, so the cast below cannot overflow.
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

void applyLine(const QString& line, Values& v, bool admin) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? QString() : line.left(colon);
    // The value starts two characters after the colon, skipping ": ". "Panel:7" therefore yields
    // an empty value and a panel of 0.
    const QString value = colon < 0 ? QString() : line.mid(colon + 2);
    auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (key.isEmpty()) return;
    if (is("Version")) {
        v.version = value;
    } else if (is("Visits")) {
        const qint64 n = number(value);
        // One more than the stored count, held at the largest qint64 instead of wrapping.
        v.visits = n == std::numeric_limits<qint64>::max() ? n : n + 1;
    } else if (is("Last")) {
        v.last = value;
    } else if (is("Panel")) {
        v.panel = number(value);
    } else if (is("YearMonth")) {
        // Only a month the program loaded is written; another text (a month "202713", an edited line) keeps the
        // month before, today's by default, so that the start shows a month.
        if (exchange::isYearMonth(value)) v.yearMonth = value;
    } else if (is("Sliders")) {
        // The weights are the sliders' positions: a damaged file cannot put one outside their range.
        const auto weight = [&value](qsizetype from) {
            // Each weight sits in three characters after its letter: in "A055E100L010N020W099",
            // mid(1, 3) is "055".
            return std::clamp<qint64>(number(value.mid(from, 3)), 10, 100);
        };
        v.sliderA = weight(1);
        v.sliderE = weight(5);
        v.sliderL = weight(9);
        v.sliderN = weight(13);
        v.sliderW = weight(17);
    } else if (is("Debug mode")) {
        v.debug = isTrue(value) && admin;
    } else if (is("Upgrade")) {
        v.upgrade = isTrue(value);
    } else if (is("Windows")) {
        for (size_t k = 0; k < windowCodes.size(); ++k) {
            // p: the position of the code counted from 1, 0 when it does not occur.
            const qsizetype p = value.indexOf(QLatin1String(windowCodes[k]), 0, Qt::CaseInsensitive) + 1;
            // The top starts right after the two-letter code. In "WM00100020", p is 1, top is
            // mid(2, 4) = "0010" and left is mid(6, 4) = "0020".
            v.windows[k].top = number(value.mid(p + 1, 4));
            v.windows[k].left = number(value.mid(p + 5, 4));
        }
    }
}

ReadResult read(QIODevice& in, Values& v, bool admin) {
    for (;;) {
        const QString line = lineText(in.readLine());
        if (line == QLatin1String("/*")) return ReadResult::Complete;
        if (in.atEnd()) return ReadResult::Incomplete;
        applyLine(line, v, admin);
    }
}

ReadResult read(const QByteArray& text, Values& v, bool admin) {
    // QBuffer needs a non-const array, so the const input is copied.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, v, admin);
}

QString windowItem(const QString& code, const WindowPlace& w, qint64 screenHeight, qint64 screenWidth) {
    qint64 top = w.top;
    qint64 left = w.left;
    // Example: screen height 1080, window height 400 and top 900 give top 680. A window taller
    // than the screen gets a negative top, which padded writes as e.g. "-100".
    if (screenHeight - w.height < top) top = screenHeight - w.height;
    if (screenWidth - w.width < left) left = screenWidth - w.width;
    // Applied after the right-edge step, so the left edge wins when the window is wider than the
    // screen.
    if (left < 0) left = 0;
    return code + padded(QString::number(top), 4) + padded(QString::number(left), 4);
}

QString timeText(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    // Day and month have no leading zero, so the text varies in length.
    return QStringLiteral("%1.%2.%3,%4:%5")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(c.hour(), 2, 10, QLatin1Char('0'))
        .arg(c.minute(), 2, 10, QLatin1Char('0'));
}

QString slidersText(const Values& v) {
    // Each weight takes exactly three characters. Weights lie between 10 and 100; one below 10 that came
    // from a damaged file is filled with zeros, so that the next read finds every field in its place.
    auto w = [](qint64 x) { return padded(QString::number(x), 3); };
    return QStringLiteral("A") + w(v.sliderA) + QStringLiteral("E") + w(v.sliderE) + QStringLiteral("L") +
           w(v.sliderL) + QStringLiteral("N") + w(v.sliderN) + QStringLiteral("W") + w(v.sliderW);
}

QByteArray write(const Values& v, const QString& fileName, const QString& versionText, const QDateTime& now,
                 const std::array<QString, 6>& windowItems) {
    QStringList items;
    for (const QString& item : windowItems) items << item;
    // Held at the largest qint64, as applyLine does, so the count never wraps.
    const qint64 visits = v.visits == std::numeric_limits<qint64>::max() ? v.visits : v.visits + 1;
    const QStringList lines = {
        fileName,
        QString(12, QLatin1Char('-')),
        QStringLiteral("Version: ") + versionText,
        QStringLiteral("Visits: ") + QString::number(visits),
        QStringLiteral("Last: ") + timeText(now),
        QStringLiteral("Panel: ") + QString::number(v.panel),
        QStringLiteral("YearMonth: ") + v.yearMonth,
        QStringLiteral("Sliders: ") + slidersText(v),
        QStringLiteral("Upgrade: ") + flagText(v.upgrade),
        QStringLiteral("Debug mode: ") + flagText(v.debug),
        QStringLiteral("Windows: ") + items.join(QLatin1Char(',')),
        QStringLiteral("/*"),
    };
    QByteArray out;
    // Each line is UTF-8 ended by a lone line feed, the marker line included.
    for (const QString& line : lines) out += line.toUtf8() + '\n';
    return out;
}

}  // namespace prefsformat
