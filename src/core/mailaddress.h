#pragma once
// An e-mail address as the recipient of a mail link.

#include <QByteArray>
#include <QString>

namespace mailaddress {

// The address without the characters that are no part of an address but could change the mail it is put
// into: control characters (CR, LF, tab, NUL, the other C0 and C1 codes and DEL) and line and paragraph
// separators, which a mail program may take for the end of a header line, and invisible format characters
// (direction marks and overrides, zero-width characters), which show an address as another than it is.
// Every other character stays, in its place.
QString recipient(const QString& address);

// The recipient as it stands in a mailto: link, between "mailto:" and "?": percent-encoded as UTF-8, every
// character but letters, digits, "-", ".", "_", "~" and "@". So nothing of the address (a "?", "&", "=", ",",
// "#" or "%") can start the link's header fields, add a recipient or a header, or be read as an escape: the
// address is one recipient, whatever it holds.
QByteArray mailtoRecipient(const QString& address);

}  // namespace mailaddress
