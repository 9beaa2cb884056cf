#pragma once
// An e-mail address as the recipient of a mail link.

#include <QString>

namespace mailaddress {

// The address without the characters that are no part of an address but could change the mail it is put
// into: control characters (CR, LF, tab, NUL, the other C0 and C1 codes and DEL) and line and paragraph
// separators, which a mail program may take for the end of a header line, and invisible format characters
// (direction marks and overrides, zero-width characters), which show an address as another than it is.
// Every other character stays, in its place.
QString recipient(const QString& address);

}  // namespace mailaddress
