/*
 * Builds the main window: a fixed-width content area with hand-placed labels and buttons, the
 * month pop-up and the bidding grid, and routes their signals and grid events to the App. Each
 * pop-up item carries its period record text under Qt::UserRole: the first six characters name the
 * month and the seventh is the published flag, which rowOfMonth, listsMonth, nameMonth and
 * setPeriodRecord read. Closing the window and choosing another month both first settle unsaved
 * input of the own row through settleOwnRow. The constructor also hands the App closures that
 * reach the grid, the shown month and the legends through a guarded pointer.
 */
#include "grid/windowmain.h"
#include "core/windownames.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

#include "buildinfo.h"
#include "core/app.h"
#include "core/seams.h"
#include "grid/biddingrules.h"
#include "platform/platform.h"
#include "platform/popupstyle.h"

namespace {

// Content keeps this width and may grow in height from kHeight up to kMaxHeight.
constexpr int kWidth = 1130;
constexpr int kHeight = 630;
constexpr int kMaxHeight = 640;

// The month pop-up. One that lists no month (its read failed while the window was built) reads the months and
// loads the month they name before it opens, so that a click on it lists them once the server is back.
class MonthPopup : public QComboBox {
public:
    MonthPopup(WindowMain* window, QWidget* parent) : QComboBox(parent), window_(window) {}
    void showPopup() override {
        App* a = app();
        // Without a connection, or during a fill, the pop-up opens as it is. With a connection, a
        // list that names no month is read again first, and when that load fails (App22Listbox
        // returns false) the pop-up stays closed.
        if (a->fConnect && !a->fFIll && !window_->listsMonth() && !a->App22Listbox()) return;
        QComboBox::showPopup();
    }

private:
    WindowMain* window_;
};

// Sizes are set in pixels rather than points, on top of the application font, to match the pixel
// geometry that every control below is placed with.
QFont pixelFont(int pixels, bool bold = false, bool italic = false, bool underline = false) {
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// Every label is one line, centred vertically and not selectable; the caller's alignment only
// chooses the horizontal side.
QLabel* label(QWidget* parent, const QString& text, QRect place, Qt::Alignment align, const QColor& colour) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(false);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    WindowMain::setTextColour(l, colour);
    return l;
}

// Buttons take no focus and are never auto-default, so Return presses only a button made default
// on purpose; keyPressEvent does that pressing.
QPushButton* button(QWidget* parent, const QString& text, QRect place, bool enabled) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setEnabled(enabled);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}


}  // namespace

// The shell's pop-up icon, taken from a stand-in menu item; our own circle while the shell gives none.
void WindowMain::setRowDot(int row, const QColor& colour) {
    QAction item;
    app()->setPopupIcon(&item, colour);
    QIcon icon = item.icon();
    // An 8 by 8 circle, the icon size the pop-up is given in the constructor.
    if (icon.isNull()) {
        QPixmap pm(8, 8);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 0, 8, 8));
        p.end();
        icon = QIcon(pm);
    }
    PopupMtYear->setItemIcon(row, icon);
    // The colour is kept under DotRole as well, so it can be read back from the item without
    // reading the icon.
    PopupMtYear->setItemData(row, colour, DotRole);
}

// Rows outside the pop-up are ignored. The dot is redrawn only when the seventh character changes,
// compared without case. For example, a row with no record before and a tag of six month
// characters followed by "Y" compares "" with "Y" and gets the dark red dot, while a tag with no
// seventh character on such a row draws no dot.
void WindowMain::setPeriodRecord(int row, const QString& tag) {
    if (row < 0 || row >= PopupMtYear->count()) return;
    const QString before = PopupMtYear->itemData(row, Qt::UserRole).toString();
    PopupMtYear->setItemData(row, tag, Qt::UserRole);
    const QString flag = tag.mid(6, 1);
    if (flag.compare(before.mid(6, 1), Qt::CaseInsensitive) == 0) return;
    const bool published = flag.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    setRowDot(row, published ? app()->coldarkred : app()->colmint);
}

void WindowMain::setTextColour(QLabel* label, const QColor& colour) { platform::setTextColour(label, colour); }

