/*
 * Works out each grid cell's background and its text colour and weight from the cell's row kind,
 * day tag, text and flags. The tests run in order and each one overwrites the colour chosen before
 * it, so the last rule that matches decides.
 */
#include "grid/gridcolours.h"

namespace gridcolours {

namespace {
// Case-insensitive, so a tag of "S" and one of "s" mark the same day.
bool is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

quint32 baseColour(bool dark) { return dark ? grey : white; }
quint32 baseTextColour(bool dark) { return dark ? white : black; }

bool readsAsNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

quint32 background(const Cell& c) {
    quint32 colour = baseColour(c.dark);
    if (c.row == RowKind::PastEnd) return colour;
    const bool named = c.row == RowKind::Operator;
    if (named && c.headedColumn) colour = c.dark ? black : grey;
    if (is(c.dayTag, "s") && !named) colour = mint;
    if (is(c.dayTag, "w") && !named) colour = peru;
    if (is(c.dayTag, "!")) colour = named ? peru : mint;
    if (is(c.dayTag, "?")) colour = darkred;
    if (c.solution && c.column > 0 && c.unstaffedLastRow) colour = darkred;
    // The own name's mint comes last, so it shows over every day tag and every plan mark.
    if (c.ownName) colour = mint;
    return colour;
}

TextStyle textStyle(const Cell& c) {
    TextStyle s;
    s.underline = false;
    s.colour = baseTextColour(c.dark);
    if (c.ownName) s.bold = true;
    if (is(c.dayTag, "!")) s.colour = black;
    if (is(c.text, "1") || is(c.text, "A") || is(c.text, "G")) {
        s.bold = true;
        s.colour = lightblue;
    }
    // Black after the blue: an own name that reads 1, A or G keeps black text, though it stays
    // bold.
    if (c.ownName) s.colour = black;
    if (c.solution) {
        if (readsAsNumber(c.text) || is(c.text, "A")) s.colour = green;
        if (is(c.text, "G")) s.colour = darkred;
    }
    return s;
}

}  // namespace gridcolours
