// Draws the projector picture ZorviProjector: a planetarium star projector under the starry dome.
// The picture is 700 x 500 pixels, twice the size of the splash window, for sharp high-resolution screens.
//
//   cmake --build build --target zorvix_draw_projector
//   QT_QPA_PLATFORM=offscreen build/src/shell/zorvix_draw_projector resources/images/ZorviProjector.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <cstdio>

namespace {

constexpr int W = 700;
constexpr int H = 500;

// A small generator of its own, so that the picture comes out the same on every run.
struct Dice {
    quint64 s = 0x2545F4914F6CDD1DULL;
    double next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s % 1000000) / 1000000.0;
    }
};

void sky(QPainter& p) {
    QRadialGradient dome(QPointF(W * 0.62, H * 0.05), W * 0.95);
    dome.setColorAt(0.0, QColor(0x1B, 0x27, 0x5C));
    dome.setColorAt(0.45, QColor(0x0C, 0x12, 0x33));
    dome.setColorAt(1.0, QColor(0x02, 0x03, 0x0A));
    p.fillRect(0, 0, W, H, dome);

    // The band of the Milky Way, from the upper right down to the left.
    p.save();
    p.translate(W * 0.58, H * 0.42);
    p.rotate(-28);
    QLinearGradient band(0, -70, 0, 70);
    band.setColorAt(0.0, QColor(120, 130, 190, 0));
    band.setColorAt(0.5, QColor(150, 160, 210, 38));
    band.setColorAt(1.0, QColor(120, 130, 190, 0));
    p.fillRect(QRectF(-520, -70, 1040, 140), band);
    p.restore();
}

