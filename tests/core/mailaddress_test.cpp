// An e-mail address as a mail link's recipient: what is left out of it and what stays.

#include "core/mailaddress.h"

#include <gtest/gtest.h>

namespace {

// Readable values in failure output.
std::string shown(const QString& s) {
    std::string out;
    for (QChar c : s)
        out += c.unicode() < 0x20 || c.unicode() > 0x7E ? "\\u" + std::to_string(c.unicode())
                                                        : std::string(1, char(c.unicode()));
    return out;
}

TEST(MailAddress, TheRecipientKeepsNoControlOrFormatCharacter) {
    struct Case {
        QString stored;
        QString recipient;
    } cases[] = {
        {"anna@alt.ch", "anna@alt.ch"},
        {"anna@alt.ch\r\nBcc: eve@x.ch", "anna@alt.chBcc: eve@x.ch"},  // no second header line
        {"anna@alt.ch\n", "anna@alt.ch"},
        {"\ranna@alt.ch", "anna@alt.ch"},
        {"an\tna@alt.ch", "anna@alt.ch"},
        {QString("anna@alt.ch") + QChar(0) + "x", "anna@alt.chx"},
        {QString("anna") + QChar(0x1B) + "@alt" + QChar(0x7F) + ".ch", "anna@alt.ch"},      // escape, delete
        {QString("anna@alt.ch") + QChar(0x85) + "Cc: x@y.ch", "anna@alt.chCc: x@y.ch"},     // next line (C1)
        {QString("anna@alt.ch") + QChar(0x2028) + QChar(0x2029), "anna@alt.ch"},            // line, paragraph separator
        {QString("hc.tla@anna") + QChar(0x202E), "hc.tla@anna"},                            // right-to-left override
        {QString("an") + QChar(0x200B) + "na@alt" + QChar(0xFEFF) + ".ch", "anna@alt.ch"},  // zero width
        {QString("anna@alt.ch") + QChar(0xDB40) + QChar(0xDC41), "anna@alt.ch"},            // a tag character (U+E0041)
        {QString("anna@alt.ch") + QChar(0xD800), "anna@alt.ch"},                            // half a pair
        // What an address may hold stays, in its place.
        {QString::fromUtf8("jörg+spam@zürich.ch"), QString::fromUtf8("jörg+spam@zürich.ch")},
        {QString::fromUtf8("\xF0\x9F\x98\x80@x.ch"), QString::fromUtf8("\xF0\x9F\x98\x80@x.ch")},  // beyond U+FFFF
        {"a&cc=eve@x.ch?bcc=m@x.ch#%41", "a&cc=eve@x.ch?bcc=m@x.ch#%41"},  // the link encodes these
        {" anna @ alt.ch ", " anna @ alt.ch "},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mailaddress::recipient(c.stored), c.recipient) << shown(c.stored);
}

// In a mailto: link the recipient is percent-encoded whole, so that nothing of it becomes a part of the link.
TEST(MailAddress, TheRecipientOfALinkIsEncodedWhole) {
    struct Case {
        QString stored;
        QByteArray inLink;
    } cases[] = {
        {"anna@alt.ch", "anna@alt.ch"},
        {"a@b.c?cc=x@y.z", "a@b.c%3Fcc%3Dx@y.z"},                    // no header field of its own
        {"a@b.c&body=Hallo", "a@b.c%26body%3DHallo"},                // nor a second one
        {"a@b.c,x@y.z", "a@b.c%2Cx@y.z"},                            // no second recipient
        {"a@b.c#x", "a@b.c%23x"},                                    // no fragment
        {"a@b.c%0D%0ABcc:x", "a@b.c%250D%250ABcc%3Ax"},              // a percent sign is one
        {"anna@alt.ch\r\nBcc: x@y.z", "anna@alt.chBcc%3A%20x@y.z"},  // control characters left out
        {QString::fromUtf8("jörg+z@zürich.ch"), "j%C3%B6rg%2Bz@z%C3%BCrich.ch"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mailaddress::mailtoRecipient(c.stored), c.inLink) << shown(c.stored);
}

}  // namespace
