/*
 * Tests the twelve-character operator settings string of six letter-digit pairs S, A, W, I, E and
 * L at fixed positions. decode fills an OperatorSettings and returns a message only when it
 * refuses the text. The message names the faulty field or, for a wrong length, the user id passed
 * in. readableFields reads each pair on its own into an optional. encode is checked to round-trip
 * with decode over every accepted value.
 */
#include <gtest/gtest.h>

#include "core/settingsstring.h"

namespace {

TEST(SettingsString, DecodesAcceptedStrings) {
    struct Case {
        const char* text;
        OperatorSettings expected;
    } cases[] = {
        {"S2A1W5I1E1L1", {2, 1, 5, 1, 1, 1}},
        {"s2a1w5i1e1l1", {2, 1, 5, 1, 1, 1}},
        {"S4A3W2I5E5L6", {4, 3, 2, 5, 5, 6}},
        {"S2A1W5I1E1L7", {2, 1, 5, 1, 1, 7}},
        {"S5A1W5I1E1L1", {5, 1, 5, 1, 1, 1}},
        {"S0A5W1I2E2L0", {0, 5, 1, 2, 2, 0}},
    };
    for (const auto& c : cases) {
        OperatorSettings s;
        // An empty optional means the text was accepted; the pair letters match in either case.
        EXPECT_FALSE(settingsstring::decode(c.text, "AB", s).has_value()) << c.text;
        EXPECT_EQ(s.status, c.expected.status) << c.text;
        EXPECT_EQ(s.amount, c.expected.amount) << c.text;
        EXPECT_EQ(s.weekend, c.expected.weekend) << c.text;
        EXPECT_EQ(s.interval, c.expected.interval) << c.text;
        EXPECT_EQ(s.evening, c.expected.evening) << c.text;
        EXPECT_EQ(s.languages, c.expected.languages) << c.text;
    }
}

// A non-digit value is reported as digit 0, as the 'Ax' case shows; any length other than 12 gives
// the length message with the whole text and the user id.
TEST(SettingsString, RefusesWithTheFieldMessage) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"S2A0W5I1E1L1", "Wrong amount value imported: 'A0'!"},
        {"S2AxW5I1E1L1", "Wrong amount value imported: 'A0'!"},
        {"S7A1W5I1E1L1", "Wrong status value imported: 'S7'!"},
        {"S2A1W3I1E1L1", "Wrong weekend value imported: 'W3'!"},
        {"S2A1W5I4E1L1", "Wrong interval value imported: 'I4'!"},
        {"S2A1W5I1E3L1", "Wrong evening value imported: 'E3'!"},
        {"S2A1W5I1E1L8", "Wrong languages value imported: 'L8'!"},
        {"S2A1W5I1E1L", "Invalid data string length received for user AB: 'S2A1W5I1E1L'!"},
        {"S2A1W5I1E1L12", "Invalid data string length received for user AB: 'S2A1W5I1E1L12'!"},
    };
    for (const auto& c : cases) {
        OperatorSettings s;
        const auto failure = settingsstring::decode(c.text, "AB", s);
        ASSERT_TRUE(failure.has_value()) << c.text;
        EXPECT_EQ(*failure, QString::fromUtf8(c.message));
    }
}

// A wrong letter in the status slot is not refused: decode keeps the prior status of 4 and still
// reads the other pairs.
TEST(SettingsString, WrongLetterKeepsThatFieldOnly) {
    OperatorSettings s;
    s.status = 4;
    EXPECT_FALSE(settingsstring::decode("X2A3W5I1E1L1", "AB", s).has_value());
    EXPECT_EQ(s.status, 4);
    EXPECT_EQ(s.amount, 3);
}

// Each field read on its own: a faulty field, a wrong length or a wrong letter costs only the fields it touches.
TEST(SettingsString, ReadableFieldsOneByOne) {
    constexpr int x = -1;  // cannot be read
    // Pairs are read by position. In 'SS4A2W1I2E5L3' every pair is shifted, so none reads, while
    // an extra 13th character leaves all six readable. A short text reads only the complete pairs
    // before its end.
    struct Case {
        const char* text;
        int status, amount, weekend, interval, evening, languages;
    } cases[] = {
        {"S2A1W5I1E1L1", 2, 1, 5, 1, 1, 1},
        {"s4a3w2i5e5l6", 4, 3, 2, 5, 5, 6},
        {"S4A9W1I2E5L3", 4, x, 1, 2, 5, 3},
        {"S4A0W1I2E5L8", 4, x, 1, 2, 5, x},
        {"S7AxW3I4E3L1", x, x, x, x, x, 1},
        {"X4A2W1I2E5L3", x, 2, 1, 2, 5, 3},
        {"S3A2W1I2E5L3X", 3, 2, 1, 2, 5, 3},
        {"S4A2W1", 4, 2, 1, x, x, x},
        {"S4A2W", 4, 2, x, x, x, x},
        {"SS4A2W1I2E5L3", x, x, x, x, x, x},
        {"S\u0664A2W1I2E5L3", x, 2, 1, 2, 5, 3},  // an Arabic-Indic four is no digit of the string
        {"", x, x, x, x, x, x},
    };
    const auto shown = [](const std::optional<int>& v) { return v.value_or(-1); };
    for (const Case& c : cases) {
        const settingsstring::ReadableFields f = settingsstring::readableFields(QString::fromUtf8(c.text));
        EXPECT_EQ(shown(f.status), c.status) << c.text;
        EXPECT_EQ(shown(f.amount), c.amount) << c.text;
        EXPECT_EQ(shown(f.weekend), c.weekend) << c.text;
        EXPECT_EQ(shown(f.interval), c.interval) << c.text;
        EXPECT_EQ(shown(f.evening), c.evening) << c.text;
        EXPECT_EQ(shown(f.languages), c.languages) << c.text;
    }
}

// Covers 6 × 5 × 3 × 3 × 3 × 8 = 3240 combinations; each must encode to 12 characters, decode
// without a message and re-encode to the same text.
TEST(SettingsString, EncodeRoundTripsEveryAcceptedCombination) {
    for (int st = 0; st <= 5; ++st)
        for (int a : {1, 2, 3, 4, 5})
            for (int w : {1, 2, 5})
                for (int i : {1, 2, 5})
                    for (int e : {1, 2, 5})
                        for (int l = 0; l <= 7; ++l) {
                            const OperatorSettings in{st, a, w, i, e, l};
                            const QString text = settingsstring::encode(in);
                            ASSERT_EQ(text.size(), 12);
                            OperatorSettings out;
                            ASSERT_FALSE(settingsstring::decode(text, "AB", out).has_value());
                            ASSERT_EQ(settingsstring::encode(out), text);
                        }
    // Pins the output format to one known value, since a round trip alone would pass for any
    // self-consistent encoding.
    EXPECT_EQ(settingsstring::encode({4, 3, 2, 5, 5, 6}), "S4A3W2I5E5L6");
}

}  // namespace
