#pragma once
// Reads a mailto: link back the way a mail program does: the recipient before "?", then the header fields
// separated by "&", each value percent-decoded (UTF-8) and CR LF read as one line break.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct DecodedMail {
    bool mailto = false;     // the link begins with "mailto:"
    bool rawBreaks = false;  // a CR or LF stands in the link unencoded
    QString to;
    QList<QPair<QString, QString>> fields;  // header name and decoded value, in order

    QString value(const QString& name) const {
        for (const auto& f : fields)
            if (f.first == name) return f.second;
        return {};
    }
    QString subject() const { return value(QStringLiteral("subject")); }
    QString body() const { return value(QStringLiteral("body")); }
};

inline DecodedMail decodeMail(const QByteArray& link) {
    DecodedMail m;
    m.mailto = link.startsWith("mailto:");
    m.rawBreaks = link.contains('\r') || link.contains('\n');
    const QByteArray rest = link.mid(7);
    const qsizetype question = rest.indexOf('?');
    m.to = QUrl::fromPercentEncoding(question < 0 ? rest : rest.left(question));
    if (question >= 0) {
        for (const QByteArray& part : rest.mid(question + 1).split('&')) {
            const qsizetype eq = part.indexOf('=');
            QString value = QUrl::fromPercentEncoding(eq < 0 ? QByteArray() : part.mid(eq + 1));
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            m.fields << qMakePair(QString::fromUtf8(eq < 0 ? part : part.left(eq)), value);
        }
    }
    return m;
}

inline DecodedMail decodeMail(const QUrl& url) { return decodeMail(url.toEncoded()); }
