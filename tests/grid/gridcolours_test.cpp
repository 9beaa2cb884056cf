/*
 * Checks the grid's colour rules without a window. background() turns a Cell (its row kind,
 * column, day tag, appearance and flags) into a colour. textStyle() gives a text colour, boldness
 * and underline. readsAsNumber() decides which texts count as numbers. Every cell comes from at(),
 * so a test that needs another state changes single fields after the call.
 */
#include "grid/gridcolours.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace gridcolours;

namespace {

// Starts each cell in a headed column. Any field not set here keeps Cell's default, so a test sets
// ownName, solution, text or unstaffedLastRow itself.
Cell at(RowKind row, int column, const QString& tag, bool dark) {
    Cell c;
    c.row = row;
    c.column = column;
    c.headedColumn = true;
    c.dayTag = tag;
    c.dark = dark;
    return c;
}

// The background table: per kind of cell, the colour under each day tag, light and dark.
TEST(GridColours, BackgroundTable) {
    // Index i of these tags matches index i of each row's light and dark arrays. For example, "?"
    // at index 4 gives darkred on a row without a name in both appearances.
    const QStringList tags = {"", "s", "w", "!", "?"};
    struct Row {
        const char* what;
        RowKind kind;
        quint32 light[5];
        quint32 dark[5];
    } rows[] = {
        {"past the end", RowKind::PastEnd, {white, white, white, white, white}, {grey, grey, grey, grey, grey}},
        {"row without a name", RowKind::NoName, {white, mint, peru, mint, darkred}, {grey, mint, peru, mint, darkred}},
        {"operator day cell",
         RowKind::Operator,
         {grey, grey, grey, peru, darkred},
         {black, black, black, peru, darkred}},
    };
    // Each kind is checked in column 5 under every tag in both appearances, and once more with the
    // tag upper-cased. An operator row with no tag gives grey in light and black in dark, while
    // "!" gives peru in both.
    for (const Row& r : rows)
        for (int i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(background(at(r.kind, 5, tags[i], false)), r.light[i]) << r.what << " '" << tags[i].toStdString();
            EXPECT_EQ(background(at(r.kind, 5, tags[i], true)), r.dark[i]) << r.what << " '" << tags[i].toStdString();
            // Upper-case tags read the same.
            EXPECT_EQ(background(at(r.kind, 5, tags[i].toUpper(), false)), r.light[i]);
        }
    // Column 0 of another operator; the own name cell in both appearances.
    EXPECT_EQ(background(at(RowKind::Operator, 0, "", false)), grey);
    // Column 0 of an operator row takes the same grey or black as its untagged day cells.
    EXPECT_EQ(background(at(RowKind::Operator, 0, "", true)), black);
    for (bool dark : {false, true}) {
        Cell own = at(RowKind::Operator, 0, "", dark);
        // ownName wins over the appearance: the cell is mint in light and dark alike.
        own.ownName = true;
        EXPECT_EQ(background(own), mint);
    }
    // A column without a heading (past the month's last day) keeps the base colour in an operator row.
    Cell unheaded = at(RowKind::Operator, 31, "", false);
    // Without a heading, column 31 stays white instead of the operator grey.
    unheaded.headedColumn = false;
    EXPECT_EQ(background(unheaded), white);
    // The planner's mark on the last row, only while a plan is shown.
    Cell last = at(RowKind::Operator, 4, "", false);
    last.unstaffedLastRow = true;
    // unstaffedLastRow alone changes nothing. Only together with solution does the cell turn
    // darkred.
    EXPECT_EQ(background(last), grey);
    last.solution = true;
    EXPECT_EQ(background(last), darkred);
}

// The rows show that "1", "A", "a" and "G" are light blue and bold, even under "!". Under a plan,
// "1" and "A" turn green and "G" darkred. Other day text is white in dark, but black under "!".
TEST(GridColours, TextTable) {
    struct Row {
        const char* text;
        bool own;
        QString tag;
        bool solution;
        bool dark;
        quint32 colour;
        bool bold;
    } rows[] = {
        {"Lena Vossberg", true, "", false, false, black, true},
        {"Lena Vossberg", true, "", false, true, black, true},
        {"Max Muster", false, "", false, false, black, false},
        {"Max Muster", false, "", false, true, white, false},
        {"1", false, "", false, false, lightblue, true},
        {"A", false, "", false, true, lightblue, true},
        {"a", false, "", false, false, lightblue, true},
        {"G", false, "", false, false, lightblue, true},
        {"1", false, "", true, false, green, true},
        {"A", false, "", true, true, green, true},
        {"G", false, "", true, false, darkred, true},
        {"2", false, "", false, true, white, false},
        {"2", false, "!", false, true, black, false},
        {"2", false, "", true, true, green, false},
        {"X", false, "", false, true, white, false},
        {"X", false, "!", false, true, black, false},
        {"/", false, "!", true, false, black, false},
        {"1", false, "!", false, true, lightblue, true},
        {" ", false, "", true, false, black, false},
        {"Z", false, "?", false, true, white, false},
        {"Q", false, "", true, true, white, false},
    };
    for (const Row& r : rows) {
        // A name cell goes in column 0 with no tag, and any other cell goes in column 3 with the
        // row's tag.
        Cell c = at(RowKind::Operator, r.own ? 0 : 3, r.own ? QString() : r.tag, r.dark);
        c.text = QString::fromUtf8(r.text);
        c.ownName = r.own;
        c.solution = r.solution;
        const TextStyle s = textStyle(c);
        EXPECT_EQ(s.colour, r.colour) << r.text << " tag " << r.tag.toStdString() << " plan " << r.solution << " dark "
                                      << r.dark;
        EXPECT_EQ(s.bold, r.bold) << r.text;
        EXPECT_FALSE(s.underline);
    }
}

// A leading space, a decimal point or a minus sign still reads as a number. A blank string, a
// letter or "1X" does not.
TEST(GridColours, ReadsAsNumber) {
    for (const char* yes : {"1", "7", " 3", "2.5", "-1"}) EXPECT_TRUE(readsAsNumber(yes)) << yes;
    for (const char* no : {"", " ", "A", "G", "/", "1X"}) EXPECT_FALSE(readsAsNumber(no)) << no;
}

}  // namespace
