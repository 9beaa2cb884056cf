/*
 * Builds the help window. A fixed-size content widget sits in a zero-margin vertical layout and
 * holds the help text, the close button, a trace label and the panorama canvas. The constructor
 * adds the shared menu bar to the layout and fixes the layout's size before Event_Open places the
 * window and picks its background for the current appearance. A click on the window or on
 * "Schliessen" closes it. App::windowHints creates and shows the window only when hintsWin_ holds
 * none, while existingWindowHints never creates one.
 */
#include "shell/windowhints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "platform/platform.h"
#include "shell/menubar.h"
#include "shell/picturecache.h"

namespace {

// Used only in the light appearance; in dark mode Event_Open leaves the system background.
const QColor hintsBackground(0x5E, 0x5E, 0x5E);

// Paints the lunar panorama over the whole canvas, stretched to its size; transparent elsewhere.
class PanoCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // The picture is looked up at every paint. When it cannot be found, nothing is painted.
        const QPixmap pano = shellpictures::byName(QStringLiteral("moonpano_apollo17"));
        if (pano.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole picture is drawn into rect(), so it is stretched to the canvas size (570 by
        // 100 as placed) whatever its own aspect ratio.
        p.drawPixmap(rect(), pano, pano.rect());
    }
};

}  // namespace

QString WindowHints::helpText() {
    return QStringLiteral(
        "Hallo Zorvix-Crack!\n\n"
        "Wie funktioniert Zorvix?\n"
        "In den Präferenzen kann jeder User seinen Status - normal ist 'aktiv'. Planer sind nur erlaucht, einen "
        "Einsatzplan zu erstellen.\n"
        "Normalerweise wird der aktive Monat angezeigt; an denen kann man nichts mehr ändern!\n"
        "Aber in den letzen zwei (zukünftigen) Monaten ist dies erlaubt...! Wünsche können mit den Buchstaben oder "
        "Sonderzeichen wie angezeigt eingetippt werden, und dann noch abspeichern nihct vergessen! Die Daten werden "
        "auf einer Datanbank abgelegt.\n\n"
        "Planer können dann einen Einsatzplan erstellen lassen, dank allen Angaben auf der Datenbank. Hierbei "
        "funktioniert Zorvix so:\n"
        "• alle gewünschten Anzahl Tage werden summeiert und mit den möglichen Tagen dieses Monats verglichen um einen "
        " Verteilkunsgfaktor zu erhalten.\n"
        "• an Tagen, wo nur einer arbeiten kann, wird ihm dieser Tag dirket zugeteilt.\n\n"
        "Von allen möglichen Operateuren, die an diesem Tag arbeiten können, wir ZUFäLLIG so zugeteilt:\n"
        "• Alle Wochenenden, falls gewünscht, zuerst.\n"
        "• anschlissend dann noch die Tage mit spez. Sprachen, und Abendvorstellungen.\n"
        "• dann alle freien (leeren) Tage; die, die weniger möglcihe Tage haben als andere, werden zuerst gerechnet.\n"
        "• hat es nur noch '/' an einem Tag, dann wird der Tag so einem User halt dennoch zugeteilt.\n"
        "• falls es unmöglich ist einen Tag zu besetzen, darf noch der Kurator einspringen :-)\n\n"
        "Der Einsatzplan kann dann ausgedruckt oder per Email an alle versandt werden (noch Zukunftspläne).\n\n"
        "Im weiteren könenn auch Arbeitstag abgeatuscht oder vergenen werden. Hierbei den Button Abtauschen verwenden. "
        "Sollte eine Anfrage von einem andere Operator bestehen, wird diese gelcih nach Programmstart angezeigt!\n"
        "Für alle involvierten Stellen wird dann ein Email vorberietet um es abzuschicken...\n\n"
        "Viel Spass und clear skies");
}

