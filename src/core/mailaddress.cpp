/*
 * Filters an address one code point at a time: recipient() walks the UTF-16 string, joins each
 * valid surrogate pair into one code point and keeps it unless leftOut() names its category;
 * mailtoRecipient() percent-encodes that result, leaving "@" plain.
 */
#include "core/mailaddress.h"

#include <QUrl>

namespace mailaddress {

namespace {
bool leftOut(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:  // half of a pair without its other half
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}
}  // namespace

QString recipient(const QString& address) {
    QString kept;
    kept.reserve(address.size());
    for (qsizetype i = 0; i < address.size();) {
        const QChar c = address[i];
        // A high surrogate with no low one after it is tested alone and falls out as
        // Other_Surrogate, as does a stray low surrogate.
        const bool pair = c.isHighSurrogate() && i + 1 < address.size() && address[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        if (!leftOut(pair ? QChar::surrogateToUcs4(c, address[i + 1]) : c.unicode())) kept += address.mid(i, length);
        i += length;
    }
    return kept;
}

QByteArray mailtoRecipient(const QString& address) { return QUrl::toPercentEncoding(recipient(address), "@"); }

}  // namespace mailaddress
