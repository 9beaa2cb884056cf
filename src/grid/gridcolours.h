#pragma once
// The colours of the bidding grid: background, text colour and weight of a cell, decided from what the
// cell shows. Colours are 0xRRGGBB values, the same as the application's colour constants.

#include <QString>
#include <QtGlobal>

namespace gridcolours {

constexpr quint32 white = 0xFFFFF0;
constexpr quint32 black = 0x00000F;
constexpr quint32 darkred = 0xC00000;
constexpr quint32 grey = 0x606060;
constexpr quint32 mint = 0xA9EFB4;
constexpr quint32 peru = 0xE8A058;
constexpr quint32 green = 0x00FF00;
constexpr quint32 lightblue = 0x1060D0;

enum class RowKind {
    PastEnd,   // the space below the last row
    NoName,    // the day-tag row and the separator rows (empty column-0 text)
    Operator,  // an operator's row (column-0 text not empty)
};

struct Cell {
    RowKind row = RowKind::NoName;
    int column = 0;
    bool headedColumn = false;      // the column's heading text is not empty
    QString dayTag;                 // tag of cell (0, column): "s", "w", "!", "?" or empty
    QString text;                   // the cell's text
    bool ownName = false;           // column 0 of the current operator's row
    bool solution = false;          // the grid shows a planner's plan
    bool unstaffedLastRow = false;  // plan shown, last row, and no day job planned on this day
    bool dark = false;              // dark appearance
};

struct TextStyle {
    quint32 colour = black;
    bool bold = false;
    bool underline = false;
};

quint32 baseColour(bool dark);
quint32 baseTextColour(bool dark);
// The background of a cell.
quint32 background(const Cell& cell);
// The text colour and weight of a cell.
TextStyle textStyle(const Cell& cell);
// Whether a text reads as a number.
bool readsAsNumber(const QString& text);

}  // namespace gridcolours
