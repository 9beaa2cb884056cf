#include "shell/picturecache.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

// The resources are compiled into a static library: registered here before the first picture is loaded.
static void registerResources() { Q_INIT_RESOURCE(resources); }

namespace shellpictures {

QPixmap byName(const QString& name) {
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    // Kept until the process ends; never destroyed, since a picture must not be freed after the application.
    static auto* cache = new QHash<QString, QPixmap>;
    auto it = cache->find(name);
    if (it == cache->end())
        it = cache->insert(name, QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png")));
    return *it;
}

namespace {

// A planetarium star projector: a dark dumbbell of two star globes on a cradle, on a transparent ground.
QPixmap drawProjector() {
    // Drawn at the size of the about box's canvas, so that the backdrop and the painted picture coincide.
    QPixmap pix(93, 64);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(0.5, 0.5);
    const QColor metal(0x2E, 0x33, 0x3D);
    // The cradle and the foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x50, 0x5C));
    p.drawRoundedRect(QRectF(78, 70, 30, 44), 6, 6);
    p.drawRoundedRect(QRectF(52, 110, 82, 12), 5, 5);
    // The axis between the globes, tilted.
    p.translate(93, 62);
    p.rotate(-22);
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(-58, -9, 116, 18), 8, 8);
    for (int side : {-1, 1}) {
        const QPointF centre(side * 62.0, 0);
        QRadialGradient shade(centre + QPointF(-9, -10), 34);
        shade.setColorAt(0, QColor(0x7C, 0x86, 0x98));
        shade.setColorAt(1, QColor(0x1C, 0x20, 0x28));
        p.setBrush(shade);
        p.drawEllipse(centre, 27, 27);
        // The lenses of the star globe.
        p.setBrush(QColor(0xFF, 0xF4, 0xC8));
        for (int i = 0; i < 7; ++i) {
            const double a = i * 0.9;
            p.drawEllipse(centre + QPointF(17 * std::cos(a), 17 * std::sin(a)), 2.6, 2.6);
        }
        p.drawEllipse(centre, 3.2, 3.2);
    }
    return pix;
}

}  // namespace

QPixmap projector() {
    static auto* picture = new QPixmap;
    if (picture->isNull()) {
        *picture = byName(QStringLiteral("ZorviProjector"));
        if (picture->isNull()) *picture = drawProjector();
    }
    return *picture;
}

}  // namespace shellpictures
