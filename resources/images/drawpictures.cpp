// Draws the help window's lunar panorama and the about box's toolkit badge (not part of the build).
// Build against Qt6::Gui and run with the target folder: QT_QPA_PLATFORM=offscreen drawpictures resources/images
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

// The closed shape runs from (0, baseY) through pts in the given order to (w, baseY), then back to
// the start. The area between the ridge line and baseY is filled.
static QPainterPath ridge(double w, double baseY, const std::vector<QPointF>& pts) {
    QPainterPath path;
    path.moveTo(0, baseY);
    for (auto& p : pts) path.lineTo(p);
    path.lineTo(w, baseY);
    path.closeSubpath();
    return path;
}

// Paints a 1710 x 300 panorama from back to front, each layer covering the earlier ones. The order
// is sky, Earth, far massif, its shadows, near massif, floor, craters, rocks, rover, flag and
// tracks. The fixed seed gives the same craters and rocks on every run.
static QImage pano() {
    const int W = 1710, H = 300;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(1972);
    // Sky: deep black with a faint blue at the horizon.
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(2, 3, 8));
    sky.setColorAt(1, QColor(14, 16, 24));
    // The sky covers only the top 170 pixels; below that the black fill shows until the massifs
    // and the floor cover it.
    p.fillRect(0, 0, W, 170, sky);
    // The Earth, a half-lit crescent high over the valley.
    {
        const QPointF c(1240, 52);
        const double r = 19;
        // The gradient centre sits up and to the left of the disc, so the upper left looks lit.
        QRadialGradient g(c + QPointF(-6, -6), r * 1.3);
        g.setColorAt(0, QColor(120, 170, 235));
        g.setColorAt(0.6, QColor(40, 90, 180));
        g.setColorAt(1, QColor(10, 30, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        // Two translucent white ellipses form cloud bands on the disc.
        p.setBrush(QColor(250, 250, 255, 170));
        p.drawEllipse(c + QPointF(-7, -4), 7, 4);
        p.drawEllipse(c + QPointF(4, 6), 9, 3);
        // The night side.
        QPainterPath night;
        night.addEllipse(c, r, r);
        QPainterPath lit;
        lit.addEllipse(c + QPointF(-9, -3), r, r);
        p.setBrush(QColor(3, 5, 12, 215));
        // The full disc minus a copy moved 9 left and 3 up leaves a crescent on the lower right,
        // darkened at alpha 215 as the night side.
        p.drawPath(night.subtracted(lit));
    }
    // Distant massifs, lit from the left.
    auto massif = [&](double baseY, const std::vector<QPointF>& pts, QColor top, QColor bottom) {
        QPainterPath path = ridge(W, baseY, pts);
        // The gradient runs from y 60 to baseY whatever height the peaks reach, so every ridge
        // shares one vertical shading scale.
        QLinearGradient g(0, 60, 0, baseY);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(path);
    };
    massif(200, {{0, 120}, {120, 96}, {260, 72}, {380, 86}, {470, 122}, {560, 138}, {700, 132}, {820, 140},
                 {980, 118}, {1100, 84}, {1190, 66}, {1300, 78}, {1420, 112}, {1560, 128}, {1710, 110}},
           QColor(150, 146, 138), QColor(96, 94, 90));
    // Shadowed slopes on the right flank of each massif.
    p.setBrush(QColor(40, 40, 42, 120));
    QPainterPath shade1;
    // Both shadows reuse the exact peak points of the far ridge (260,72 ... 470,122 and 1190,66
    // ... 1420,112), so their edges follow its right flanks; change them together with the ridge
    // points.
    shade1.moveTo(260, 72); shade1.lineTo(380, 86); shade1.lineTo(470, 122); shade1.lineTo(440, 200); shade1.lineTo(300, 200);
    shade1.closeSubpath();
    p.drawPath(shade1);
    QPainterPath shade2;
    shade2.moveTo(1190, 66); shade2.lineTo(1300, 78); shade2.lineTo(1420, 112); shade2.lineTo(1380, 200); shade2.lineTo(1240, 200);
    shade2.closeSubpath();
    p.drawPath(shade2);
    // The near massif comes after the shadows, so it covers their lower ends at y 200.
    massif(230, {{0, 176}, {200, 160}, {420, 170}, {640, 156}, {900, 168}, {1150, 150}, {1400, 166}, {1710, 158}},
           QColor(170, 166, 158), QColor(128, 125, 120));
    // The valley floor: regolith brightening toward the viewer.
    QPainterPath floor;
    floor.moveTo(0, 186);
    // The edge is y = 186 + 4 sin(x/90) + 2 sin(x/23), so it stays within 180 to 192. The step of
    // 30 lands exactly on 1710, the width.
    for (int x = 0; x <= W; x += 30) floor.lineTo(x, 186 + 4 * std::sin(x / 90.0) + 2 * std::sin(x / 23.0));
    floor.lineTo(W, H);
    floor.lineTo(0, H);
    floor.closeSubpath();
    QLinearGradient fg(0, 180, 0, H);
    fg.setColorAt(0, QColor(150, 147, 140));
    fg.setColorAt(1, QColor(196, 192, 184));
    p.setBrush(fg);
    p.drawPath(floor);
    // Craters, flattened by perspective.
    for (int i = 0; i < 70; ++i) {
        const double y = 200 + rng.bounded(95);
        const double x = rng.bounded(W);
        // y runs from 200 to 294, so scale runs from about 0.17 to 0.95 and nearer craters are
        // larger. For example, y 260 with a base of 10 gives rx = 10 · 0.667 · 1.4 ≈ 9.3 and ry ≈
        // 2.1.
        const double scale = (y - 180) / 120.0;
        const double rx = (4 + rng.bounded(22)) * scale * 1.4;
        const double ry = rx * 0.22;
        p.setBrush(QColor(90, 88, 84, 150));
        p.drawEllipse(QPointF(x, y), rx, ry);
        p.setBrush(QColor(215, 211, 203, 150));
        // A lighter ellipse shifted right and down leaves a dark rim at the upper left, like a
        // hollow lit from the left.
        p.drawEllipse(QPointF(x + rx * 0.2, y + ry * 0.25), rx * 0.8, ry * 0.7);
    }
    // Rocks with their shadows to the right.
    for (int i = 0; i < 160; ++i) {
        const double y = 192 + rng.bounded(106);
        const double x = rng.bounded(W);
        // The size factor is 1 to 6 times (y-180)/80. At y 260 with factor 3 the rock is 3 pixels
        // wide, and at the bottom it reaches about 7 per unit.
        const double s = (1 + rng.bounded(6)) * (y - 180) / 80.0;
        p.setBrush(QColor(30, 30, 30, 140));
        // The shadow comes first, so the rock covers its left part and only the right side shows.
        p.drawEllipse(QPointF(x + s * 1.1, y + s * 0.25), s * 1.4, s * 0.35);
        { const int v = 72 + rng.bounded(50); p.setBrush(QColor(v, v - 2, v - 6)); }
        p.drawEllipse(QPointF(x, y), s, s * 0.7);
    }
    // The lunar rover.
    {
        // save/translate makes the rover's coordinates local to (560,222). restore puts image
        // coordinates back before the flag.
        p.save();
        p.translate(560, 222);
        p.setBrush(QColor(25, 25, 28, 150));
        p.drawEllipse(QPointF(18, 34), 64, 6);
        p.setPen(QPen(QColor(40, 40, 44), 3));
        p.drawLine(QPointF(-40, 18), QPointF(50, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 58, 56));
        for (double wx : {-32.0, 42.0}) p.drawEllipse(QPointF(wx, 26), 11, 11);
        p.setBrush(QColor(150, 148, 142));
        for (double wx : {-32.0, 42.0}) p.drawEllipse(QPointF(wx, 26), 4, 4);
        p.setBrush(QColor(200, 170, 80));
        p.drawRect(QRectF(-44, 8, 20, 10));
        p.setBrush(QColor(170, 168, 160));
        p.drawRect(QRectF(-20, 4, 46, 12));
        p.setPen(QPen(QColor(50, 50, 50), 2));
        p.drawLine(QPointF(30, 8), QPointF(34, -22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(225, 225, 220));
        QPainterPath dish;
        dish.moveTo(22, -30); dish.quadTo(34, -18, 48, -30); dish.closeSubpath();
        p.drawPath(dish);
        p.restore();
    }
    // The flag.
    {
        p.setPen(QPen(QColor(215, 215, 210), 2));
        p.drawLine(QPointF(880, 250), QPointF(880, 196));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20, 120));
        p.drawEllipse(QPointF(896, 251), 18, 3);
        QRectF flag(881, 197, 30, 18);
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(flag);
        // i takes 0, 2, 4 and 6, so four red bands of height 18/7 cover every other one of seven
        // bands on the white field.
        for (int i = 0; i < 7; i += 2) {
            p.setBrush(QColor(180, 40, 40));
            p.drawRect(QRectF(881, 197 + i * 18.0 / 7, 30, 18.0 / 7));
        }
        p.setBrush(QColor(40, 60, 140));
        p.drawRect(QRectF(881, 197, 12, 9));
    }
    // Wheel tracks from the rover toward the viewer.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 117, 110, 160), 2));
    QPainterPath tracks;
    // Both tracks end at y 300, the bottom edge, so they run out of the picture.
    tracks.moveTo(520, 250); tracks.cubicTo(470, 270, 400, 285, 300, 300);
    p.drawPath(tracks);
    QPainterPath tracks2;
    tracks2.moveTo(598, 250); tracks2.cubicTo(560, 272, 500, 288, 420, 300);
    p.drawPath(tracks2);
    return img;
}

