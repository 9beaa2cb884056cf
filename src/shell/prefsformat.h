#pragma once
// The format of the preferences file "Zorvix Prefs": reading it into a set of values and writing the
// values back. Pure functions without windows or files of their own, so that tests can feed them any text.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

class QIODevice;

namespace prefsformat {

// The window codes in the order the "Windows" line writes them: main, preferences, help, about box,
// planner, swap window.
inline constexpr std::array<const char*, 6> windowCodes = {"WM", "WP", "WH", "WA", "WO", "WS"};
enum WindowIndex { Main = 0, Prefs = 1, Hints = 2, About = 3, Optimizer = 4, Switching = 5 };

struct WindowPlace {
    qint64 top = 0;
    qint64 left = 0;
    qint64 height = 0;
    qint64 width = 0;
};

// Everything the file carries.
struct Values {
    QString version;
    qint64 visits = 0;
    QString last;
    qint64 panel = 0;
    QString yearMonth;
    qint64 sliderA = 55, sliderE = 55, sliderL = 55, sliderN = 55, sliderW = 55;
    bool upgrade = true;
    bool debug = false;
    std::array<WindowPlace, 6> windows{};
};

enum class ReadResult {
    Complete,    // the end marker "/*" was reached
    Incomplete,  // the text ended before the end marker (an empty text included)
};

// The decimal number at the start of a text (blanks before it skipped, a sign, a fraction and an exponent
// allowed), cut toward zero to a whole number; 0 when the text does not begin with a number. Results beyond
// the range of a 64-bit integer are held at its ends.
qint64 number(const QString& text);

// Applies one line "Key: value" to the values. Unknown keys, keys in a line without a colon and the empty
// key change nothing. Keys are compared ignoring letter case. The debug mode is taken only when admin is on.
void applyLine(const QString& line, Values& v, bool admin);

// Reads lines from the device and applies them up to the end marker. A line that turns out to be the last
// one of the text without being the marker is not applied. Lines after the marker are never read.
ReadResult read(QIODevice& in, Values& v, bool admin);
ReadResult read(const QByteArray& text, Values& v, bool admin);

// The ten-character window item: the code, four characters of the top edge and four of the left edge.
// The place is first kept on a screen of the given full height and width (the bottom and right edges on
// the screen, the left edge not below 0; the top is not raised to 0).
QString windowItem(const QString& code, const WindowPlace& w, qint64 screenHeight, qint64 screenWidth);

// The time of a write as D.M.YYYY,HH:MM.
QString timeText(const QDateTime& t);

// The "Sliders" value: A, E, L, N, W, each followed by its weight in three characters.
QString slidersText(const Values& v);

// The whole file: twelve lines, each ended by a line feed. windowItems are the six items of the
// "Windows" line in the order of windowCodes. visits is written as v.visits + 1.
QByteArray write(const Values& v, const QString& fileName, const QString& versionText, const QDateTime& now,
                 const std::array<QString, 6>& windowItems);

}  // namespace prefsformat