QColor WindowMain::textColour(const QLabel* label) {
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

WindowMain::WindowMain()
    // The pointer to the main window stays until the window is gone: the quit that its closing starts
    // still reaches it.
    : AppWindow({&AppState::wMain, &AppState::wmt, &AppState::wml, &AppState::wmh, &AppState::wmw}, nullptr) {
    setWindowTitle(windownames::mainTitle());
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(0x5E, 0x5E, 0x5E));
    setPalette(bg);
    setAutoFillBackground(true);

    TopLayout = new QVBoxLayout(this);
    TopLayout->setContentsMargins(0, 0, 0, 0);
    TopLayout->setSpacing(0);
    // SetMinAndMaxSize makes the window follow Content's fixed width and its height range.
    TopLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // The shared menu bar goes into TopLayout's menu-bar slot when the window is first shown.
    Content = new QWidget(this);
    Content->setFixedWidth(kWidth);
    Content->setMinimumHeight(kHeight);
    Content->setMaximumHeight(kMaxHeight);
    TopLayout->addWidget(Content);

    const QColor black(0, 0, 0);
    QWidget* c = Content;
    LabelSlash = label(c, QStringLiteral("|"), {328, 518, 24, 20}, Qt::AlignHCenter, black);
    LabelVersion =
        label(c, QStringLiteral("(version)"), {311, 568, 500, 18}, Qt::AlignHCenter, QColor(0x21, 0x21, 0x21));
    LabelVersion->setFont(pixelFont(11));
    LabelCopyright = label(c, QStringLiteral("Copyright"), {311, 599, 500, 14}, Qt::AlignHCenter, black);
    LabelCopyright->setFont(pixelFont(10, false, true));
    LabelCopyright->setEnabled(false);
    LabelTitle = label(c, QString::fromUtf8("Zorvix ©  -  Das Einsatzplanungs-Tool des Zorvi-Operators"),
                       {16, 13, 1094, 30}, Qt::AlignHCenter, black);
    LabelTitle->setFont(pixelFont(18, true, true));
    Line1 = new QWidget(c);
    Line1->setGeometry(311, 592, 500, 1);
    Line1->setAutoFillBackground(true);
    {
        QPalette p = Line1->palette();
        p.setColor(QPalette::Window, QColor(0xFE, 0xFF, 0xFF));
        Line1->setPalette(p);
    }
    // The pop-up keeps this window so that its showPopup can ask listsMonth.
    PopupMtYear = new MonthPopup(this, c);
    PopupMtYear->setGeometry(466, 67, 189, 20);
    PopupMtYear->setFocusPolicy(Qt::NoFocus);
    PopupMtYear->setIconSize(QSize(8, 8));
    // The style belongs to the window and is created after Content, so it outlives the pop-up that uses it.
    auto* popupStyle = new platform::SeparatorLineStyle;
    popupStyle->setParent(this);
    PopupMtYear->setStyle(popupStyle);
    ListBidding = new BiddingGrid(this, c);
    ListBidding->setGeometry(20, 115, 1089, 340);
    ListBidding->setFont(pixelFont(12, false, false, true));
    // The header gets its own font, without the underline the cell font has.
    ListBidding->horizontalHeader()->setFont(pixelFont(12));
    LabelWeekend = label(c, QStringLiteral("Tage an Wochenenden."), {177, 518, 153, 20}, Qt::AlignLeft, black);
    LabelPlanned = label(c,
                         QString::fromUtf8("Plan : '1' - geplant tagsüber, 'A' geplant abends, 'G' ganztags!, "
                                           "'Z' Training, 'leer' - frei."),
                         {177, 469, 928, 20}, Qt::AlignLeft, black);
    PushQuit = button(c, QStringLiteral("Beenden"), {1010, 582, 100, 20}, true);
    // At the start Return quits; PushSave is disabled until there is input to store.
    PushQuit->setDefault(true);
    PushPrefs = button(c, QString::fromUtf8("Präferenzen"), {20, 582, 100, 20}, true);
    PushPlanner = button(c, QStringLiteral("Planung"), {152, 582, 100, 20}, false);
    LabelTrace = label(c, QString(), {20, 624, 1085, 14}, Qt::AlignRight, QColor(0xFF, 0x26, 0x00));
    LabelTrace->setFont(pixelFont(10, false, true));
    LabelTrace->setEnabled(false);
    LabelOptions = label(c,
                         QString::fromUtf8("Eingabe Optionen: 'leer' - möglich, '/' - falls nötig, 'X' - unmöglich, "
                                           "'W' - wichtig!, 'F' - Ferien, 'A' - nur abends, 'T' - nur tagsüber."),
                         {177, 493, 933, 20}, Qt::AlignLeft, black);
    PushSave = button(c, QStringLiteral("Sichern"), {1010, 493, 100, 20}, false);
    // PushSave shares its place with the right end of LabelOptions and is kept above it.
    PushSave->raise();
    LabelSpecial = label(c, QStringLiteral("Tage mit Abend-/Spezial-Einsätzen (es werden 2 Leute geplant)."),
                         {360, 518, 523, 20}, Qt::AlignLeft, black);
    LabelWeekend1 = label(c, QStringLiteral("Farben:"), {20, 518, 142, 20}, Qt::AlignLeft, black);
    LabelWeekend2 = label(c, QStringLiteral("Legende:"), {20, 469, 139, 20}, Qt::AlignLeft, black);
    PushSwitch = button(c, QStringLiteral("Abtauschen"), {874, 582, 100, 20}, false);

    // currentIndexChanged also fires when code sets the index, which is why nameMonth and
    // PopupMtYear_Change block the pop-up's signals while they set it.
    connect(PopupMtYear, &QComboBox::currentIndexChanged, this, [this](int) { PopupMtYear_Change(); });
    connect(PushQuit, &QPushButton::clicked, this, [this] { PushQuit_Action(); });
    connect(PushPrefs, &QPushButton::clicked, this, [this] { PushPrefs_Action(); });
    connect(PushPlanner, &QPushButton::clicked, this, [this] { PushPlanner_Action(); });
    connect(PushSave, &QPushButton::clicked, this, [this] { PushSave_Action(); });
    connect(PushSwitch, &QPushButton::clicked, this, [this] { PushSwitch_Action(); });

    // Other windows' code finds these controls by name.
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelTrace->setObjectName(QStringLiteral("LabelTrace"));
    PushSave->setObjectName(QStringLiteral("PushSave"));
    PopupMtYear->setObjectName(windownames::monthPopup());
    ListBidding->setObjectName(windownames::biddingGrid());

    // What the planner reads and marks: the grid, the shown month and the legends.
    QPointer<WindowMain> self(this);
    App* a = app();
    // The closures hold a QPointer: once the window is gone they return null or an empty text, or
    // do nothing, rather than reach a deleted window.
    a->biddingGrid = [self]() -> QWidget* { return self ? self->ListBidding : nullptr; };
    a->shownMonthText = [self] { return self ? self->PopupMtYear->currentText() : QString(); };
    // Shows the legend for a plan: the input options turn white and the plan codes black.
    a->showPlanLegend = [self] {
        if (!self) return;
        setTextColour(self->LabelOptions, app()->colwhite);
        setTextColour(self->LabelPlanned, app()->colblack);
    };

    resize(kWidth, kHeight);
    // adjustSize then fits the window to its layout and Content's size limits.
    adjustSize();
}

