#include "grid/biddingrules.h"

#include <gtest/gtest.h>

using namespace biddingrules;

namespace {

TEST(BiddingRules, DaysOfMonthAndTheFiveMonths) {
    EXPECT_EQ(daysOfMonth("202402"), 29);
    EXPECT_EQ(daysOfMonth("202302"), 28);
    EXPECT_EQ(daysOfMonth("210002"), 28);
    EXPECT_EQ(daysOfMonth("200002"), 29);
    EXPECT_EQ(daysOfMonth("202404"), 30);
    EXPECT_EQ(daysOfMonth("202412"), 31);
    EXPECT_EQ(daysOfMonth("202413"), 0);
    for (const char* month : {"202402", "199912", "999901"}) EXPECT_TRUE(isYearMonth(month)) << month;
    for (const char* text :
         {"", "2024", "20240", "2024021", "202400", "202413", "000001", "2024-2", " 20242", "2024AB"})
        EXPECT_FALSE(isYearMonth(text)) << text;
    struct Case {
        QDate today;
        QStringList months;
    } cases[] = {
        {QDate(2024, 12, 5), {"202412", "202501", "202502", "202503", "202504"}},
        {QDate(2024, 1, 31), {"202401", "202402", "202403", "202404", "202405"}},
        {QDate(2023, 10, 30), {"202310", "202311", "202312", "202401", "202402"}},
    };
    for (const Case& c : cases) EXPECT_EQ(fiveMonths(c.today), c.months) << c.today.toString().toStdString();
}

TEST(BiddingRules, DayTags) {
    // March 2024: the 1st is a Friday; weekends 2/3, 9/10, 16/17, 23/24, 30/31.
    struct Case {
        QString specials;
        QMap<int, QString> tags;  // every other day: weekend "w" or empty
    } cases[] = {
        {"05E12 20F", {{5, "s"}, {12, "s"}, {20, "s"}}},
        {"09 ", {{9, "!"}}},
        {"20 05 ", {{20, "s"}}},    // out of order: 5 is never tagged
        {"05E05F12 ", {{5, "s"}}},  // a repeated day stops the list
        {"3", {}},                  // a short last item reads as day 3
        {"", {}},
    };
    for (const Case& c : cases) {
        const QStringList tags = dayTags("202403", c.specials);
        ASSERT_EQ(tags.size(), 32);
        for (int d = 1; d <= 31; ++d) {
            const int wd = QDate(2024, 3, d).dayOfWeek();
            const bool weekend = wd >= 6;
            QString want = c.tags.value(d, weekend ? "w" : "");
            if (c.specials == "3" && d == 3) want = "!";
            EXPECT_EQ(tags[d], want) << c.specials.toStdString() << " day " << d;
        }
    }
}

TEST(BiddingRules, PopupListing) {
    using R = PeriodRecord;
    // Two published months, then five open ones.
    const QList<R> records = {{"202312", "Y", ""},       {"202401", "Y", "05E"}, {"202402", "N", ""},
                              {"202403", "N", "01 02F"}, {"202404", "N", ""},    {"202405", "N", ""},
                              {"202406", "N", ""}};
    struct Case {
        QString today, remembered;
        int selected;
    } cases[] = {
        {"202402", "202404", 5},  // the remembered month comes later than today's
        {"202402", "202401", 3},  // today's comes later than the remembered one
        {"202409", "209901", 0},  // neither listed
        {"202402", "", 3},
    };
    for (const Case& c : cases) {
        const PopupListing l = listPeriods(records, c.today, c.remembered);
        ASSERT_EQ(l.rows.size(), 8);
        EXPECT_TRUE(l.separatorAdded);
        EXPECT_TRUE(l.rows[2].separator);
        EXPECT_TRUE(l.rows[0].darkDot);
        EXPECT_TRUE(l.rows[1].darkDot);
        for (int i = 3; i < 8; ++i) EXPECT_FALSE(l.rows[i].darkDot);
        EXPECT_EQ(l.rows[1].tag, "202401Y05E");
        EXPECT_EQ(l.rows[4].tag, "202403N01 02F");
        EXPECT_EQ(l.selected, c.selected) << c.today.toStdString() << c.remembered.toStdString();
    }
    // No published month: no separator, every dot dark.
    const PopupListing open = listPeriods({{"202402", "N", ""}, {"202403", "N", ""}}, "202402", "");
    EXPECT_FALSE(open.separatorAdded);
    EXPECT_EQ(open.rows.size(), 2);
    EXPECT_TRUE(open.rows[0].darkDot && open.rows[1].darkDot);
    // Nothing listed: nothing to select.
    EXPECT_EQ(listPeriods({}, "202402", "").selected, -1);
}

TEST(BiddingRules, KeyTable) {
    struct Case {
        QString key;
        bool filling;
        KeyKind kind;
        QString text;
        bool handled;
    } cases[] = {
        {"x", true, KeyKind::Ignored, "", true},
        {QString(QChar(9)), false, KeyKind::Next, "", false},
        {QString(QChar(13)), false, KeyKind::Next, "", false},
        {QString(QChar(29)), false, KeyKind::Next, "", false},
        {QString(QChar(8)), false, KeyKind::Previous, "", false},
        {QString(QChar(28)), false, KeyKind::Previous, "", false},
        {" ", false, KeyKind::Code, " ", true},
        {"a", false, KeyKind::Code, "A", true},
        {"f", false, KeyKind::Code, "F", true},
        {"/", false, KeyKind::Code, "/", true},
        {"x", false, KeyKind::Code, "X", true},
        {"W", false, KeyKind::Code, "W", true},
        {"t", false, KeyKind::Code, "T", true},
        {".", false, KeyKind::Code, "X", true},
        {"q", false, KeyKind::Refused, "Q", true},
        {"1", false, KeyKind::Refused, "1", true},
        {"?", false, KeyKind::Refused, "?", true},
        {QString::fromUtf8("ä"), false, KeyKind::Refused, QString::fromUtf8("Ä"), true},
        // A letter whose capital is two letters stays one character in its day.
        {QString::fromUtf8("ß"), false, KeyKind::Refused, QString::fromUtf8("ß"), true},
    };
    for (const Case& c : cases) {
        const KeyEffect e = keyEffect(c.key, c.filling);
        EXPECT_EQ(e.kind, c.kind) << c.key.toStdString();
        EXPECT_EQ(e.text, c.text) << c.key.toStdString();
        EXPECT_EQ(e.handled, c.handled) << c.key.toStdString();
    }
    for (int days : {28, 29, 30, 31}) {
        EXPECT_EQ(nextDay(days, days), 1);
        EXPECT_EQ(previousDay(1, days), days);
        EXPECT_EQ(nextDay(5, days), 6);
        EXPECT_EQ(previousDay(5, days), 4);
    }
    EXPECT_EQ(leavingText("."), "X");
    EXPECT_EQ(leavingText("w"), "W");
    EXPECT_EQ(leavingText(""), "");
    EXPECT_EQ(leavingText(QString::fromUtf8("ß")), QString::fromUtf8("ß"));
}

TEST(BiddingRules, CheckRow) {
    QStringList cells(31, " ");
    cells[6] = "Q";
    cells[11] = "?";
    RowCheck r = checkRow(cells, 31);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.badDay, 7);
    EXPECT_EQ(r.badText, "Q");

