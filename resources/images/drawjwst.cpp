// Draws the picture "jwst" beside the importance sliders of the preferences window: the golden segmented
// mirror of a space telescope against the stars (not part of the build).
// Build against Qt6::Gui and run with the target folder: QT_QPA_PLATFORM=offscreen drawjwst resources/images
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

static QPainterPath hexagon(QPointF c, double r) {
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 180.0 * (60 * i);  // flat-topped
        const QPointF p = c + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const int W = 260, H = 220;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(4, 6, 20));
    sky.setColorAt(1, QColor(18, 12, 40));
    p.fillRect(img.rect(), sky);
    QRandomGenerator rng(2021);
    for (int i = 0; i < 140; ++i) {
        const QPointF s(rng.bounded(W), rng.bounded(H));
        const int b = 120 + rng.bounded(135);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(b, b, 255, 200));
        p.drawEllipse(s, 0.6 + rng.bounded(10) / 10.0, 0.6 + rng.bounded(10) / 10.0);
    }
    // A faint nebula behind the mirror.
    QRadialGradient neb(QPointF(190, 60), 90);
    neb.setColorAt(0, QColor(160, 60, 120, 90));
    neb.setColorAt(1, QColor(160, 60, 120, 0));
    p.setBrush(neb);
    p.drawEllipse(QPointF(190, 60), 90, 90);

    // The eighteen segments: two rings of a flat-topped hexagon grid around an empty centre.
    const QPointF centre(130, 112);
    const double r = 19.0;
    const double dx = 1.5 * r, dy = std::sqrt(3.0) * r;
    for (int q = -2; q <= 2; ++q) {
        for (int s = -2; s <= 2; ++s) {
            const int third = -q - s;
            const int ring = std::max({std::abs(q), std::abs(s), std::abs(third)});
            if (ring == 0 || ring > 2) continue;
            const QPointF c = centre + QPointF(dx * q, dy * (s + q / 2.0));
            QLinearGradient gold(c - QPointF(r, r), c + QPointF(r, r));
            gold.setColorAt(0, QColor(255, 226, 140));
            gold.setColorAt(0.5, QColor(214, 160, 50));
            gold.setColorAt(1, QColor(140, 96, 24));
            p.setBrush(gold);
            p.setPen(QPen(QColor(70, 50, 20), 1.2));
            p.drawPath(hexagon(c, r - 1.2));
        }
    }
    // The secondary mirror on three struts.
    const QPointF secondary = centre + QPointF(0, -6);
    p.setPen(QPen(QColor(200, 200, 210), 1.6));
    for (const QPointF& foot : {centre + QPointF(-78, 52), centre + QPointF(78, 52), centre + QPointF(0, -98)})
        p.drawLine(foot, secondary);
    p.setBrush(QColor(230, 190, 90));
    p.setPen(QPen(QColor(70, 50, 20), 1));
    p.drawEllipse(secondary, 6, 6);
    p.end();
    return img.save(folder + QStringLiteral("/jwst.png")) ? 0 : 1;
}
