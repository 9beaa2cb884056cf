#pragma once
// What the program expects of its desktop platform, over Qt.

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

class QAbstractButton;
class QWidget;

namespace platform {

// Shows a window, restores it when minimised and brings it to the front.
void bringToFront(QWidget* w);
// Whether a window is minimised.
bool isMinimised(const QWidget* w);
// The picture of a rectangle of a window (relative to the window); null when none results.
QPixmap captureWindowArea(QWidget* w, const QRect& area);
// The main screen's full size and its available area.
QRect mainScreenGeometry();
QRect mainScreenAvailable();
// Whether the palette is a dark one (Qt 6.4 has no colour-scheme query).
bool isDarkMode();
// Sets the colour a control (and the controls inside it that take no colour of their own) draws its text in
// while enabled, in an active and an inactive window alike. Disabled, it draws its text dimmed in the
// platform's colour for disabled text, as every disabled control does.
void setTextColour(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::WindowText);
// Puts the controls into the keyboard focus order of their window one after the other, in the order given:
// the window's first focus goes to the first of them that is shown and enabled, the Tab key from each to the
// next one shown and enabled, and from the last back to the first.
void setFocusOrder(const QList<QWidget*>& controls);
// Makes a row of radio buttons that exclude each other one stop of the Tab key, at the button that is on (any
// of them while none is), as the platforms have it; the arrow keys go along the row.
void radioRowTabStop(const QList<QAbstractButton*>& row);
// Gives the keyboard focus to the window's first control in its focus order that is shown and enabled, as the
// window's first focus goes; returns it (nullptr when there is none).
QWidget* focusFirstControl(QWidget* window);

}  // namespace platform

namespace platform {
// The window-place rule every window uses when it opens: move to the remembered top and left edge when
// top is above 0, else centre on the main screen; then a top below 45 becomes 45 and a left edge below 0
// becomes 0. Records top, left, height and width afterwards.
// A window's place is the top-left corner of its content area, below the title bar. Qt reports a top-level
// window's position with its frame only once the window manager has framed it, which happens after the
// window is placed; recording the content area's corner keeps the place the same on every opening.
void placeWindow(QWidget* w, qint64& top, qint64& left, qint64& height, qint64& width);
// The place of an open window as placeWindow sets it, for the windows' move handlers.
int windowTop(const QWidget* w);
int windowLeft(const QWidget* w);
}  // namespace platform
