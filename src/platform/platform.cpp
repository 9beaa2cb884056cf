#include "platform/platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

void bringToFront(QWidget* w) {
    if (!w) return;
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

bool isMinimised(const QWidget* w) { return w && w->isMinimized(); }

QPixmap captureWindowArea(QWidget* w, const QRect& area) {
    if (!w) return {};
    return w->grab(area);
}

QRect mainScreenGeometry() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1440, 900);
}

QRect mainScreenAvailable() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1440, 900);
}

bool isDarkMode() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

void setTextColour(QWidget* w, const QColor& colour, QPalette::ColorRole role) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
    p.setColor(QPalette::Disabled, role, QApplication::palette(w).color(QPalette::Disabled, role));
    w->setPalette(p);
}

void setFocusOrder(const QList<QWidget*>& controls) {
    if (controls.isEmpty()) return;
    // Qt leaves two controls alone that already follow each other round the ring, also when the ring's start,
    // the window itself, lies between them; so the first control is put right behind the window first, and the
    // window's first focus goes to it. The window takes focus only for this step.
    QWidget* window = controls.front()->window();
    const Qt::FocusPolicy policy = window->focusPolicy();
    window->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(window, controls.front());
    window->setFocusPolicy(policy);
    for (qsizetype i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void radioRowTabStop(const QList<QAbstractButton*>& row) {
    const auto placeStop = [row] {
        const QAbstractButton* on = nullptr;
        for (const QAbstractButton* b : row)
            if (b->isChecked()) on = b;
        for (QAbstractButton* b : row) {
            const int policy = b->focusPolicy();
            b->setFocusPolicy(Qt::FocusPolicy(on && b != on ? policy & ~Qt::TabFocus : policy | Qt::TabFocus));
        }
    };
    for (QAbstractButton* b : row)
        QObject::connect(b, &QAbstractButton::toggled, b, [placeStop](bool checked) {
            if (checked) placeStop();
        });
    placeStop();
}

QWidget* focusFirstControl(QWidget* window) {
    if (!window) return nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return w;
        }
    }
    return nullptr;
}

}  // namespace platform

namespace platform {
namespace {
// The height of a window's title row: what the window manager puts above the content area, or a usual
// title bar's height before the window is framed.
int titleRowHeight(const QWidget* w) { return std::max(w->geometry().top() - w->frameGeometry().top(), 24); }

// Whether any part of the title row of a window whose content area starts at x, y lies on a screen.
bool titleRowOnAScreen(const QWidget* w, int x, int y) {
    const int h = titleRowHeight(w);
    const QRect title(x, y - h, std::max(w->width(), 1), h);
    for (const QScreen* s : QGuiApplication::screens())
        if (s->geometry().intersects(title)) return true;
    return QGuiApplication::screens().isEmpty() && mainScreenGeometry().intersects(title);
}
}  // namespace

void placeWindow(QWidget* w, qint64& top, qint64& left, qint64& height, qint64& width) {
    // A menu bar given to the window as it is shown takes its room only when the layout runs; measure after it.
    if (QLayout* layout = w->layout()) layout->activate();
    const auto clamped = [](qint64 v) { return static_cast<int>(std::clamp<qint64>(v, -1000000, 1000000)); };
    int x = clamped(left), y = clamped(top);
    // A remembered place from which the window could not be seen or grabbed (no part of its title row on any
    // screen) counts as none: the window is centred.
    if (top <= 0 || !titleRowOnAScreen(w, std::max(x, 0), std::max(y, 45))) {
        const QRect screen = mainScreenGeometry();
        const QSize size = w->frameGeometry().size().expandedTo(w->size());
        x = screen.x() + (screen.width() - size.width()) / 2;
        y = screen.y() + (screen.height() - size.height()) / 2;
    }
    if (y < 45) y = 45;
    if (x < 0) x = 0;
    // The content area goes to the place; move() would take it as the frame's corner once the frame is known.
    w->setGeometry(x, y, w->width(), w->height());
    top = y;
    left = x;
    height = w->height();
    width = w->width();
}

int windowTop(const QWidget* w) { return w->geometry().y(); }

int windowLeft(const QWidget* w) { return w->geometry().x(); }
}  // namespace platform