void stars(QPainter& p) {
    Dice d;
    p.setPen(Qt::NoPen);
    // The faint multitude, thicker along the band.
    for (int i = 0; i < 1400; ++i) {
        double x = d.next() * W;
        double y = d.next() * H * 0.9;
        const bool inBand = i % 3 == 0;
        if (inBand) {
            const double t = d.next() * 1040 - 520;
            const double off = (d.next() + d.next() + d.next() - 1.5) * 45;
            const double a = -28.0 * M_PI / 180.0;
            x = W * 0.58 + t * std::cos(a) - off * std::sin(a);
            y = H * 0.42 + t * std::sin(a) + off * std::cos(a);
        }
        const int alpha = 40 + static_cast<int>(d.next() * 120);
        p.setBrush(QColor(220, 225, 255, alpha));
        const double r = 0.5 + d.next() * 0.7;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // The bright ones, some tinted, each with a soft halo.
    const QColor tints[] = {QColor(255, 255, 255), QColor(255, 236, 200), QColor(200, 220, 255), QColor(255, 212, 121)};
    for (int i = 0; i < 70; ++i) {
        const double x = d.next() * W;
        const double y = d.next() * H * 0.82;
        // Bright stars stay clear of the splash window's texts.
        const QRectF texts[] = {QRectF(30, 14, 640, 110), QRectF(320, 170, 380, 230)};
        if (texts[0].contains(x, y) || texts[1].contains(x, y)) continue;
        const QColor c = tints[i % 4];
        const double r = 1.0 + d.next() * 1.6;
        QRadialGradient halo(QPointF(x, y), r * 4);
        halo.setColorAt(0.0, QColor(c.red(), c.green(), c.blue(), 150));
        halo.setColorAt(1.0, QColor(c.red(), c.green(), c.blue(), 0));
        p.setBrush(halo);
        p.drawEllipse(QPointF(x, y), r * 4, r * 4);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// The horizon of the dome with the glow of the cove lights, and the dark floor.
void horizon(QPainter& p) {
    QLinearGradient glow(0, H * 0.70, 0, H * 0.90);
    glow.setColorAt(0.0, QColor(255, 140, 60, 0));
    glow.setColorAt(0.75, QColor(255, 140, 70, 70));
    glow.setColorAt(1.0, QColor(255, 190, 110, 120));
    p.fillRect(QRectF(0, H * 0.70, W, H * 0.20), glow);

    QPainterPath rim;
    rim.moveTo(0, H * 0.895);
    rim.quadTo(W * 0.5, H * 0.86, W, H * 0.895);
    rim.lineTo(W, H);
    rim.lineTo(0, H);
    rim.closeSubpath();
    QLinearGradient floor(0, H * 0.86, 0, H);
    floor.setColorAt(0.0, QColor(0x0A, 0x08, 0x10));
    floor.setColorAt(1.0, QColor(0x00, 0x00, 0x00));
    p.setPen(Qt::NoPen);
    p.setBrush(floor);
    p.drawPath(rim);
    p.setPen(QPen(QColor(255, 190, 120, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath edge;
    edge.moveTo(0, H * 0.895);
    edge.quadTo(W * 0.5, H * 0.86, W, H * 0.895);
    p.drawPath(edge);
}

// Beams of light from the upper star ball into the dome.
void beams(QPainter& p, QPointF from) {
    const QPointF targets[] = {QPointF(330, 20), QPointF(420, 60), QPointF(250, 10), QPointF(520, 120),
                               QPointF(470, 30)};
    p.setPen(Qt::NoPen);
    for (const QPointF& to : targets) {
        const QPointF dir = to - from;
        const double len = std::hypot(dir.x(), dir.y());
        const QPointF n(-dir.y() / len, dir.x() / len);
        QPainterPath cone;
        cone.moveTo(from);
        cone.lineTo(to + n * 14);
        cone.lineTo(to - n * 14);
        cone.closeSubpath();
        QLinearGradient g(from, to);
        g.setColorAt(0.0, QColor(255, 230, 170, 70));
        g.setColorAt(1.0, QColor(255, 230, 170, 0));
        p.setBrush(g);
        p.drawPath(cone);
        QRadialGradient spot(to, 16);
        spot.setColorAt(0.0, QColor(255, 240, 200, 150));
        spot.setColorAt(1.0, QColor(255, 240, 200, 0));
        p.setBrush(spot);
        p.drawEllipse(to, 16, 16);
    }
}

// One star ball: a metal sphere set with the small lenses of its star fields.
void starBall(QPainter& p, QPointF c, double r, double tiltDeg) {
    QRadialGradient metal(c + QPointF(-r * 0.35, -r * 0.4), r * 1.35);
    metal.setColorAt(0.0, QColor(0xB8, 0xC4, 0xD8));
    metal.setColorAt(0.35, QColor(0x55, 0x64, 0x80));
    metal.setColorAt(1.0, QColor(0x10, 0x16, 0x26));
    p.setPen(QPen(QColor(0x0A, 0x0E, 0x18), 2));
    p.setBrush(metal);
    p.drawEllipse(c, r, r);

    // Lenses on circles of latitude; only the half that faces the viewer is seen.
    const double tilt = tiltDeg * M_PI / 180.0;
    p.setPen(Qt::NoPen);
    for (int lat = -60; lat <= 75; lat += 27) {
        const double phi = lat * M_PI / 180.0;
        const int count = std::max(4, static_cast<int>(14 * std::cos(phi)));
        for (int k = 0; k < count; ++k) {
            const double lam = (k + (lat / 27 % 2) * 0.5) * 2 * M_PI / count;
            double x = std::cos(phi) * std::sin(lam);
            double y = -std::sin(phi);
            double z = std::cos(phi) * std::cos(lam);
            // Tilt the ball about the viewing axis.
            const double xr = x * std::cos(tilt) - y * std::sin(tilt);
            const double yr = x * std::sin(tilt) + y * std::cos(tilt);
            if (z < 0.15) continue;
            const QPointF at = c + QPointF(xr * r * 0.86, yr * r * 0.86);
            const double size = r * 0.085 * (0.45 + 0.55 * z);
            p.setBrush(QColor(0x05, 0x07, 0x0E));
            p.drawEllipse(at, size * 1.35, size * 1.35);
            QRadialGradient lens(at, size);
            lens.setColorAt(0.0, QColor(255, 240, 190, static_cast<int>(120 + 120 * z)));
            lens.setColorAt(1.0, QColor(255, 200, 120, 40));
            p.setBrush(lens);
            p.drawEllipse(at, size, size);
        }
    }
    // The shine of the metal.
    QRadialGradient shine(c + QPointF(-r * 0.42, -r * 0.45), r * 0.4);
    shine.setColorAt(0.0, QColor(255, 255, 255, 110));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(c, r, r);
}

void projector(QPainter& p) {
    const QPointF pivot(175, 318);
    const double axis = -34.0;  // the axis rises to the right
    const double a = axis * M_PI / 180.0;
    const QPointF u(std::cos(a), std::sin(a));
    const double half = 112;
    const QPointF upper = pivot + u * half;
    const QPointF lower = pivot - u * half;

    beams(p, upper);

    // Pedestal: a tapered column on a round foot.
    QLinearGradient column(130, 0, 220, 0);
    column.setColorAt(0.0, QColor(0x1A, 0x20, 0x30));
    column.setColorAt(0.45, QColor(0x4A, 0x56, 0x70));
    column.setColorAt(1.0, QColor(0x12, 0x16, 0x22));
    QPainterPath ped;
    ped.moveTo(158, 330);
    ped.lineTo(192, 330);
    ped.lineTo(212, 438);
    ped.lineTo(138, 438);
    ped.closeSubpath();
    p.setPen(QPen(QColor(0x08, 0x0A, 0x12), 2));
    p.setBrush(column);
    p.drawPath(ped);
    p.setBrush(QColor(0x22, 0x28, 0x38));
    p.drawEllipse(QPointF(175, 440), 62, 11);

    // The lower ball first, since the truss and the upper ball lie in front of it.
    starBall(p, lower, 58, axis);

    // The truss between the balls: a cage of struts that carries the planet projectors.
    p.save();
    p.translate(pivot);
    p.rotate(axis);
    const QRectF cage(-half + 40, -22, 2 * half - 80, 44);
    QLinearGradient cageShade(0, -22, 0, 22);
    cageShade.setColorAt(0.0, QColor(0x6A, 0x78, 0x94));
    cageShade.setColorAt(0.5, QColor(0x2C, 0x34, 0x48));
    cageShade.setColorAt(1.0, QColor(0x10, 0x14, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x06, 0x08, 0x10));
    p.drawRect(cage);
    p.setPen(QPen(cageShade, 4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(cage.left(), -20), QPointF(cage.right(), -20));
    p.drawLine(QPointF(cage.left(), 20), QPointF(cage.right(), 20));
    p.setPen(QPen(QColor(0x5A, 0x68, 0x84), 2));
    for (int i = 0; i < 5; ++i) {
        const double x0 = cage.left() + i * cage.width() / 5;
        const double x1 = x0 + cage.width() / 5;
        p.drawLine(QPointF(x0, -20), QPointF(x1, 20));
        p.drawLine(QPointF(x0, 20), QPointF(x1, -20));
    }
    // Small planet projectors in the cage, with their lamps.
    for (int i = 0; i < 4; ++i) {
        const double x = cage.left() + (i + 0.5) * cage.width() / 4;
        p.setPen(QPen(QColor(0x08, 0x0A, 0x12), 1.5));
        p.setBrush(QColor(0x3A, 0x44, 0x5C));
        p.drawRoundedRect(QRectF(x - 9, -11, 18, 22), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 212, 121, 220));
        p.drawEllipse(QPointF(x, -4), 3, 3);
    }
    // The fork that holds the axis.
    p.setPen(QPen(QColor(0x08, 0x0A, 0x12), 2));
    p.setBrush(QColor(0x46, 0x52, 0x6C));
    p.drawEllipse(QPointF(0, 0), 17, 17);
    p.setBrush(QColor(0x9A, 0xA8, 0xC0));
    p.drawEllipse(QPointF(0, 0), 6, 6);
    p.restore();

    starBall(p, upper, 62, axis);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication a(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QImage image(W, H, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        sky(p);
        stars(p);
        horizon(p);
        projector(p);
    }
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
