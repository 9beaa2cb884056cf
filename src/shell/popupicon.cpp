// The colour dot before a row of a month pop-up.

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "core/app.h"

QImage App::popupDot(const QColor& colour) {
    // The colour picture, and a mask that is black inside the circle inscribed in the 8 x 8 square (every
    // pixel whose centre lies in it) and white around it; the dot shows the colour where the mask is black
    // and is transparent elsewhere.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    QImage mask(8, 8, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const double dx = x + 0.5 - 4.0, dy = y + 0.5 - 4.0;
            if (dx * dx + dy * dy <= 16.0) mask.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (qGray(mask.pixel(x, y)) >= 128) picture.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return picture;
}

void App::setPopupIcon(QAction* item, const QColor& colour) {
    item->setIcon(QIcon(QPixmap::fromImage(popupDot(colour))));
}

void App::setPopupIcon(QComboBox* popup, int row, const QColor& colour) {
    popup->setItemIcon(row, QIcon(QPixmap::fromImage(popupDot(colour))));
}
