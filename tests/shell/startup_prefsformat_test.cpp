#include <gtest/gtest.h>

#include <limits>

#include "shell/prefsformat.h"

using namespace prefsformat;

namespace {

// A complete file: every key once, the marker last, and six window items of two code letters, four
// characters of top and four of left.
const QByteArray sampleFile =
    "Zorvix Prefs\n"
    "------------\n"
    "Version: 2022.3.1\n"
    "Visits: 41\n"
    "Last: 28.12.2022,17:45\n"
    "Panel: 3\n"
    "YearMonth: 202301\n"
    "Sliders: A010E100L055N070W099\n"
    "Upgrade: False\n"
    "Debug mode: True\n"
    "Windows: WM01200045,WP00800300,WH01000200,WA00450010,WO02000100,WS03000400\n"
    "/*\n";

// Reading in administrator mode, so the Debug mode line is honoured.
TEST(PrefsFormat, ReadsACompleteFile) {
    Values v;
    ASSERT_EQ(read(sampleFile, v, true), ReadResult::Complete);
    EXPECT_EQ(v.version, "2022.3.1");
    EXPECT_EQ(v.visits, 42);  // reading counts the start
    EXPECT_EQ(v.last, "28.12.2022,17:45");
    EXPECT_EQ(v.panel, 3);
    EXPECT_EQ(v.yearMonth, "202301");
    EXPECT_EQ(v.sliderA, 10);
    EXPECT_EQ(v.sliderE, 100);
    EXPECT_EQ(v.sliderL, 55);
    EXPECT_EQ(v.sliderN, 70);
    EXPECT_EQ(v.sliderW, 99);
    EXPECT_FALSE(v.upgrade);
    EXPECT_TRUE(v.debug);
    // Listed in windowCodes order; "WM01200045" splits into top 0120 = 120 and left 0045 = 45.
    const qint64 places[6][2] = {{120, 45}, {80, 300}, {100, 200}, {45, 10}, {200, 100}, {300, 400}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(v.windows[k].top, places[k][0]) << windowCodes[k];
        EXPECT_EQ(v.windows[k].left, places[k][1]) << windowCodes[k];
    }
}

// write adds the start it records to the counter (6 gives 7), drops the seconds from the time and
// pads each slider to three digits.
TEST(PrefsFormat, WritesTheTwelveLines) {
    Values v;
    v.visits = 6;
    v.panel = 2;
    v.yearMonth = "202305";
    v.sliderA = 55;
    v.sliderE = 100;
    v.sliderL = 10;
    v.sliderN = 99;
    v.sliderW = 5;  // below the sliders' range: still three characters
    v.upgrade = false;
    v.debug = true;
    // The items go in already encoded; write only joins them with commas after "Windows: ".
    const std::array<QString, 6> items = {"WM01200045", "WP00000000", "WH00000000",
                                          "WA00000000", "WO00000000", "WS00000000"};
    const QByteArray text = write(v, "Zorvix Prefs", "2023.1.0", QDateTime(QDate(2023, 3, 5), QTime(9, 7, 31)), items);
    EXPECT_EQ(text,
              "Zorvix Prefs\n"
              "------------\n"
              "Version: 2023.1.0\n"
              "Visits: 7\n"
              "Last: 5.3.2023,09:07\n"
              "Panel: 2\n"
              "YearMonth: 202305\n"
              "Sliders: A055E100L010N099W005\n"
              "Upgrade: False\n"
              "Debug mode: True\n"
              "Windows: WM01200045,WP00000000,WH00000000,WA00000000,WO00000000,WS00000000\n"
              "/*\n");
    // Six items of ten characters plus five commas make 65.
    EXPECT_EQ(text.split('\n')[10].size(), QByteArray("Windows: ").size() + 65);
}

// Every field written is read back, except version and last, which write takes from its own
// arguments.
TEST(PrefsFormat, RoundTrip) {
    Values out;
    out.version = "ignored on writing";
    out.visits = 9;
    out.last = "ignored";
    out.panel = 4;
    out.yearMonth = "202412";
    out.sliderA = 10;
    out.sliderE = 20;
    out.sliderL = 30;
    out.sliderN = 100;
    out.sliderW = 77;
    out.upgrade = false;
    out.debug = true;
    std::array<QString, 6> items;
    for (int k = 0; k < 6; ++k) {
        // Each place fits a 900 by 1440 screen, so windowItem keeps it as it is: for k = 5, top
        // 105 + height 300 stays within 900 and left 50 + width 400 stays within 1440.
        out.windows[k] = {100 + k, 10 * k, 300, 400};
        items[k] = windowItem(windowCodes[k], out.windows[k], 900, 1440);
    }
    const QDateTime when(QDate(2024, 11, 30), QTime(23, 59));
    Values in;
    ASSERT_EQ(read(write(out, "Zorvix Prefs", "2023.1.0", when, items), in, true), ReadResult::Complete);
    EXPECT_EQ(in.version, "2023.1.0");
    EXPECT_EQ(in.visits, out.visits + 2);  // +1 written, +1 read
    EXPECT_EQ(in.last, "30.11.2024,23:59");
    EXPECT_EQ(in.panel, out.panel);
    EXPECT_EQ(in.yearMonth, out.yearMonth);
    EXPECT_EQ(std::tuple(in.sliderA, in.sliderE, in.sliderL, in.sliderN, in.sliderW),
              std::tuple(out.sliderA, out.sliderE, out.sliderL, out.sliderN, out.sliderW));
    EXPECT_EQ(in.upgrade, out.upgrade);
    EXPECT_EQ(in.debug, out.debug);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(in.windows[k].top, out.windows[k].top);
        EXPECT_EQ(in.windows[k].left, out.windows[k].left);
    }
}