WindowHints::WindowHints()
    : AppWindow({&AppState::wHints, &AppState::wht, &AppState::whl, &AppState::whh, &AppState::whw}, &app()->hintsWin_) {
    setWindowTitle(QStringLiteral("Hinweise"));

    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    // SetFixedSize makes the window take exactly the layout's size: the 960 by 720 content plus
    // the menu bar once attached. So the window cannot be resized.
    frame_->setSizeConstraint(QLayout::SetFixedSize);
    content = new QWidget(this);
    // The children below have absolute geometries within content, so content must keep this size.
    content->setFixedSize(960, 720);
    frame_->addWidget(content);

    LabelListing = new QLabel(helpText(), content);
    LabelListing->setObjectName(QStringLiteral("LabelListing"));
    LabelListing->setGeometry(20, 20, 920, 548);
    // The help text keeps the application's own font size, unlike the button and trace label,
    // which get pixel sizes.
    LabelListing->setFont(QApplication::font());
    LabelListing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelListing->setWordWrap(true);
    LabelListing->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette listing = LabelListing->palette();
    // White text stands against the dark grey background of the light appearance.
    listing.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    LabelListing->setPalette(listing);

    PushClose = new QPushButton(QStringLiteral("Schliessen"), content);
    PushClose->setObjectName(QStringLiteral("PushClose"));
    PushClose->setGeometry(430, 680, 100, 20);
    // Font sizes of the layout are taken as pixels, like its positions.
    QFont buttonFont = QApplication::font();
    buttonFont.setPixelSize(12);
    PushClose->setFont(buttonFont);
    PushClose->setDefault(true);
    // A click on the button goes to PushClose_Action, not to mousePressEvent.
    connect(PushClose, &QPushButton::clicked, this, &WindowHints::PushClose_Action);

    LabelTrace = new QLabel(content);
    LabelTrace->setObjectName(QStringLiteral("LabelTrace"));
    LabelTrace->setGeometry(20, 740, 715, 14);
    QFont traceFont = QApplication::font();
    traceFont.setPixelSize(11);
    LabelTrace->setFont(traceFont);
    LabelTrace->setAutoFillBackground(true);
    QPalette trace = LabelTrace->palette();
    trace.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    LabelTrace->setPalette(trace);

    CanvasPano = new PanoCanvas(content);
    CanvasPano->setObjectName(QStringLiteral("CanvasPano"));
    CanvasPano->setGeometry(190, 561, 570, 100);
    CanvasPano->setFocusPolicy(Qt::NoFocus);

    // The menu bar belongs to the layout: with it the window has its final size before it is placed, so
    // that showing it does not resize it and the window system keeps the place as a frame position.
    MenuBidding::instance()->attachTo(this);
    // activate() computes the layout at once, so the size is final before Event_Open places the
    // window.
    frame_->activate();
    // Return and Enter press "Schliessen".
    setDefaultButton(PushClose);
    Event_Open();
}

void WindowHints::Event_Open() {
    // Placement comes first, after the size was fixed in the constructor.
    placeByRule();
    if (!platform::isDarkMode()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, hintsBackground);
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        // No background of its own: the system's window background shows.
        setAutoFillBackground(false);
    }
}

bool WindowHints::Event_MouseDown(int, int) {
    // Only presses that reach the window itself come here; the button handles its own clicks. The
    // return value is always false.
    close();
    return false;
}

void WindowHints::PushClose_Action() { close(); }

void WindowHints::mousePressEvent(QMouseEvent* e) {
    Event_MouseDown(qRound(e->position().x()), qRound(e->position().y()));
    e->ignore();
}

WindowHints* App::windowHints() {
    // A second call while the window exists neither creates nor shows it again; it only returns
    // it.
    if (!hintsWin_) {
        auto* w = new WindowHints;
        hintsWin_ = w;
        w->show();
    }
    // The cast assumes hintsWin_ holds a WindowHints, which is what this function stores in it.
    return static_cast<WindowHints*>(hintsWin_.data());
}

// Never creates a window; it returns whatever hintsWin_ holds.
WindowHints* App::existingWindowHints() const { return static_cast<WindowHints*>(hintsWin_.data()); }
