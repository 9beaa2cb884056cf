#include "shell/windowintro.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "core/app.h"
#include "platform/platform.h"
#include "shell/picturecache.h"

namespace {

// Sizes are given in pixels of the window (a point of the layout is one pixel at the normal scale).
QLabel* makeLabel(QWidget* parent, int left, int top, int width, int height, const QString& text, int pixels,
                  const QColor& colour, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

}  // namespace

WindowIntro::WindowIntro(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // Not deleted when closed: should the window manager close the splash early, its timer still ends the
    // splash time. The timer's action deletes the window.
    setFixedSize(350, 250);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor gold(0xFF, 0xD4, 0x79);

    LabelTitle = makeLabel(this, 20, 12, 65, 30, QStringLiteral("Zorvix"), 24, white, Qt::AlignLeft);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    // The product name keeps its whole width with wider system fonts; the circled C follows right after it.
    const int titleWidth = std::max(65, LabelTitle->fontMetrics().horizontalAdvance(LabelTitle->text()) + 2);
    LabelTitle->resize(titleWidth, 30);

    TimerIntro = new QTimer(this);
    TimerIntro->setSingleShot(true);
    TimerIntro->setInterval(1000);
    connect(TimerIntro, &QTimer::timeout, this, &WindowIntro::TimerIntroAction);

    LabelVersion = makeLabel(this, 20, 40, 310, 20, QString(), 11, gold, Qt::AlignLeft);
    LabelSlogan = makeLabel(this, 164, 90, 186, 106,
                            QString::fromUtf8("Das Tool des Planetariums-Operators um den montlichen Einsatz "
                                              "einzugeben."),
                            13, gold, Qt::AlignHCenter);
    LabelSlogan->setWordWrap(true);
    LabelC = makeLabel(this, 20 + titleWidth - 3, 15, 23, 20, QString(QChar(0x00A9)), 16, white, Qt::AlignHCenter);
    LabelCopyright = makeLabel(this, 20, 230, 310, 14, QString(), 10, white, Qt::AlignHCenter);
    QFont italic = LabelCopyright->font();
    italic.setItalic(true);
    LabelCopyright->setFont(italic);

    opening();
    TimerIntro->start();
}

void WindowIntro::opening() {
    const QRect full = platform::mainScreenGeometry();
    const QRect available = platform::mainScreenAvailable();
    const int top = (available.height() - height()) / 2;
    const int left = (full.width() - width()) / 2;
    move(full.x() + left, available.y() + top);

    LabelVersion->setText(versionLine(App::versionText(), App::stageCode(), app()->pDebug));
    LabelCopyright->setText(App::noticeText());
}

QString WindowIntro::versionLine(const QString& versionText, qint64 stageCode, bool debug) {
    QString line = QStringLiteral("Version ") + versionText;
    if (stageCode == 2) line += QStringLiteral(" (Beta)");
    if (debug) line += QStringLiteral(" DEBUG");
    return line;
}

const QPixmap& WindowIntro::projector() {
    // Kept for the whole run; never freed, so that no picture outlives the application object.
    static const QPixmap* picture = new QPixmap(shellpictures::projector());
    return *picture;
}

void WindowIntro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap& picture = projector();
    if (picture.isNull()) return;
    // The picture is drawn at twice the window's size for sharp high-resolution screens.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, 0, picture.width() / 2, picture.height() / 2), picture);
}

void WindowIntro::TimerIntroAction() {
    TimerIntro->stop();
    if (isVisible()) {
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    } else {
        deleteLater();
    }
    App* a = app();
    a->fIntroDone = true;
    a->App10Start();
}

WindowIntro* App::windowIntro() {
    if (!introWin_) {
        introWin_ = new WindowIntro;
        introWin_->show();
    }
    return static_cast<WindowIntro*>(introWin_.data());
}

WindowIntro* App::existingWindowIntro() const { return static_cast<WindowIntro*>(introWin_.data()); }
