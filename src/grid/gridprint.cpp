// Printing a picture of the main window on one landscape page.

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "core/app.h"
#include "core/seams.h"
#include "grid/windowmain.h"
#include "platform/platform.h"

namespace {

// Place and scale of the picture on the page, in points.
constexpr double kLeft = 10;
constexpr double kTop = 90;
constexpr double kScale = 0.33;

}  // namespace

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

    // The grid is printed whole, drawn by itself where the capture shows it: every operator's row, whatever
    // part of the grid the window shows. What lies below the grid moves down by what the grid grew; the
    // captured grid and its scroll bar give way to the window's background.
    BiddingGrid* grid = w->ListBidding;
    const QRect gridPlace = grid->geometry();
    const int grown = std::max(0, grid->wholeSize().height() - gridPlace.height());
    const double ratio = picture.devicePixelRatio();
    const QSizeF captured = QSizeF(picture.size()) / ratio;  // in the window's pixels
    const int gridBottom = std::min(gridPlace.bottom() + 1, static_cast<int>(captured.height()));
    QPixmap sheet(QSizeF(captured.width(), captured.height() + grown).toSize() * ratio);
    sheet.setDevicePixelRatio(ratio);
    const QColor background = area->palette().color(area->backgroundRole());
    sheet.fill(background);
    {
        QPainter compose(&sheet);
        compose.drawPixmap(QPointF(0, 0), picture, QRectF(0, 0, picture.width(), gridBottom * ratio));
        compose.drawPixmap(QPointF(0, gridBottom + grown), picture,
                           QRectF(0, gridBottom * ratio, picture.width(), picture.height() - gridBottom * ratio));
        compose.fillRect(QRect(gridPlace.topLeft(), QSize(gridPlace.width(), gridPlace.height() + grown)), background);
    }
    const QSizeF whole = QSizeF(sheet.size()) / ratio;

    QPainter painter;
    if (!painter.begin(ps.get())) return;
    pg = &painter;
    // Place and scale are in points of the page; the printer draws in its own resolution. The printed size
    // follows the pixels of the capture; a picture too large for the page is made smaller to fit it.
    const double unit = ps->resolution() / 72.0;
    const QRectF page = ps->pageLayout().paintRect(QPageLayout::Point);
    const double scale =
        std::min({kScale * ratio, (page.width() - kLeft) / whole.width(), (page.height() - kTop) / whole.height()});
    painter.translate(kLeft * unit, kTop * unit);
    painter.scale(scale * unit, scale * unit);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), whole), sheet, QRectF(sheet.rect()));
    painter.translate(gridPlace.topLeft());
    grid->drawWhole(painter);
    painter.end();
    pg = nullptr;
}