void WindowMain::Event_Open() {
    App* a = app();
    placeByRule();
    setTextColour(LabelWeekend, a->colperu);
    setTextColour(LabelSpecial, a->colmint);
    QString version = a->longvers;
    // Stage code 2 adds " (Beta)" and debug mode adds " DEBUG"; both can appear together.
    if (ZORVIX_STAGE_CODE == 2) version += QStringLiteral(" (Beta)");
    if (a->pDebug) version += QStringLiteral(" DEBUG");
    LabelVersion->setText(version);
    setTextColour(LabelVersion, a->colblack);
    LabelCopyright->setText(QString::fromUtf8(ZORVIX_NOTICE));
    a->enableMenuItems();
}

bool WindowMain::Event_KeyDown(const QKeyEvent* e) {
    // Escape, or Control or Meta with a period, closes the window. The period is matched by key
    // code or by typed text, so a layout that puts it on another key still works. Closing goes
    // through closeEvent and may be refused.
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (e->key() == Qt::Key_Escape || (command && (e->key() == Qt::Key_Period || e->text() == QLatin1String("."))))
        close();
    return false;
}

// A closed main window ends the application.
void WindowMain::windowClosed() { app()->quitApp(0); }

void WindowMain::closeEvent(QCloseEvent* e) {
    App* a = app();
    // Once the app's end has started, the window closes without asking. Otherwise an answer of
    // "Abbrechen", or a save that is refused or fails, keeps the window open.
    if (!a->endStarted && !a->settleOwnRow()) {
        e->ignore();
        return;
    }
    AppWindow::closeEvent(e);
}

void WindowMain::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // The default button, as a dialog would press it.
        for (QPushButton* b : {PushQuit, PushSave}) {
            if (b->isDefault() && b->isEnabled()) {
                b->click();
                e->accept();
                return;
            }
        }
    }
    // Any other key goes to Event_KeyDown and then to the base handler.
    Event_KeyDown(e);
    QWidget::keyPressEvent(e);
}

void WindowMain::PushQuit_Action() { app()->quitApp(0); }

void WindowMain::PushPrefs_Action() {
    // As the menu command: the window's data are read before it opens, so that a server that cannot be reached
    // opens no empty window (the user is told); an open window only comes to the front.
    if (app()->existingWindowPrefs())
        app()->windowPrefs();
    else
        app()->PrefsPrep();
    // prefsWin_ may still be null when PrefsPrep opened no window.
    if (app()->prefsWin_) platform::bringToFront(app()->prefsWin_);
}

void WindowMain::PushPlanner_Action() {
    app()->windowOptimizer();
    if (app()->optWin_) platform::bringToFront(app()->optWin_);
}

void WindowMain::PushSave_Action() { app()->App30Save(); }

void WindowMain::PushSwitch_Action() { app()->App60Request(); }

