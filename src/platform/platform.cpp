#include "platform/platform.h"

#include <QGuiApplication>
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
