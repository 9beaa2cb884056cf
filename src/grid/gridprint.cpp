// Printing a picture of the main window on one landscape page.

#include <QPainter>
#include <QPrinter>

#include "core/app.h"
#include "core/seams.h"
#include "grid/windowmain.h"
#include "platform/platform.h"

void App::App81Print() {
    // The window's content area without its lowest 85 pixels (version, buttons, notice and trace line),
    // taken before any dialog opens.
    WindowMain* w = windowMain();
    QWidget* area = w->Content;
    const QPixmap picture = platform::captureWindowArea(area, QRect(0, 0, area->width(), area->height() - 85));
    if (picture.isNull()) {
        seams().beep();
        return;
    }
    if (!ps) ps = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ps->setPageOrientation(QPageLayout::Landscape);
    if (pss) ps->setPageLayout(*pss);
    if (!seams().printDialog(*ps)) return;

    QPainter painter;
    if (!painter.begin(ps.get())) return;
    pg = &painter;
    // Place and scale are in points of the page; the printer draws in its own resolution.
    const double unit = ps->resolution() / 72.0;
    const QRectF target(10 * unit, 90 * unit, picture.width() * 0.33 * unit, picture.height() * 0.33 * unit);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    painter.end();
    pg = nullptr;
}
