#pragma once
// Encoding of text values for SQL storage and the small text helpers around it.

#include <QString>

namespace sqltext {

// Replaces each character of the fixed set by "%" and its decimal code ("." -> "%46").
QString encode(const QString& text);
// Reverses encode(); also understands the markers "<cr>", "<lf>", "+-" and the mis-read degree sign.
QString decode(const QString& text);
// Positions (in characters, overlapping) at which pattern occurs in text, ignoring case.
qint64 count(const QString& text, const QString& pattern);

}  // namespace sqltext
