#pragma once
// What every window of the program shares: it exists at most once and comes into being the first time
// code refers to it; when it opens it goes to its remembered place by the window-place rule and sets its
// open flag; it records its top and left edge whenever it is moved; Escape and Ctrl+"." close it; Return
// and Enter press its default button; closing clears its open flag and forgets the window.

#include <QPointer>
#include <QWidget>

#include "core/appstate.h"

class QPushButton;

// Where a window keeps its open flag and its place (top, left, height, width) in the shared state.
struct WindowSlot {
    bool AppState::*open;
    qint64 AppState::*top;
    qint64 AppState::*left;
    qint64 AppState::*height;
    qint64 AppState::*width;
};

class AppWindow : public QWidget {
    Q_OBJECT
public:
    // The title bar with a close and a minimise button, as the fixed-size windows have it.
    static Qt::WindowFlags fixedWindowFlags();

    AppWindow(const WindowSlot& slot, QPointer<QWidget>* holder, Qt::WindowFlags flags = fixedWindowFlags());
    ~AppWindow() override;

    // Moves the window to its place by the window-place rule, records the place and sets the open flag.
    void placeByRule();
    // Sets the open flag of a window that places itself by a rule of its own.
    void markOpen();
    // Whether the window is open by its flag (set by placeByRule, cleared by closing).
    bool isOpenByFlag() const;

    // The height the window's menu bar takes above its content (0 without a menu bar in the window's layout).
    int menuBarHeight() const;

    // The button that answers Return and Enter; none when null. The window's other buttons lose the flag.
    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const;

protected:
    // Runs once the window is closing (open flag already cleared); for windows with more to do.
    virtual void windowClosed() {}
    // Whether Escape and Ctrl+"." close the window (true unless a window says otherwise).
    virtual bool closesOnKeys() const { return true; }
    // Whether moves are recorded as the window's place (true unless a window says otherwise).
    virtual bool recordsMoves() const { return true; }

    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // Whether the key event is Escape or Ctrl+".".
    static bool isCloseKey(const QKeyEvent* e);

private:
    WindowSlot slot_;
    QPointer<QWidget>* holder_;
};

// Shows a window, restores it when minimised and brings it to the front.
void raiseWindow(QWidget* w);

// The window in holder, created and opened first when there is none: shown (so that its place is
// measured with its frame), then its open event runs. An existing window is brought to the front when
// front is true.
template <class W>
W* openWindowOnce(QPointer<QWidget>& holder, bool front = true) {
    if (!holder) {
        auto* w = new W;
        holder = w;
        w->show();
        w->Event_Open();
    } else if (front) {
        raiseWindow(holder.data());
    }
    return static_cast<W*>(holder.data());
}
