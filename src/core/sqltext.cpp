/*
 * Turns text to and from its stored form, in which each character of a fixed set becomes "%" and
 * its decimal code. decodeSteps builds the reverse once, and both decode and the server's REPLACE
 * chain follow it.
 */
#include "core/sqltext.h"

#include <QList>
#include <array>
#include <utility>

namespace sqltext {
namespace {

using Pair = std::pair<const char16_t*, const char16_t*>;

// Character (or marker) and its escape, in the order the encoder applies them.
const std::array<Pair, 23> kEscapes = {{
    {u"%", u"%37"},      {u"\t", u"%09"},     {u"<lf>", u"%10"},   {u"\n", u"%10"},     {u"<cr>", u"%13"},
    {u"\r", u"%13"},     {u"\"", u"%34"},     {u"'", u"%39"},      {u"(", u"%40"},      {u")", u"%41"},
    {u".", u"%46"},      {u"/", u"%47"},      {u":", u"%58"},      {u";", u"%59"},      {u"\u00B0", u"%176"},
    {u"\u00B1", u"%177"}, {u"\u2022", u"%8226"}, {u"\u2264", u"%8804"}, {u"\u2265", u"%8805"},
    {u"\u00E7", u"%231"}, {u"\u00E9", u"%233"}, {u"\u00E8", u"%232"}, {u"\u00E0", u"%224"},
}};

QString s(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

QString encode(const QString& text) {
    QString out = text;
    // The percent sign is escaped first, so the "%" of later escapes is not escaped again. The
    // "<lf>" and "<cr>" markers map to the same escapes as the line breaks.
    for (const auto& [from, to] : kEscapes) out.replace(s(from), s(to), Qt::CaseSensitive);
    return out;
}

const QList<std::pair<QString, QString>>& decodeSteps() {
    static const QList<std::pair<QString, QString>> steps = [] {
        QList<std::pair<QString, QString>> out = {{QStringLiteral("<cr>"), QStringLiteral("\r")},
                                                  {QStringLiteral("<lf>"), QStringLiteral("\n")},
                                                  {QStringLiteral("+-"), s(u"\u00B1")},
                                                  {s(u"\u00AC\u221E"), s(u"\u00B0")}};
        for (const auto& [character, escape] : kEscapes) {
            const QString from = s(character);
            if (from == QLatin1String("%") || from.size() > 1) continue;  // markers and the percent sign
            out.append({s(escape), from});
        }
        // The percent sign comes back last. "%46" as literal text is stored as "%3746", which has
        // no "%46" for the earlier steps to find, so only this step turns it back into "%46".
        // Taken first, it would give "%46" and then ".".
        out.append({QStringLiteral("%37"), QStringLiteral("%")});
        return out;
    }();
    return steps;
}

QString decode(const QString& text) {
    QString out = text;
    for (const auto& [from, to] : decodeSteps()) out.replace(from, to, Qt::CaseSensitive);
    return out;
}

qint64 count(const QString& text, const QString& pattern) {
    const QList<uint> t = text.toUcs4();
    const QList<uint> p = pattern.toUcs4();
    if (p.size() > t.size()) return 0;
    qint64 hits = 0;
    // Positions are counted in UCS-4, so a character beyond the BMP is one position. Hits overlap,
    // so "aaa" holds "aa" twice. An empty pattern counts every position including the end, which
    // gives four in "abc".
    for (qsizetype i = 0; i + p.size() <= t.size(); ++i) {
        const QString window = QString::fromUcs4(reinterpret_cast<const char32_t*>(t.constData() + i), p.size());
        if (window.compare(pattern, Qt::CaseInsensitive) == 0) ++hits;
    }
    return hits;
}

}  // namespace sqltext
