#pragma once
// Encoding of text values for SQL storage and the small text helpers around it.

#include <QList>
#include <QString>
#include <utility>

namespace sqltext {

// Replaces each character of the fixed set by "%" and its decimal code ("." -> "%46").
QString encode(const QString& text);
// Reverses encode(); also understands the markers "<cr>", "<lf>", "+-" and the mis-read degree sign.
QString decode(const QString& text);
// The replacements decode() makes, in its order: each pair's first text by its second, everywhere, case
// sensitive. For the server to decode a stored value in a statement as the program does (REPLACE in turn).
const QList<std::pair<QString, QString>>& decodeSteps();
// Positions (in characters, overlapping) at which pattern occurs in text, ignoring case.
qint64 count(const QString& text, const QString& pattern);

}  // namespace sqltext