    cells = QStringList(31, " ");
    cells[0] = "/";
    cells[1] = "x";   // lower case passes unchanged
    cells[2] = "";    // empty counts as blank
    cells[3] = "XX";  // more than one character is no code
    r = checkRow(cells, 31);
    EXPECT_EQ(r.badDay, 4);
    cells[3] = "w";
    r = checkRow(cells, 31);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.row, "/x w" + QString(27, ' '));
    EXPECT_EQ(checkRow(QStringList(31, "A"), 28).row, QString(28, 'A'));
    EXPECT_EQ(checkRow({}, 30).row, QString(30, ' '));
}

// Draws the scripted numbers in order.
std::function<int(int, int)> drawing(QList<int> values, QList<int>* bounds = nullptr) {
    auto queue = std::make_shared<QList<int>>(std::move(values));
    return [queue, bounds](int lo, int hi) {
        EXPECT_EQ(lo, 0);
        if (bounds) *bounds << hi;
        return queue->isEmpty() ? 0 : queue->takeFirst();
    };
}

TEST(BiddingRules, RandomFillAndTheHolidayBlock) {
    struct Case {
        int days;
        QList<int> draws;
        QString expected;  // "." marks a day that keeps its old text
    } cases[] = {
        // A block drawn on day 23 of a 31-day month: days 23 to 29, then on at day 30.
        {31, QList<int>(22, 0) << 10 << 6 << 7, QString(22, ' ') + "FFFFFFF/X"},
        // Drawn on day 24: no block, days 24 to 30 keep their text, on at day 31.
        {31, QList<int>(23, 5) << 10 << 9, QString(23, ' ') + ".......X"},
        // 28 days: a block can start on day 20 at the latest.
        {28, QList<int>(19, 0) << 10 << 0, QString(19, ' ') + "FFFFFFF  "},
        {28, QList<int>(20, 0) << 10, QString(20, ' ') + "....... "},
        // The codes by draw.
        {30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "      /XXX" + QString(20, ' ')},
    };
    for (const Case& c : cases) {
        QList<int> bounds;
        const QStringList filled = randomRow(QStringList(c.days, "."), c.days, drawing(c.draws, &bounds));
        EXPECT_EQ(filled.join(""), c.expected) << c.days << " " << c.draws.size();
        // The bound is 10 until the block is drawn, 9 afterwards.
        const int at = c.draws.indexOf(10);
        for (int i = 0; i < bounds.size(); ++i) EXPECT_EQ(bounds[i], at >= 0 && i > at ? 9 : 10);
    }
    // Only one block in a fill: a second 10 is out of reach, since the bound has dropped.
    QList<int> bounds;
    randomRow(QStringList(31, " "), 31, drawing(QList<int>{10, 9, 9, 9}, &bounds));
    EXPECT_EQ(bounds.first(), 10);
    EXPECT_EQ(bounds.last(), 9);
    EXPECT_EQ(blankRow(28), QStringList(28, " "));
    EXPECT_EQ(blankRow(31).join(""), QString(31, ' '));
}

}  // namespace