// Draws a 150 x 58 badge on a transparent ground. The rounded box is inset by 1 pixel, so its
// 1.5-pixel outline is not clipped.
static QImage badge() {
    QImage img(150, 58, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 58);
    g.setColorAt(0, QColor(0x4C, 0xD9, 0x5E));
    g.setColorAt(1, QColor(0x2E, 0xA8, 0x40));
    p.setPen(QPen(QColor(0x1F, 0x7A, 0x2E), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 148, 56), 10, 10);
    // If the family is not installed, Qt picks a replacement font, and the text widths may change.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    small.setBold(true);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 8, 70, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Built with"));
    p.drawText(QRectF(12, 32, 70, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Widgets 6"));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(34);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRectF(84, 4, 58, 50), Qt::AlignCenter, QStringLiteral("Qt"));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // A thin half-transparent line separates the two small lines of text from the large lettering.
    p.drawLine(QPointF(82, 12), QPointF(82, 46));
    return img;
}

int main(int argc, char** argv) {
    QGuiApplication a(argc, argv);
    // Both images are written to the folder given as the first argument. The exit code is 0
    // whatever the saves return.
    const QString dir = QString::fromLocal8Bit(argv[1]);
    pano().save(dir + "/moonpano_apollo17.png");
    badge().save(dir + "/badge_qt.png");
    return 0;
}
