#include "shell/windowabout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>

#include "buildinfo.h"
#include "core/app.h"
#include "core/seams.h"
#include "platform/platform.h"
#include "shell/picturecache.h"
#include "shell/usagelogrules.h"

namespace {

const QColor aboutBackground(0xB3, 0xB3, 0xB3);

// The toolkit's badge: shown at its own size; the pointer becomes a hand over it and a press opens its page.
class BadgeCanvas : public QWidget {
public:
    explicit BadgeCanvas(WindowAbout* box, QWidget* parent) : QWidget(parent), box_(box) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap badge = shellpictures::byName(QStringLiteral("badge_qt"));
        if (badge.isNull()) return;
        QPainter p(this);
        p.drawPixmap(0, 0, badge);
    }
    void enterEvent(QEnterEvent*) override { box_->CanvasBadge_MouseEnter(); }
    void mousePressEvent(QMouseEvent* e) override {
        box_->CanvasBadge_MouseDown(qRound(e->position().x()), qRound(e->position().y()));
        e->accept();  // the press stays with the badge and does not close the box
    }

private:
    WindowAbout* box_;
};

// The projector picture: its backdrop at its own size, and the picture stretched over the whole canvas.
class ProjectorCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap picture = shellpictures::projector();
        if (picture.isNull()) return;
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture, picture.rect());
    }
};

// The layout is measured in points of 1/72 inch that the window system maps to one pixel each; a font size of
// the layout is therefore taken as pixels too, so that the texts fit their fixed frames.
QFont systemFont(int points) {
    QFont f = QApplication::font();
    f.setPixelSize(points);
    return f;
}

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(systemFont(12));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

}  // namespace

QString WindowAbout::moneyDesign() {
    return QStringLiteral(
        "Zorvix ist frei für die Operateure unseres Planetariums - vielen Dank!\n"
        "\n"
        "\u00A3\n"
        "\n"
        "%");
}

WindowAbout::WindowAbout()
    : AppWindow({&AppState::wAbout, &AppState::wat, &AppState::wal, &AppState::wah, &AppState::waw}, &app()->aboutWin_,
                Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Über Zorvix"));
    setFixedSize(540, 570);

    CanvasBadge = new BadgeCanvas(this, this);
    CanvasBadge->setObjectName(QStringLiteral("CanvasBadge"));
    CanvasBadge->setGeometry(196, 368, 150, 58);
    CanvasBadge->setFocusPolicy(Qt::NoFocus);

    LabelTitle = makeLabel(QStringLiteral("LabelTitle"),
                           QStringLiteral("Zorvix - die Einsatzplanung der Operateure des Planetariums"), this);
    LabelTitle->setGeometry(20, 20, 500, 22);

    GroupBoxAbout = new QGroupBox(this);
    GroupBoxAbout->setObjectName(QStringLiteral("GroupBoxAbout"));
    GroupBoxAbout->setGeometry(20, 140, 500, 200);

    LabelAbout = makeLabel(QStringLiteral("LabelAbout"),
                           QStringLiteral("Zorvix hilft den Operateuren des Planetariums, ihre Einsätze zu planen:\n"
                                          "Wünsche eintragen, den Einsatzplan des Monats erstellen lassen\n"
                                          "und Arbeitstage untereinander abtauschen.\n"
                                          "\n"
                                          "Entwickelt von Zorvix Planetarium Software.\n"
                                          "\n"
                                          "Für Informationen, Fragen und Feedback einfach ein Email schreiben:\n"
                                          "Menu 'Hilfe / Email senden...'"),
                           GroupBoxAbout);
    LabelAbout->setWordWrap(true);
    LabelAbout->setAlignment(Qt::AlignCenter);
    // Placed at 34, 155 in the box, that is relative to the group box at 20, 140.
    LabelAbout->setGeometry(34 - 20, 155 - 140, 472, 170);

    CanvasZorvix = new ProjectorCanvas(this);
    CanvasZorvix->setObjectName(QStringLiteral("CanvasZorvix"));
    CanvasZorvix->setGeometry(223, 54, 93, 64);
    CanvasZorvix->setFocusPolicy(Qt::NoFocus);

    LabelMoney = makeLabel(QStringLiteral("LabelMoney"), moneyDesign(), this);
    LabelMoney->setWordWrap(true);
    LabelMoney->setGeometry(20, 450, 501, 110);

    Event_Open();
}

void WindowAbout::Event_Open() {
    App* a = app();
    // Centred on the main screen, without any correction of the edges.
    const QRect screen = platform::mainScreenGeometry();
    const int top = static_cast<int>((screen.height() - height()) / 2.0);
    const int left = static_cast<int>((screen.width() - width()) / 2.0);
    move(screen.x() + left, screen.y() + top);

    const bool dark = platform::isDarkMode();
    if (!dark) {
        QPalette p = palette();
        p.setColor(QPalette::Window, aboutBackground);
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    // Black text in the light appearance; in the dark one the system's text colour, so that it stays readable.
    for (QLabel* label : {LabelTitle, LabelAbout, LabelMoney}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, dark ? QApplication::palette().color(QPalette::WindowText) : Qt::black);
        label->setPalette(p);
    }

    const QString version = usagelog::aboutVersion(a->longvers, ZORVIX_STAGE_CODE, a->pDebug);
    LabelMoney->setText(usagelog::fillVersionNotice(moneyDesign(), version, QString::fromUtf8(ZORVIX_NOTICE)));
    markOpen();
}

bool WindowAbout::Event_KeyDown(const QString&) {
    close();
    return false;
}

bool WindowAbout::Event_MouseDown(int, int) {
    close();
    return false;
}

void WindowAbout::Event_Deactivate() { close(); }

void WindowAbout::CanvasBadge_MouseEnter() { CanvasBadge->setCursor(Qt::PointingHandCursor); }

bool WindowAbout::CanvasBadge_MouseDown(int, int) {
    const QString link = app()->config.linkBadge;
    if (!link.isEmpty()) seams().openUrl(QUrl(link));
    return false;
}

void WindowAbout::keyPressEvent(QKeyEvent* e) {
    // A modifier key on its own is not a key press of its own yet.
    switch (e->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            e->ignore();
            return;
        default:
            break;
    }
    Event_KeyDown(e->text());
    e->ignore();
}

void WindowAbout::mousePressEvent(QMouseEvent* e) {
    Event_MouseDown(qRound(e->position().x()), qRound(e->position().y()));
    e->ignore();
}

void WindowAbout::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        wasActive_ = true;
    } else if (wasActive_ && isVisible()) {
        Event_Deactivate();
    }
}

WindowAbout* App::windowAbout() {
    if (!aboutWin_) {
        auto* w = new WindowAbout;
        aboutWin_ = w;
        w->show();
    }
    return static_cast<WindowAbout*>(aboutWin_.data());
}

WindowAbout* App::existingWindowAbout() const { return static_cast<WindowAbout*>(aboutWin_.data()); }
