#include "platform/platform.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>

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

}  // namespace platform

namespace platform {
void placeWindow(QWidget* w, qint64& top, qint64& left, qint64& height, qint64& width) {
    // A menu bar given to the window as it is shown takes its room only when the layout runs; measure after it.
    if (QLayout* layout = w->layout()) layout->activate();
    int x, y;
    if (top > 0) {
        x = static_cast<int>(left);
        y = static_cast<int>(top);
    } else {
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