// Damaged and unusual files: what each case leaves in the values.
TEST(PrefsFormat, UnusualFiles) {
    // admin is passed to read and decides whether Debug mode is honoured; check looks at what the
    // read left in the values.
    struct Case {
        const char* name;
        QByteArray text;
        bool admin;
        ReadResult result;
        std::function<void(const Values&)> check;
    };
    // A default-built record, so a check can show that a field was left alone.
    const Values defaults;
    const std::vector<Case> cases = {
        {"empty", "", true, ReadResult::Incomplete, [&](const Values& v) { EXPECT_EQ(v.visits, defaults.visits); }},
        {"only blank lines", "\n\n\n", true, ReadResult::Incomplete, [](const Values&) {}},
        {"truncated: the last line is not applied", "Zorvix Prefs\nVisits: 4\nLast: 1.2.2022,10:00\n", true,
         ReadResult::Incomplete,
         [](const Values& v) {
             // Visits 4 counts up to 5, but the Last line is not applied: without a marker the
             // file's final line is dropped, even though it ends with a line end.
             EXPECT_EQ(v.visits, 5);
             EXPECT_EQ(v.last, "");
         }},
        {"truncated without final line end", "Visits: 4\nPanel: 2", true, ReadResult::Incomplete,
         [](const Values& v) {
             // The unended final line "Panel: 2" is dropped too, so the panel keeps its default of
             // 0.
             EXPECT_EQ(v.visits, 5);
             EXPECT_EQ(v.panel, 0);
         }},
        {"marker without line end", "Panel: 2\n/*", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.panel, 2); }},
        {"text after the marker is never read", "Panel: 2\n/*\nPanel: 7\nrubbish\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.panel, 2); }},
        {"marker with blanks is no marker", "Panel: 2\n /*\n/* \n", true, ReadResult::Incomplete,
         [](const Values& v) { EXPECT_EQ(v.panel, 2); }},
        {"keys in other case", "VISITS: 3\npanel: 5\nyearmonth: 202211\nDEBUG MODE: tRuE\n/*\n", true,
         ReadResult::Complete,
         [](const Values& v) {
             // Keys match whatever their case; the debug value "tRuE" counts as True.
             EXPECT_EQ(v.visits, 4);
             EXPECT_EQ(v.panel, 5);
             EXPECT_EQ(v.yearMonth, "202211");
             EXPECT_TRUE(v.debug);
         }},
        {"unknown keys and lines without colon", "Colour: red\nno colon here\n: empty key\nPanel 9\n/*\n", true,
         ReadResult::Complete,
         [&](const Values& v) {
             // Unknown keys, lines without a colon and an empty key change nothing, and "Panel 9"
             // is no Panel line.
             EXPECT_EQ(v.panel, defaults.panel);
             EXPECT_EQ(v.version, defaults.version);
         }},
        {"key with blank before the colon is unknown", "Panel : 9\n /*\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.panel, 0); }},
        {"values that are not numbers", "Visits: many\nPanel: two\nSliders: Axx?E1x0Lab\n/*\n", true,
         ReadResult::Complete,
         [](const Values& v) {
             // "many" reads as 0, and the counted start makes it 1.
             EXPECT_EQ(v.visits, 1);
             EXPECT_EQ(v.panel, 0);
             // Each slider is the three characters after its letter: "xx?" reads as 0 and "1x0" as
             // 1, and both are raised to the lowest weight of 10.
             EXPECT_EQ(v.sliderA, 10);  // 0, held at the sliders' lowest weight
             EXPECT_EQ(v.sliderE, 10);  // 1
             EXPECT_EQ(v.sliderL, 10);
             EXPECT_EQ(v.sliderN, 10);  // missing fields give 0, and so 10
             EXPECT_EQ(v.sliderW, 10);
         }},
        {"numbers with fractions are cut toward zero", "Visits: 12.9\nPanel: -3.7\n/*\n", true, ReadResult::Complete,
         [](const Values& v) {
             // 12.9 is cut to 12, then the counted start gives 13; -3.7 is cut to -3 with no
             // counting.
             EXPECT_EQ(v.visits, 13);
             EXPECT_EQ(v.panel, -3);
         }},
        {"huge counter does not overflow", "Visits: 99999999999999999999999\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.visits, std::numeric_limits<qint64>::max()); }},
        {"sliders out of range are held at 10 and 100", "Sliders: A999E000L-12N100W055\n/*\n", true,
         ReadResult::Complete,
         [](const Values& v) {
             // 999 is held at 100, 000 is raised to 10, and "-12" reads as -12 and is also raised
             // to 10.
             EXPECT_EQ(v.sliderA, 100);
             EXPECT_EQ(v.sliderE, 10);
             EXPECT_EQ(v.sliderL, 10);
             EXPECT_EQ(v.sliderN, 100);
             EXPECT_EQ(v.sliderW, 55);
         }},
        {"sliders at the ends of their range", "Sliders: A101E009L010N-99W1e9\n/*\n", true, ReadResult::Complete,
         [](const Values& v) {
             // 101 is held at 100, 009 and -99 are raised to 10, and "1e9" reads as 10^9 and is
             // held at 100.
             EXPECT_EQ(v.sliderA, 100);
             EXPECT_EQ(v.sliderE, 10);
             EXPECT_EQ(v.sliderL, 10);
             EXPECT_EQ(v.sliderN, 10);
             EXPECT_EQ(v.sliderW, 100);
         }},
        {"debug mode outside administrator mode", "Debug mode: True\n/*\n", false, ReadResult::Complete,
         [](const Values& v) { EXPECT_FALSE(v.debug); }},
        {"debug mode with anything but True", "Debug mode: yes\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_FALSE(v.debug); }},
        {"upgrade with anything but True switches the check off", "Upgrade: 1\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_FALSE(v.upgrade); }},
        {"upgrade TRUE", "Upgrade: TRUE\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_TRUE(v.upgrade); }},
        {"a key twice: the later line wins", "Panel: 1\nPanel: 4\n/*\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.panel, 4); }},
        {"Windows line ends", "Zorvix Prefs\r\nPanel: 6\r\n/*\r\n", true, ReadResult::Complete,
         [](const Values& v) { EXPECT_EQ(v.panel, 6); }},
        {"negative and huge window places", "Windows: WM0-400045,WP99999999,ws00120034\n/*\n", true,
         ReadResult::Complete,
         [](const Values& v) {
             EXPECT_EQ(v.windows[Main].top, 0);  // "0-40" reads as 0
             EXPECT_EQ(v.windows[Main].left, 45);
             EXPECT_EQ(v.windows[Prefs].top, 9999);
             EXPECT_EQ(v.windows[Prefs].left, 9999);
             EXPECT_EQ(v.windows[Switching].top, 12);  // codes in any case
             EXPECT_EQ(v.windows[Switching].left, 34);
         }},
        {"a missing window code reads characters 2 to 9", "Windows: X01230456Y\n/*\n", true, ReadResult::Complete,
         [](const Values& v) {
             // The line has no WH item, yet Hints takes characters 2 to 9 of the value
             // "X01230456Y": top "0123" and left "0456".
             EXPECT_EQ(v.windows[Hints].top, 123);
             EXPECT_EQ(v.windows[Hints].left, 456);
         }},
        {"a short Windows line", "Windows: WM12\n/*\n", true, ReadResult::Complete,
         [](const Values& v) {
             // Only "12" follows the code, so the top is 12 and the empty left part reads as 0.
             EXPECT_EQ(v.windows[Main].top, 12);
             EXPECT_EQ(v.windows[Main].left, 0);
         }},
        {"a remembered month that is no month keeps the month before",
         "YearMonth: 202201\nYearMonth: 202713\nYearMonth: 202400\nYearMonth: 2024-1\nYearMonth: \n/*\n", true,
         ReadResult::Complete, [](const Values& v) { EXPECT_EQ(v.yearMonth, "202201"); }},
        {"invalid UTF-8 and control characters", QByteArray("YearMonth: \xff\xfe\x01\nPanel: 3\n/*\n"), true,
         ReadResult::Complete, [](const Values& v) { EXPECT_EQ(v.panel, 3); }},
    };
    // A fresh Values for each case, so no case sees another's results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        EXPECT_EQ(read(c.text, v, c.admin), c.result);
        c.check(v);
    }
}

// number reads optional leading blanks, a sign, digits, a fraction and an exponent, and stops at
// the first other character. It cuts toward zero, gives 0 when no digit leads, treats only ASCII
// digits as digits and holds overflow at the qint64 limits.
TEST(PrefsFormat, Number) {
    const std::vector<std::pair<QString, qint64>> cases = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"  7", 7},
        {"-5", -5},
        {"+8", 8},
        {"0-40", 0},
        {"12.9", 12},
        {"-3.7", -3},
        {"1e3", 1000},
        {"5.", 5},
        {".5", 0},
        {"12abc", 12},
        {"-", 0},
        {"055", 55},
        {"1e", 1},
        {"٣", 0},
        {"-0", 0},
        {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    // The text is streamed with the failure, so a failing case names itself.
    for (const auto& [text, expected] : cases) EXPECT_EQ(number(text), expected) << text.toStdString();
}

// windowItem writes the code, then the top and the left in four characters each. A left that would
// push the right edge past the screen becomes screen width minus window width (1440 - 400 = 1040),
// and a left below 0 becomes 0. A window wider than the screen gets left 0, and a top of 100 on a
// window 1000 high becomes 960 - 1000 = -40, written "0-40".
TEST(PrefsFormat, WindowItemKeepsThePlaceOnTheScreen) {
    struct Case {
        WindowPlace place;
        // The screen size is given rather than read, so the cases do not depend on the display the
        // tests run on.
        qint64 screenHeight, screenWidth;
        const char* item;
    } cases[] = {
        {{120, 45, 600, 800}, 960, 1440, "WM01200045"},
        {{100, 100, 1000, 400}, 960, 1440, "WM0-400100"},    // taller than the screen: negative top, four characters
        {{100, 1200, 300, 400}, 960, 1440, "WM01001040"},    // right edge beyond the screen: screen - window width
        {{100, -30, 300, 400}, 960, 1440, "WM01000000"},     // left below 0
        {{100, 50, 300, 1600}, 960, 1440, "WM01000000"},     // wider than the screen
        {{12345, 67890, 0, 0}, 960, 1440, "WM09601440"},     // never set height and width (the about box)
        {{12345, 23456, 0, 0}, 99999, 99999, "WM23453456"},  // a place above 9999 keeps its last four digits
        {{-5, 10, 100, 100}, 960, 1440, "WM00-50010"},       // the top is not raised to 0
    };
    for (const auto& c : cases) EXPECT_EQ(windowItem("WM", c.place, c.screenHeight, c.screenWidth), c.item) << c.item;
}

// Day and month carry no leading zero, while hours and minutes take two digits. slidersText writes
// each letter with three digits, and the sliders not set here keep their default 55.
TEST(PrefsFormat, TimeAndSliderTexts) {
    EXPECT_EQ(timeText(QDateTime(QDate(2023, 3, 5), QTime(9, 7))), "5.3.2023,09:07");
    EXPECT_EQ(timeText(QDateTime(QDate(2023, 12, 31), QTime(23, 0))), "31.12.2023,23:00");
    Values v;
    v.sliderA = 100;
    v.sliderE = 10;
    EXPECT_EQ(slidersText(v), "A100E010L055N055W055");
    EXPECT_EQ(slidersText(v).size(), 20);
}

}  // namespace