int WindowMain::rowOfMonth(const QString& month) const {
    // An item with no record text gives an empty left(6), so an empty month would match it; this
    // guard returns -1 instead.
    if (month.isEmpty()) return -1;
    for (int row = 0; row < PopupMtYear->count(); ++row)
        if (PopupMtYear->itemData(row, Qt::UserRole).toString().left(6) == month) return row;
    return -1;
}

// True as soon as any item's record starts with a valid year and month. Items without such a
// record do not count.
bool WindowMain::listsMonth() const {
    for (int row = 0; row < PopupMtYear->count(); ++row)
        if (biddingrules::isYearMonth(PopupMtYear->itemData(row, Qt::UserRole).toString().left(6))) return true;
    return false;
}

void WindowMain::nameMonth(const QString& month) {
    // Blocked so that naming a month starts no PopupMtYear_Change and no load. A month the pop-up
    // does not list leaves the current choice as it is.
    const QSignalBlocker quiet(PopupMtYear);
    if (const int row = rowOfMonth(month); row >= 0) PopupMtYear->setCurrentIndex(row);
}

void WindowMain::PopupMtYear_Change() {
    App* a = app();
    // A fill sets the grid itself; a change of index during it loads nothing.
    if (a->fFIll) return;
    const int chosen = PopupMtYear->currentIndex();
    // No item chosen, as in an empty pop-up: nothing to load.
    if (chosen < 0) return;
    if (a->ownRowUnsaved()) {
        // While the question is open the pop-up names the month it is about, the one a save stores; the
        // choice is made again only when the user goes on.
        nameMonth(a->ymt);
        if (!a->settleOwnRow()) return;
        // Blocked again, so that restoring the choice does not re-enter this handler.
        const QSignalBlocker quiet(PopupMtYear);
        PopupMtYear->setCurrentIndex(chosen);
    }
    // The month is remembered for the next start once it is loaded (App22Listbox), not when it is chosen.
    a->App22Listbox();
}

bool WindowMain::ListBidding_CellClick(int row, int col, int, int) {
    const App* a = app();
    // Only the own row's day cells open an editor, and only while bidding is on; the name column,
    // the other rows and the columns past the month's last day stay closed.
    if (a->fBidding && a->userrow > 0 && row == a->userrow && col >= 1 && col <= a->daynbrs)
        ListBidding->openEditor(row, col);
    return false;
}

bool WindowMain::ListBidding_CellKeyDown(int row, int col, const QString& key) {
    App* a = app();
    // keyEffect decides from the key and the fill flag. Next and Previous move the editor to a
    // neighbouring day of the same row. A Code puts its text into the editor and enables PushSave.
    // A Refused key beeps and still puts the text keyEffect returned into the editor.
    const biddingrules::KeyEffect e = biddingrules::keyEffect(key, a->fFIll);
    switch (e.kind) {
        case biddingrules::KeyKind::Ignored:
            break;
        case biddingrules::KeyKind::Next:
            ListBidding->openEditor(row, biddingrules::nextDay(col, static_cast<int>(a->daynbrs)));
            break;
        case biddingrules::KeyKind::Previous:
            ListBidding->openEditor(row, biddingrules::previousDay(col, static_cast<int>(a->daynbrs)));
            break;
        case biddingrules::KeyKind::Code:
            PushSave->setEnabled(true);
            ListBidding->setEditorText(e.text);
            a->enableMenuItems();
            break;
        case biddingrules::KeyKind::Refused:
            seams().beep();
            ListBidding->setEditorText(e.text);
            break;
    }
    // Tells the grid whether the key was consumed.
    return e.handled;
}

void WindowMain::ListBidding_CellGotFocus(int row, int col) { ListBidding->centreCell(row, col); }

void WindowMain::ListBidding_CellTextChange(int, int) {
    App* a = app();
    // A fill marks the row and sets the buttons itself once it is done.
    if (a->fFIll) return;
    markOwnRowEdited();
    // Return stops quitting at once; it turns to saving only while there is a connection, since a
    // save without one stores nothing.
    PushQuit->setDefault(false);
    if (a->fConnect) {
        PushSave->setEnabled(true);
        PushSave->setDefault(true);
        a->enableMenuItems();
    }
}

void WindowMain::ListBidding_CellLostFocus(int row, int col) {
    // The text of the cell is normalised by leavingText each time the editor leaves it.
    ListBidding->setCell(row, col, biddingrules::leavingText(ListBidding->cell(row, col)));
}

// Every header press is reported as handled.
bool WindowMain::ListBidding_HeaderPressed(int) { return true; }

// Creates the window on first use. existingWindowMain only casts what mainWin_ holds and never
// creates it, so its callers check for null.
WindowMain* App::windowMain() { return openWindowOnce<WindowMain>(mainWin_, false); }

WindowMain* App::existingWindowMain() const { return static_cast<WindowMain*>(mainWin_.data()); }
