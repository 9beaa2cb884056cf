/*
 * Tests the text escaping in sqltext. encode writes some characters as a percent sign followed by
 * the decimal code point, for example '.' (46) as %46. decode reverses this and also accepts
 * markers that encode never writes. Also tests sqltext::count, and the charsets helpers that find
 * and name the first character lost in a server round trip.
 */
#include <gtest/gtest.h>

#include "core/charsets.h"
#include "core/sqltext.h"

namespace {

struct EncodeCase {
    const char* plain;
    const char* encoded;
};

TEST(SqlText, EncodesAndDecodesTheTableOfExamples) {
    const EncodeCase cases[] = {
        {"Nr. 5 (neu): 50% / 2", "Nr%46 5 %40neu%41%58 50%37 %47 2"},
        {"L'été", "L%39%233t%233"},
        {"1°C ≤ 2", "1%176C %8804 2"},
        {"Zürich", "Zürich"},
        {"%10", "%3710"},
        {"", ""},
        {"a\tb\nc\rd\"e;f", "a%09b%10c%13d%34e%59f"},
        {"• ≥ ± ç è à", "%8226 %8805 %177 %231 %232 %224"},
        {"ß&!?<>_\\,+-", "ß&!?<>_\\,+-"},
    };
    for (const auto& c : cases) {
        const QString plain = QString::fromUtf8(c.plain);
        EXPECT_EQ(sqltext::encode(plain), QString::fromUtf8(c.encoded)) << c.plain;
        // Skipped for text containing '+-', since decode turns that pair into '±' and the round
        // trip would not give the input back.
        if (!plain.contains("+-")) {
            EXPECT_EQ(sqltext::decode(QString::fromUtf8(c.encoded)), plain) << c.encoded;
        }
    }
}

// '%465' decodes as '%46' then '5'; unknown or incomplete escapes stay as they are, and only
// lower-case '<lf>' and '<cr>' are turned into line breaks.
TEST(SqlText, DecoderOnlyMarkersAndUnknownEscapes) {
    const EncodeCase cases[] = {
        {"%465", ".5"},
        {"%99 %5 %", "%99 %5 %"},
        {"%3710", "%10"},
        {"a+-b", "a±b"},
        {"x<lf>y<cr>z", "x\ny\rz"},
        {"\xC2\xAC\xE2\x88\x9E" "C", "°C"},
        {"<LF>", "<LF>"},
    };
    for (const auto& c : cases) EXPECT_EQ(sqltext::decode(QString::fromUtf8(c.plain)), QString::fromUtf8(c.encoded)) << c.plain;
    EXPECT_EQ(sqltext::encode("x<lf>y"), "x%10y");
    EXPECT_EQ(sqltext::decode(sqltext::encode("x<lf>y")), "x\ny");
    EXPECT_EQ(sqltext::encode("a+-b"), "a+-b");
}

// Matches may overlap and ignore case; an empty pattern matches at each of the length+1 positions,
// so an empty text gives 1.
TEST(SqlText, Count) {
    struct Case {
        const char* text;
        const char* pattern;
        qint64 n;
    } cases[] = {
        {"aaa", "aa", 2}, {"abc", "", 4}, {"ab", "abc", 0}, {"a b", " ", 1},
        {"Anna Muster", " ", 1}, {"ABab", "ab", 2}, {"Zürich Zürich", "ü", 2}, {"", "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqltext::count(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.n)
            << c.text << " / " << c.pattern;
}

// The character a column loses: the first (whole) character at which the server's round trip differs.
TEST(Charsets, FirstLostCharacterAndItsName) {
    struct Case {
        const char* value;
        const char* roundTrip;
        const char* lost;
    } cases[] = {
        {"Alma Berg", "Alma Berg", ""},
        {"\U0001D504lma \U0001D505erg", "?lma ?erg", "\U0001D504"},
        {"Anna \U0001F600", "Anna ?", "\U0001F600"},
        {"\u0141ukasz", "?ukasz", "\u0141"},
        {"Anna", "Ann", "a"},
        {"Ann", "Anna", ""},
    };
    // Whole characters are compared, so a lost surrogate pair comes back intact; a round trip that
    // only adds characters loses none.
    for (const Case& c : cases)
        EXPECT_EQ(charsets::firstLostCharacter(QString::fromUtf8(c.value), QString::fromUtf8(c.roundTrip)),
                  QString::fromUtf8(c.lost))
            << c.value;
    EXPECT_EQ(charsets::characterName(QString::fromUtf8("\u0141")), QString::fromUtf8("'\u0141' (U+0141)"));
    EXPECT_EQ(charsets::characterName(QString::fromUtf8("\U0001F600")), QString::fromUtf8("'\U0001F600' (U+1F600)"));
}

}  // namespace
