// The preferences window: its form, the button rule, and the handlers of its pages "Generell",
// "Operators", "Bidding" and the importance sliders. The work is done by App's operations.

#include "prefs/windowprefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "core/app.h"
#include "core/seams.h"
#include "core/windownames.h"
#include "platform/platform.h"
#include "prefs/prefsrules.h"
#include "shell/picturecache.h"
#include "platform/popupstyle.h"

namespace {

// The content area's fixed size in pixels; with the layout's fixed-size constraint the window
// takes this size and cannot be resized.
constexpr int kWidth = 700;
constexpr int kHeight = 450;
// Font sizes in pixels: the platform's standard size, and the size the form calls 12. Our fonts run wider
// than the form's, so both are a pixel smaller than their names.
constexpr int kStandardSize = 12;
// One pixel below 12 because our fonts run wider than the form's, as the comment above says; group
// boxes, labels and the tab panel use it where the form says 12.
constexpr int kSize12 = 11;
// The page containers lie over the tab panel below its tabs; their children use window coordinates
// less this corner.
const QRect kPageArea(21, 45, 659, 345);

// Starts from the application font, so the family and other attributes stay as set for the
// application, and only the pixel size, italic and underline change. Pixel sizes keep the text in
// step with the form's pixel coordinates.
QFont pixelFont(int pixels, bool italic = false, bool underline = false) {
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}


}  // namespace

// ---- RoundRectangle and PictureCanvas ----

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {}

// The colour is stored and a repaint is scheduled; it shows at the next paintEvent.
void RoundRectangle::setFill(const QColor& colour) {
    fill_ = colour;
    update();
}

void RoundRectangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(fill_);
    // A one-pixel pen is centred on the outline, so the rectangle is pulled in by half a pixel on
    // each side to keep the antialiased border inside the widget; the corners have a radius of 8.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

PictureCanvas::PictureCanvas(QWidget* parent, std::function<void(QPainter&)> paint)
    : QWidget(parent), paint_(std::move(paint)) {
    // A canvas never takes the focus, so the Tab order passes over it.
    setFocusPolicy(Qt::NoFocus);
}

void PictureCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a paint function the canvas draws nothing, and its parent shows through.
    if (paint_) paint_(p);
}

// ---- The operator list ----

class OpsDelegate : public QStyledItemDelegate {
public:
    // Parented to the list, so the delegate goes when the list goes; owner_ receives the painting,
    // typing and key callbacks.
    OpsDelegate(OpsList* list, WindowPrefs* owner) : QStyledItemDelegate(list), list_(list), owner_(owner) {}

    // The owner decides the background and the text colour. ListOps_CellTextPaint passes the
    // colour back through the reference. The list's font is underlined, but cell text is drawn
    // without the underline. Text too wide for the cell ends in an ellipsis; width - 5 matches the
    // 3-pixel left and 2-pixel right inset.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        owner_->ListOps_CellBackgroundPaint(*p, option.rect, index.row(), index.column());
        QColor text(0, 0, 0);
        owner_->ListOps_CellTextPaint(*p, option.rect, index.row(), index.column(), text);
        QFont f = option.font;
        f.setUnderline(false);
        p->setFont(f);
        p->setPen(text);
        p->drawText(option.rect.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, option.rect.width() - 5));
        p->restore();
    }

    // The new editor and its cell are recorded in the list (editor_, editRow_, editCol_).
    // eventFilter, editCell and closeEditCell find the editor that is open through these fields.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        // A field cuts what goes beyond its maximum length without a word (32767 characters unless set): the
        // cell takes any length, and "Sichern" refuses what its column cannot hold with a message.
        editor->setMaxLength(std::numeric_limits<int>::max());
        editor->setFrame(false);
        // The editor is painted white with black text, whatever colour the row behind it shows.
        QPalette white = editor->palette();
        white.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        white.setColor(QPalette::Text, QColor(0, 0, 0));
        editor->setPalette(white);
        editor->setAutoFillBackground(true);
        QFont f = list_->font();
        f.setUnderline(false);
        editor->setFont(f);
        list_->editor_ = editor;
        list_->editRow_ = index.row();
        list_->editCol_ = index.column();
        // A persistent index follows the cell when rows move, for instance when the list is
        // sorted. It becomes invalid when the row is removed, and then later typing writes
        // nowhere.
        const QPersistentModelIndex where(index);
        // Every change goes into the cell at once, so the cell always holds what the editor shows.
        connect(editor, &QLineEdit::textChanged, this, [this, editor, where] {
            if (!where.isValid()) return;
            // After the write, the owner's ListOps_CellTextChange enables "Sichern" and gives it
            // the default flag.
            list_->model()->setData(where, editor->text(), Qt::EditRole);
            owner_->ListOps_CellTextChange(where.row(), where.column());
        });
        return editor;
    }

    // Each keystroke is written into the cell at once, so the cell's data can come back here with
    // the text the editor already shows. Returning early then keeps the cursor and the selection
    // where they are.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() == text) return;
        const QSignalBlocker quiet(line);  // opening a cell changes no text
        line->setText(text);
    }

    // Called through commitData in closeEditCell; the cell normally already holds this text
    // because of the textChanged connection.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    // The list's record is cleared only when the editor being destroyed is the one recorded. An
    // editor opened meanwhile for another cell keeps its record.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (list_->editor_ == editor) {
            list_->editor_ = nullptr;
            list_->editRow_ = -1;
            list_->editCol_ = -1;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    // The delegate filters the events of its editors. A key pressed in the recorded editor goes to
    // the owner first, and only then to the editor. So ListOps_CellKeyDown sees the cell text
    // without the key just pressed.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && object == list_->editor_) {
            auto* k = static_cast<QKeyEvent*>(event);
            const int row = list_->editRow_;
            const int col = list_->editCol_;
            // Tab is passed as character 9, which ListOps_CellKeyDown compares with the app's tab
            // string; other keys pass their typed text, which may be empty.
            const QString key = k->key() == Qt::Key_Tab ? QString(QChar(9)) : k->text();
            owner_->ListOps_CellKeyDown(row, col, key);
            // The tab key has moved on to the next cell; it must not move the focus as well.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return true;
            // Return presses the window's default button, as it does anywhere else in the window.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (QPushButton* b = owner_->returnButton()) {
                    b->click();
                    return true;
                }
            }
        }
        // Every other event, and a Return with no enabled default button, takes the delegate's
        // usual handling.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The list whose editor fields this delegate keeps up to date.
    OpsList* list_;
    // The window whose ListOps_ handlers receive painting, typing and keys.
    WindowPrefs* owner_;
};

// Starts with no rows and four columns: ID, name, e-mail address, status.
OpsList::OpsList(WindowPrefs* owner, QWidget* parent) : QTableWidget(0, 4, parent), owner_(owner) {
    setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Status")});
    // The widths add up to 555 of the list's 570 pixels, which leaves room for the vertical scroll
    // bar that is always shown.
    const int widths[] = {30, 210, 210, 105};
    for (int c = 0; c < 4; ++c) setColumnWidth(c, widths[c]);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells never open by themselves; they open only through openCell, which the owner's click and
    // key handlers call.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);  // the Tab key leaves the list for the next control
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setItemDelegate(new OpsDelegate(this, owner));
    // The viewport fills its own background, so the area below the last row is painted.
    viewport()->setAutoFillBackground(true);
    // A header click goes to the owner first; when the owner returns false, the list sorts itself.
    // Clicking the column already sorted ascending sorts it descending; any other click sorts
    // ascending. For example, the first click on "Name" gives A to Z, and a second click gives Z
    // to A.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (owner_->ListOps_SortColumn(column)) return;
        const Qt::SortOrder order = horizontalHeader()->sortIndicatorSection() == column &&
                                            horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column, order);
        sortItems(column, order);
    });
}

// A cell without an item reads as an empty string.
QString OpsList::cell(int row, int col) const {
    const QTableWidgetItem* i = item(row, col);
    return i ? i->text() : QString();
}

// Items made here can be selected but not edited. openCell adds the editable flag to the cell it
// opens.
void OpsList::setCell(int row, int col, const QString& text) {
    QTableWidgetItem* i = item(row, col);
    if (!i) {
        i = new QTableWidgetItem;
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, col, i);
    }
    i->setText(text);
}

// The ID as loaded, kept in IdRole of column 0 when the row was added as filled. A row added
// unfilled, such as a new one, gives an empty string, whatever its ID cell shows.
QString OpsList::storedId(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->data(IdRole).toString() : QString();
}

// The loaded text of columns 1 to 3, kept in FilledRole. Column 0 keeps its loaded text in IdRole,
// so filledText(row, 0) is always empty.
QString OpsList::filledText(int row, int col) const {
    const QTableWidgetItem* i = item(row, col);
    return i ? i->data(FilledRole).toString() : QString();
}

// Appends the row at the end and returns its index. When filled, the loaded texts are also kept in
// the item roles; setCell changes only the shown text, so the loaded texts stay as they were.
int OpsList::addRow(const QString& id, const QString& name, const QString& email, const QString& status, bool filled) {
    const int row = rowCount();
    insertRow(row);
    const QString texts[] = {id, name, email, status};
    for (int c = 0; c < 4; ++c) {
        setCell(row, c, texts[c]);
        if (filled) item(row, c)->setData(c == 0 ? IdRole : FilledRole, texts[c]);
    }
    return row;
}

// Rows or columns out of range are ignored. When the same cell's editor is already open, nothing
// happens, so its text and cursor stay. Any other open editor is committed and closed first, so
// only one cell is open at a time.
void OpsList::openCell(int row, int col) {
    if (row < 0 || row >= rowCount() || col < 0 || col > 3) return;
    if (editor_ && editRow_ == row && editCol_ == col) return;
    closeEditCell();
    QTableWidgetItem* i = item(row, col);
    if (!i) {
        setCell(row, col, QString());
        i = item(row, col);
    }
    i->setFlags(i->flags() | Qt::ItemIsEditable);
    selectRow(row);
    // NoUpdate moves the current cell without touching the row selection that selectRow has just
    // made.
    setCurrentCell(row, col, QItemSelectionModel::NoUpdate);
    editItem(i);
}

// The recorded editor, but only while it is shown in the list; otherwise null.
QLineEdit* OpsList::editCell() const { return editor_ && editor_->isVisibleTo(this) ? editor_.data() : nullptr; }

// The single selected row; -1 when nothing is selected or there is no selection model.
int OpsList::selectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// Rows out of range are ignored. The whole row is selected in place of any earlier selection.
void OpsList::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The editor's text is written into its cell before the editor closes; NoHint opens no other cell
// afterwards.
void OpsList::closeEditCell() {
    if (!editor_) return;
    QLineEdit* e = editor_;
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

// A click on a cell never reaches the table's own handling, so the table neither selects nor edits
// by itself; ListOps_CellClick does both. A click outside the cells takes the table's usual
// handling.
void OpsList::mousePressEvent(QMouseEvent* e) {
    if (app()->fOpsPopup) return;  // the status menu is open: the click changes nothing
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid()) {
        QTableWidget::mousePressEvent(e);
        return;
    }
    owner_->ListOps_CellClick(index.row(), index.column());
}

// A double click on a cell starts editing through the owner; the table's own double-click handling
// never runs.
void OpsList::mouseDoubleClickEvent(QMouseEvent* e) {
    if (app()->fOpsPopup) return;
    if (indexAt(e->position().toPoint()).isValid()) owner_->ListOps_DoubleClick();
}

void OpsList::enterEvent(QEnterEvent* e) {
    QTableWidget::enterEvent(e);
    owner_->ListOps_MouseEnter();
}

void OpsList::leaveEvent(QEvent* e) {
    QTableWidget::leaveEvent(e);
    owner_->ListOps_MouseExit();
}

// ---- The window ----

WindowPrefs::WindowPrefs()
    : AppWindow({&AppState::wPrefs, &AppState::wpt, &AppState::wpl, &AppState::wph, &AppState::wpw},
                &app()->prefsWin_) {
    // The window is grey with black text; the menu bar is added later, so the constructor builds
    // only the content.
    setWindowTitle(windownames::prefsTitle());
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(121, 121, 121));
    setPalette(bg);
    platform::setTextColour(this, QColor(0, 0, 0));
    setAutoFillBackground(true);

    // The shared menu bar goes into the layout's menu-bar slot when the window is first shown.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // With this constraint the window takes the layout's size and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
    Content = new QWidget(this);
    Content->setFixedSize(kWidth, kHeight);
    top->addWidget(Content);

    // The controls must exist before the focus order and the connections can use them, so the
    // order of these three calls matters.
    createControls();
    orderFocus();
    bindHandlers();
}

namespace {

// Places a control given in window coordinates inside its parent.
void place(QWidget* control, QWidget* content, int left, int top, int width, int height) {
    // The control's parent must already have its place, because its origin is read here. For
    // example, GroupPrefs stands at window (45, 160), which is content (45, 160). "zurücksetzen"
    // at window (320, 194) therefore lands at (275, 34) inside the group.
    const QPoint origin = control->parentWidget()->mapTo(content, QPoint(0, 0));
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

}  // namespace

void WindowPrefs::createControls() {
    QWidget* c = Content;
    // One style serves all pop-ups. The window is its parent and owns it, because setStyle does
    // not take ownership.
    auto* popupStyle = new platform::SeparatorLineStyle;
    popupStyle->setParent(this);

    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    // autoDefault is off, so the focus makes no button the default; Return goes through
    // returnButton. Buttons take the focus by Tab only, so a click leaves the focus where it was.
    auto pushButton = [&](QWidget* parent, const char* name, const QString& text, QRect r, bool enabled, int size) {
        auto* b = new QPushButton(text, parent);
        named(b, name);
        place(b, c, r.x(), r.y(), r.width(), r.height());
        b->setEnabled(enabled);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        b->setFont(pixelFont(size));
        return b;
    };
    auto label = [&](QWidget* parent, const char* name, const QString& text, QRect r, int size = kStandardSize) {
        auto* l = new QLabel(text, parent);
        named(l, name);
        place(l, c, r.x(), r.y(), r.width(), r.height());
        l->setFont(pixelFont(size));
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        platform::setTextColour(l, QColor(0, 0, 0));
        return l;
    };
    auto group = [&](QWidget* parent, const char* name, const QString& title, QRect r, int size = kStandardSize) {
        auto* g = new QGroupBox(title, parent);
        named(g, name);
        place(g, c, r.x(), r.y(), r.width(), r.height());
        g->setFont(pixelFont(size));
        return g;
    };
    auto radio = [&](QWidget* parent, const char* name, const QString& text, QRect r, bool on) {
        auto* b = new QRadioButton(text, parent);
        named(b, name);
        place(b, c, r.x(), r.y(), r.width(), r.height());
        b->setFont(pixelFont(kStandardSize));
        b->setChecked(on);
        return b;
    };
    auto check = [&](QWidget* parent, const char* name, const QString& text, QRect r, bool on,
                     int size = kStandardSize) {
        auto* b = new QCheckBox(text, parent);
        named(b, name);
        place(b, c, r.x(), r.y(), r.width(), r.height());
        b->setFont(pixelFont(size));
        b->setChecked(on);
        return b;
    };
    // The first row is the pop-up's title, such as "Jahr & Monat", and starts as the chosen row.
    auto popup = [&](QWidget* parent, const char* name, const QString& first, QRect r, bool enabled) {
        auto* p = new QComboBox(parent);
        named(p, name);
        place(p, c, r.x(), r.y(), r.width(), r.height());
        p->setFont(pixelFont(kStandardSize));
        p->setIconSize(QSize(8, 8));
        p->setStyle(popupStyle);
        p->addItem(first);
        p->setCurrentIndex(0);
        p->setEnabled(enabled);
        return p;
    };
    // Each weight runs from 10 to 100 and starts at 55. Tracking is off, so a drag reports one
    // valueChanged, when the handle is released; a change by code reports at once.
    auto slider = [&](QWidget* parent, const char* name, QRect r) {
        auto* s = new QSlider(Qt::Horizontal, parent);
        named(s, name);
        place(s, c, r.x(), r.y(), r.width(), r.height());
        s->setRange(10, 100);
        s->setSingleStep(1);
        s->setPageStep(20);
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(10);
        s->setTracking(false);
        s->setValue(55);
        return s;
    };

    // Outside the panel.
    PushSave = pushButton(c, "PushSave", QStringLiteral("Abspeichern"), {20, 410, 100, 20}, false, kSize12);
    PushClose = pushButton(c, "PushClose", QStringLiteral("Schliessen"), {580, 410, 100, 20}, true, kSize12);
    // "Schliessen" starts as the button that Return presses.
    setDefaultFlag(PushClose, true);
    // The tab pages stay empty. The controls lie on separate area widgets over the panel, and the
    // tab change shows only the area whose index equals the current tab.
    PanelPrefs = new QTabWidget(c);
    named(PanelPrefs, "PanelPrefs");
    PanelPrefs->setGeometry(21, 10, 659, 380);
    PanelPrefs->setFont(pixelFont(kSize12));
    PanelPrefs->setFocusPolicy(Qt::NoFocus);
    PanelPrefs->tabBar()->setFocusPolicy(Qt::NoFocus);
    // pages_ is filled in tab order, so pages_[i] belongs to tab i.
    for (const char* title : {"Generell", "Operators", "Bidding", "Änderungen", "Optimierung"}) {
        PanelPrefs->addTab(new QWidget, QString::fromUtf8(title));
        auto* area = new QWidget(c);
        area->setObjectName(QStringLiteral("Page") + QString::number(pages_.size()));
        area->setGeometry(kPageArea);
        // Only the first area, "Generell", starts shown, matching the current tab 0.
        area->setVisible(pages_.isEmpty());
        pages_.append(area);
    }
    PanelPrefs->setCurrentIndex(0);

    // Page 0 "Generell".
    QWidget* p0 = pages_[0];
    GroupPrefs = group(p0, "GroupPrefs", QStringLiteral("Programm Einstellungen"), {45, 160, 400, 75}, kSize12);
    LabelReset = label(GroupPrefs, "LabelReset", QString::fromUtf8("Alle Präferenzen auf den Anfangszustand"),
                       {65, 194, 245, 20}, kSize12);
    PushReset =
        pushButton(GroupPrefs, "PushReset", QString::fromUtf8("zurücksetzen"), {320, 194, 105, 20}, true, kSize12);
    GroupInternet = group(p0, "GroupInternet", QStringLiteral("Internet Verbindung"), {45, 60, 400, 75}, kSize12);
    CheckUpgrade =
        check(GroupInternet, "CheckUpgrade", QString::fromUtf8(" Jeweils prüfen, ob eine neue Version verfügbar ist."),
              {63, 93, 360, 20}, true, kSize12);
    // The box takes no focus, so the Tab order on this page reaches only "zurücksetzen".
    CheckUpgrade->setFocusPolicy(Qt::NoFocus);

    // Page 1 "Operators" follows the page "Bidding" in the creation order; the projector comes first.

    // Page 2 "Bidding".
    QWidget* p2 = pages_[2];
    Grouoperator = group(p2, "Grouoperator", QString::fromUtf8("Eigene Wünsche"), {45, 60, 610, 310});
    LabelBidName = label(Grouoperator, "LabelBidName",
                         QString::fromUtf8("£, gib hier deine Einsatz-Vorlieben an, so wie dein Einsatz geplant "
                                           "werden sollte..."),
                         {65, 90, 577, 20});
    // The greeting is shown in italics.
    LabelBidName->setFont(pixelFont(kStandardSize, true));
    LabelBidName->setProperty("form", LabelBidName->text());  // the greeting's form, "£" standing for the name
    LabelA = label(Grouoperator, "LabelA", QString::fromUtf8("Anzahl Einsätze:"), {65, 132, 110, 20});
    LabelAbstand = label(Grouoperator, "LabelAbstand", QStringLiteral("Einsatzabstand:"), {65, 222, 115, 20});
    LabelAbends = label(Grouoperator, "LabelAbends", QStringLiteral("Abends:"), {66, 267, 119, 20});
    LabelSprachen = label(Grouoperator, "LabelSprachen", QStringLiteral("Sprachen:"), {66, 312, 115, 20});
    // Each row of radio buttons gets its own untitled box. Radio buttons exclude each other only
    // among siblings, so each row keeps one choice of its own.
    GroupA = group(Grouoperator, "GroupA", QString(), {187, 122, 450, 40});
    RadioAmt5 = radio(GroupA, "RadioAmt5", QStringLiteral("egal"), {506, 131, 70, 22}, false);
    RadioAmt4 = radio(GroupA, "RadioAmt4", QStringLiteral(">6x"), {426, 131, 58, 22}, false);
    RadioAmt3 = radio(GroupA, "RadioAmt3", QStringLiteral("5-6x"), {356, 131, 58, 22}, true);
    RadioAmt2 = radio(GroupA, "RadioAmt2", QStringLiteral("3-4x"), {281, 131, 58, 22}, false);
    RadioAmt1 = radio(GroupA, "RadioAmt1", QStringLiteral("1-2x"), {206, 131, 58, 22}, false);
    GroupB = group(Grouoperator, "GroupB", QString(), {187, 167, 450, 40});
    RadioWkd5 = radio(GroupB, "RadioWkd5", QStringLiteral("egal"), {506, 176, 66, 22}, true);
    RadioWkd2 = radio(GroupB, "RadioWkd2", QStringLiteral("nein"), {281, 176, 64, 22}, false);
    RadioWkd1 = radio(GroupB, "RadioWkd1", QStringLiteral("gerne"), {206, 176, 65, 22}, false);
    GroupC = group(Grouoperator, "GroupC", QString(), {187, 212, 450, 40});
    RadioInt5 = radio(GroupC, "RadioInt5", QStringLiteral("egal"), {506, 220, 62, 23}, true);
    RadioInt2 = radio(GroupC, "RadioInt2", QStringLiteral("max. 2 Tage nacheinander"), {316, 221, 186, 23}, false);
    RadioInt1 = radio(GroupC, "RadioInt1", QStringLiteral("nur einzelne"), {206, 221, 102, 23}, false);
    GroupD = group(Grouoperator, "GroupD", QString(), {187, 257, 450, 40});
    RadioEve5 = radio(GroupD, "RadioEve5", QStringLiteral("egal"), {506, 266, 60, 22}, false);
    RadioEve2 = radio(GroupD, "RadioEve2", QStringLiteral("lieber nicht"), {356, 266, 129, 22}, true);
    RadioEve1 = radio(GroupD, "RadioEve1", QString::fromUtf8("ist gewünscht"), {206, 266, 131, 22}, false);
    GroupE = group(Grouoperator, "GroupE", QString(), {188, 302, 450, 40});
    CheckLang3 = check(GroupE, "CheckLang3", QStringLiteral("Italienisch"), {406, 312, 95, 20}, false);
    CheckLang2 = check(GroupE, "CheckLang2", QStringLiteral("Englisch"), {306, 312, 95, 20}, false);
    CheckLang1 = check(GroupE, "CheckLang1", QStringLiteral("Deutsch"), {206, 312, 95, 20}, true);
    CheckLang4 = check(Grouoperator, "CheckLang4", QString::fromUtf8("Französisch"), {506, 312, 95, 20}, false);
    LabelW = label(Grouoperator, "LabelW", QStringLiteral("Am Wochenende:"), {65, 177, 115, 20});

    // Page 0: the projector picture and the easter egg on it.
    CanvasZorvi = new PictureCanvas(p0, [this](QPainter& g) {
        if (PanelPrefs->currentIndex() != 0) return;
        const QPixmap picture = shellpictures::projector();
        if (!picture.isNull()) g.drawPixmap(CanvasZorvi->rect(), picture, picture.rect());
    });
    named(CanvasZorvi, "CanvasZorvi");
    place(CanvasZorvi, c, 475, 77, 180, 258);
    // Given in window coordinates like everything else: (606, 90) lies at (131, 13) inside the
    // canvas at (475, 77).
    LabelEasterEgg = label(CanvasZorvi, "LabelEasterEgg", QStringLiteral("*"), {606, 90, 13, 13}, kSize12);
    LabelEasterEgg->setAlignment(Qt::AlignCenter);
    // QChar(10) breaks the tooltip into two lines.
    LabelEasterEgg->setToolTip(QString::fromUtf8("Zorvi-Operator... Du hast das Osterei gefunden!") + QChar(10) +
                               QStringLiteral("Clear skies - die Zorvix-Werkstatt"));

    // Page 1 "Operators".
    QWidget* p1 = pages_[1];
    GroupBox3 = group(p1, "GroupBox3", QStringLiteral("Die Astronomie- und Zorvi-Masters..."), {45, 60, 610, 310});
    // The list reports to this window and sits inside GroupBox3.
    ListOps = new OpsList(this, GroupBox3);
    ListOps->setObjectName(windownames::opsList());
    place(ListOps, c, 65, 96, 570, 215);
    // The list's font is underlined; the delegate draws cells and editors without it, and the
    // header gets its own plain font.
    ListOps->setFont(pixelFont(kSize12, false, true));
    ListOps->horizontalHeader()->setFont(pixelFont(kSize12));
    // Rows as high as the font needs.
    ListOps->verticalHeader()->setMinimumSectionSize(1);
    ListOps->verticalHeader()->setDefaultSectionSize(ListOps->fontMetrics().height() + 6);
    // The list buttons start disabled; ListOps_CellClick and the editing handlers enable them.
    PushNew = pushButton(GroupBox3, "PushNew", QStringLiteral("Neu"), {65, 330, 80, 20}, false, kStandardSize);
    PushEdit = pushButton(GroupBox3, "PushEdit", QStringLiteral("Editieren"), {172, 330, 80, 20}, false, kStandardSize);
    PushDelete =
        pushButton(GroupBox3, "PushDelete", QString::fromUtf8("Löschen"), {285, 330, 80, 20}, false, kStandardSize);
    PushUpdate =
        pushButton(GroupBox3, "PushUpdate", QStringLiteral("Sichern"), {445, 330, 80, 20}, false, kStandardSize);
    PushAbort = pushButton(GroupBox3, "PushAbort", QStringLiteral("Abbruch"), {555, 330, 80, 20}, false, kStandardSize);

    // Page 3 "Änderungen".
    QWidget* p3 = pages_[3];
    GroupUser = group(p3, "GroupUser", QStringLiteral("Planungs-Anpassungen"), {45, 60, 610, 310});
    GroupBox2 = group(GroupUser, "GroupBox2", QString::fromUtf8("Zusätzliche (Abend-)Einsätze"), {65, 90, 445, 125});
    PopupXMtYear = popup(GroupBox2, "PopupXMtYear", QStringLiteral("Jahr & Monat"), {85, 125, 180, 20}, true);
    PopupXDay = popup(GroupBox2, "PopupXDay", QStringLiteral("Tag"), {285, 125, 90, 20}, false);
    PopupXLang = popup(GroupBox2, "PopupXLang", QStringLiteral("Sprache"), {395, 125, 95, 20}, false);
    RoundRectangleX = new RoundRectangle(GroupBox2);
    named(RoundRectangleX, "RoundRectangleX");
    place(RoundRectangleX, c, 85, 163, 405, 32);
    // Starts as "-", the shown form of an empty list.
    LabelXList = label(RoundRectangleX, "LabelXList", QStringLiteral("-"), {100, 169, 369, 20});
    LabelXList->setWordWrap(true);
    LabelXList->setEnabled(false);
    PushXAdd =
        pushButton(GroupUser, "PushXAdd", QString::fromUtf8("Hinzufügen"), {535, 195, 100, 20}, false, kStandardSize);
    PushXRemove =
        pushButton(GroupUser, "PushXRemove", QStringLiteral("Entfernen"), {535, 243, 100, 20}, false, kStandardSize);
    GroupBox6 = group(GroupUser, "GroupBox6", QString::fromUtf8("Ausbildungs-Einsätze"), {65, 227, 445, 125});
    PopupYMtYear = popup(GroupBox6, "PopupYMtYear", QStringLiteral("Jahr & Monat"), {85, 262, 180, 20}, false);
    PopupYDay = popup(GroupBox6, "PopupYDay", QStringLiteral("Tag"), {285, 262, 90, 20}, false);
    PopupYUserid = popup(GroupBox6, "PopupYUserid", QStringLiteral("User-ID"), {395, 262, 95, 20}, false);
    RoundRectangleY = new RoundRectangle(GroupBox6);
    named(RoundRectangleY, "RoundRectangleY");
    place(RoundRectangleY, c, 85, 300, 405, 32);
    LabelYList = label(RoundRectangleY, "LabelYList", QStringLiteral("-"), {100, 306, 369, 20});
    LabelYList->setWordWrap(true);
    LabelYList->setEnabled(false);

    // Page 4 "Optimierung".
    QWidget* p4 = pages_[4];
    GroupBox4 = group(p4, "GroupBox4", QStringLiteral("Plan korrigieren"), {45, 250, 615, 105});
    Label1 = label(GroupBox4, "Label1", QString::fromUtf8("Zuteilung rückgängig machen, erneut zu bidden:"),
                   {65, 283, 302, 20});
    PushOkay = pushButton(GroupBox4, "PushOkay", QStringLiteral("Okay"), {540, 298, 100, 20}, false, kStandardSize);
    // "Okay" also holds a default flag. returnButton presses it only while it is enabled and its
    // page is shown, and "Schliessen" otherwise.
    setDefaultFlag(PushOkay, true);
    PopupPeriodUnfix = popup(GroupBox4, "PopupPeriodUnfix", QStringLiteral("Jahr & Monat"), {366, 285, 150, 20}, true);
    Label2 =
        label(GroupBox4, "Label2", QStringLiteral("Monat fixieren, kein Bidding mehr erlaubt:"), {65, 315, 302, 20});
    PopupPeriodFix = popup(GroupBox4, "PopupPeriodFix", QStringLiteral("Jahr & Monat"), {366, 317, 150, 20}, true);
    GroupBox5 = group(p4, "GroupBox5", QStringLiteral("Wichtigkeiten"), {45, 60, 615, 165});
    LabelA1 = label(GroupBox5, "LabelA1", QString::fromUtf8("Anzahl Einsätze:"), {65, 90, 110, 20});
    LabelW1 = label(GroupBox5, "LabelW1", QStringLiteral("Am Wochenende:"), {65, 115, 115, 20});
    LabelAbstand1 = label(GroupBox5, "LabelAbstand1", QStringLiteral("Einsatzabstand:"), {65, 140, 115, 20});
    LabelAbends1 = label(GroupBox5, "LabelAbends1", QStringLiteral("Abends:"), {65, 165, 119, 20});
    LabelSprachen1 = label(GroupBox5, "LabelSprachen1", QStringLiteral("Sprachen:"), {65, 190, 115, 20});
    SliderN = slider(GroupBox5, "SliderN", {237, 96, 200, 20});
    SliderW = slider(GroupBox5, "SliderW", {237, 120, 200, 20});
    SliderE = slider(GroupBox5, "SliderE", {237, 145, 200, 20});
    SliderA = slider(GroupBox5, "SliderA", {237, 170, 200, 20});
    SliderL = slider(GroupBox5, "SliderL", {237, 195, 200, 20});
    // The picture beside the weight sliders is drawn by CanvasSliders_Paint.
    CanvasSliders = new PictureCanvas(GroupBox5, [this](QPainter& g) { CanvasSliders_Paint(g); });
    named(CanvasSliders, "CanvasSliders");
    place(CanvasSliders, c, 504, 100, 130, 110);

    // The trace line under the window's buttons uses a 10-pixel font and is empty at first.
    LabelTrace = label(c, "LabelTrace", QString(), {21, 430, 660, 20}, 10);
    LabelTrace->setAlignment(Qt::AlignCenter);
    platform::setTextColour(LabelTrace, QColor(0xFF, 0x26, 0x00));
}

// The Tab key's order: on each page its controls as the form orders the controls of each container, a group
// box's controls where the group box stands; after the page "Abspeichern" and "Schliessen". The controls of
// the pages not shown, and the disabled ones, are passed by; a row of radio buttons is one stop, at the button
// that is on, and the arrow keys go along it.
void WindowPrefs::orderFocus() {
    // clang-format off
    platform::setFocusOrder({
        // Page 0 "Generell": the version box is no tab stop.
        PushReset,
        // Page 1 "Operators".
        ListOps, PushNew, PushEdit, PushDelete, PushUpdate, PushAbort,
        // Page 2 "Bidding": each row of wishes from left to right, the languages as they stand.
        RadioAmt1, RadioAmt2, RadioAmt3, RadioAmt4, RadioAmt5,
        RadioWkd1, RadioWkd2, RadioWkd5,
        RadioInt1, RadioInt2, RadioInt5,
        RadioEve1, RadioEve2, RadioEve5,
        CheckLang1, CheckLang2, CheckLang3, CheckLang4,
        // Page 3 "Änderungen".
        PopupXMtYear, PopupXDay, PopupXLang, PushXAdd, PushXRemove, PopupYMtYear, PopupYDay, PopupYUserid,
        // Page 4 "Optimierung": the weights first, then the group "Plan korrigieren".
        SliderN, SliderW, SliderE, SliderA, SliderL, PopupPeriodUnfix, PushOkay, PopupPeriodFix,
        // The window's buttons.
        PushSave, PushClose,
    });
    // clang-format on
    platform::radioRowTabStop({RadioAmt1, RadioAmt2, RadioAmt3, RadioAmt4, RadioAmt5});
    // Each row of wishes becomes one Tab stop at its chosen button; the arrow keys move along the
    // row.
    platform::radioRowTabStop({RadioWkd1, RadioWkd2, RadioWkd5});
    platform::radioRowTabStop({RadioInt1, RadioInt2, RadioInt5});
    platform::radioRowTabStop({RadioEve1, RadioEve2, RadioEve5});
}

void WindowPrefs::bindHandlers() {
    // Connects a button's click to a handler that takes no arguments.
    auto action = [this](QPushButton* b, void (WindowPrefs::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    action(PushSave, &WindowPrefs::PushSave_Action);
    action(PushClose, &WindowPrefs::PushClose_Action);
    action(PushReset, &WindowPrefs::PushReset_Action);
    action(PushNew, &WindowPrefs::PushNew_Action);
    action(PushEdit, &WindowPrefs::PushEdit_Action);
    action(PushDelete, &WindowPrefs::PushDelete_Action);
    action(PushUpdate, &WindowPrefs::PushUpdate_Action);
    action(PushAbort, &WindowPrefs::PushAbort_Action);
    action(PushXAdd, &WindowPrefs::PushXAdd_Action);
    action(PushXRemove, &WindowPrefs::PushXRemove_Action);
    action(PushOkay, &WindowPrefs::PushOkay_Action);

    // The focus is checked before the pages change visibility. Hiding the page that holds it moves
    // the focus away, so afterwards the check would find nothing.
    connect(PanelPrefs, &QTabWidget::currentChanged, this, [this](int index) {
        // A focus on the page left goes to the first control of the page shown, as the window's first focus.
        QWidget* focused = focusWidget();
        const auto holds = [focused](const QWidget* page) { return focused && page->isAncestorOf(focused); };
        const bool onAPage = std::any_of(pages_.cbegin(), pages_.cend(), holds);
        // Only the area of the new tab stays shown.
        for (int i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(i == index);
        PanelPrefs_Change();
        if (onAPage) platform::focusFirstControl(this);
    });
    // The update box has a handler of its own and is not counted as a change of the form.
    connect(CheckUpgrade, &QCheckBox::toggled, this, [this] { CheckUpgrade_Action(); });

    // A radio button reports when it becomes selected; a box and a slider on every change.
    for (QRadioButton* r : {RadioAmt1, RadioAmt2, RadioAmt3, RadioAmt4, RadioAmt5, RadioWkd1, RadioWkd2, RadioWkd5,
                            RadioInt1, RadioInt2, RadioInt5, RadioEve1, RadioEve2, RadioEve5})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) changeMark();
        });
    // German has a handler of its own; the other languages only mark the form.
    connect(CheckLang1, &QCheckBox::toggled, this, [this] { CheckLang1_Action(); });
    for (QCheckBox* b : {CheckLang2, CheckLang3, CheckLang4})
        connect(b, &QCheckBox::toggled, this, [this] { changeMark(); });
    // The weekend slider is left out here; it gets its own handler below.
    for (QSlider* s : {SliderN, SliderE, SliderA, SliderL})
        connect(s, &QSlider::valueChanged, this, [this] { changeMark(); });
    connect(SliderW, &QSlider::valueChanged, this, [this] { SliderW_ValueChanged(); });

    // Pop-ups: a change of the chosen row; emptying a pop-up runs nothing.
    auto change = [this](QComboBox* p, void (WindowPrefs::*handler)()) {
        connect(p, &QComboBox::currentIndexChanged, this, [this, handler](int row) {
            if (row >= 0) (this->*handler)();
        });
    };
    // "Jahr & Monat" loads the chosen month's list also when the user chooses the row already chosen. The
    // pop-up reports a new row as a change and then, within the same event, as an activation; the row
    // already chosen only as an activation. The load of a change stands for the activation that follows it.
    connect(PopupXMtYear, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row < 0) return;
        xMonthJustChanged_ = true;
        // The flag is cleared once control returns to the event loop. A change that no activation
        // follows, such as one made by code, then cannot swallow a later activation.
        QTimer::singleShot(0, this, [this] { xMonthJustChanged_ = false; });
        PopupXMtYear_Change();
    });
    connect(PopupXMtYear, &QComboBox::activated, this, [this](int row) {
        // std::exchange reads the flag and clears it in one step, so only the first activation
        // after a change is skipped.
        if (std::exchange(xMonthJustChanged_, false) || row < 0) return;
        PopupXMtYear_Change();
    });
    change(PopupXDay, &WindowPrefs::PopupXDay_Change);
    change(PopupYMtYear, &WindowPrefs::PopupYMtYear_Change);
    change(PopupYDay, &WindowPrefs::PopupYDay_Change);
    change(PopupPeriodUnfix, &WindowPrefs::PopupPeriodUnfix_Change);
    change(PopupPeriodFix, &WindowPrefs::PopupPeriodFix_Change);
}

// The separator row gets "-" as its text, which is how prefsrules::resetRow recognises a
// separator.
void WindowPrefs::addSeparator(QComboBox* popup) {
    popup->insertSeparator(popup->count());
    popup->setItemText(popup->count() - 1, QStringLiteral("-"));
}

// ---- Default flags and the button rule ----

void WindowPrefs::setDefaultFlag(QPushButton* button, bool on) {
    // The button is removed first, so it stands in the list at most once. Entries whose button is
    // gone are removed too. Giving the flag appends the button, so the list runs from the oldest
    // holder to the newest.
    if (!button) return;
    defaultHolders_.removeAll(QPointer<QPushButton>(button));
    defaultHolders_.removeAll(QPointer<QPushButton>());
    if (on) defaultHolders_.append(button);
    // setDefault gives the button the look of a default button; Return itself is handled through
    // returnButton.
    button->setDefault(on);
}

bool WindowPrefs::hasDefaultFlag(const QPushButton* button) const {
    for (const QPointer<QPushButton>& b : defaultHolders_)
        if (b.data() == button) return true;
    return false;
}

// The holder that got its flag last wins, among those enabled and shown. Example: "Schliessen" and
// then "Okay" get the flag at creation. On page 4 with "Okay" enabled, Return presses "Okay"; on
// any other page "Okay" is hidden, so Return presses "Schliessen". With no such holder, the result
// is null.
QPushButton* WindowPrefs::returnButton() const {
    for (qsizetype i = defaultHolders_.size() - 1; i >= 0; --i) {
        QPushButton* b = defaultHolders_[i];
        if (b && b->isEnabled() && b->isVisibleTo(this)) return b;
    }
    return nullptr;
}

// The form has unstored changes: "Abspeichern" becomes enabled and is the button that Return
// presses.
void WindowPrefs::changedState() {
    setDefaultFlag(PushClose, false);
    PushSave->setEnabled(true);
    setDefaultFlag(PushSave, true);
}

// After a store, or with nothing to store: "Abspeichern" is off and Return goes to "Schliessen"
// again.
void WindowPrefs::unchangedState() {
    setDefaultFlag(PushSave, false);
    PushSave->setEnabled(false);
    setDefaultFlag(PushClose, true);
}

// Moves the default flag to "Abspeichern" without enabling it; Return presses it only when
// something else enables it.
void WindowPrefs::defaultMove() {
    setDefaultFlag(PushClose, false);
    setDefaultFlag(PushSave, true);
}

// ---- The window's own events ----

void WindowPrefs::Event_Open() {
    App* a = app();
    // The place by the window's own rule; the shared rule then moves it there and records it.
    layout()->activate();
    const QRect screen = platform::mainScreenGeometry();
    // Example: with no remembered top (0), a 1920 by 1080 screen and a 700 by 470 window, the
    // place is left 610 and top 305. A remembered top of 20 rises to 45.
    const QPoint at = prefsrules::openingPlace(a->wpt, a->wpl, screen.width(), screen.height(), width(), height());
    a->wpt = at.y();
    a->wpl = at.x();
    // The new place is written back first, so the shared rule moves the window there and records
    // it; the App then prepares the form.
    placeByRule();
    app()->PrefsPrep();
}

// Clears the App's flag that the preferences window is open.
void WindowPrefs::Event_Close() { app()->wPrefs = false; }

// Closes on a close key and always returns false.
bool WindowPrefs::Event_KeyDown(const QKeyEvent* e) {
    if (isCloseKey(e)) close();
    return false;
}

void WindowPrefs::windowClosed() { Event_Close(); }

void WindowPrefs::keyPressEvent(QKeyEvent* e) {
    // Return and Enter without Control press the button that returnButton chooses. They are
    // accepted even with no such button, so they never reach the base handler. Control+Return
    // passes on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
        if (QPushButton* b = returnButton()) {
            b->click();
            e->accept();
            return;
        }
        e->accept();
        return;
    }
    if (isCloseKey(e)) {
        Event_KeyDown(e);
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- Page "Generell" and the window buttons ----

void WindowPrefs::PushSave_Action() {
    App* a = app();
    // The grid is loaded again after the store: input of the own row not stored is asked about before anything
    // is stored; to stay keeps this window as it is, too.
    if (!a->mayRebuildGrid()) return;
    // A failed store ends here, and "Abspeichern" stays enabled.
    if (!a->PrefsSave()) return;
    a->PrefsWrite();
    if (a->mainWin_) a->App22Listbox();  // the grid is rebuilt where there is one; none is made for it
    // The form returns to its unchanged state only while the App still lists this window as its
    // preferences window.
    if (a->prefsWin_ == this) unchangedState();
}

void WindowPrefs::PushClose_Action() { close(); }

void WindowPrefs::PanelPrefs_Change() {
    App* a = app();
    // Without a connection, "Abspeichern" and the month pop-ups are disabled, and the page is not
    // recorded in pPanel.
    if (!a->fConnect) {
        PushSave->setEnabled(false);
        PopupXMtYear->setEnabled(false);
        PopupPeriodFix->setEnabled(false);
        PopupPeriodUnfix->setEnabled(false);
        return;
    }
    const int page = PanelPrefs->currentIndex();
    // Page 3 "Änderungen" has no store of its own: "Abspeichern" is off and Return goes to
    // "Schliessen". On other pages, "Schliessen" keeps or gets the default flag only while
    // "Abspeichern" lacks it.
    if (page == 3) {
        PushSave->setEnabled(false);
        setDefaultFlag(PushClose, true);
    } else {
        PushSave->setEnabled(true);
        setDefaultFlag(PushClose, !hasDefaultFlag(PushSave));
    }
    // The current page is remembered in pPanel.
    a->pPanel = page;
}

void WindowPrefs::PushReset_Action() {
    // The default flag moves to "Abspeichern" before the App resets the form.
    defaultMove();
    seams().beep();
    app()->PrefsReset();
}

void WindowPrefs::CheckUpgrade_Action() {
    App* a = app();
    // fUpgrade is true while the box differs from the stored pUpgrade. Example: with pUpgrade
    // true, unticking gives true, and ticking again gives false.
    a->fUpgrade = CheckUpgrade->isChecked() != a->pUpgrade;
}

// ---- Own wishes, languages and sliders ----

void WindowPrefs::changeMark() {
    // While the App fills the form (fFIll), changes made by code do not mark it changed.
    if (app()->fFIll) return;
    changedState();
}

void WindowPrefs::CheckLang1_Action() {
    if (app()->fFIll) return;
    changedState();
    // German ticked or unticked, while filled by the user, also ticks English when it is unticked.
    // English's own toggled signal then marks the form as well.
    if (!CheckLang2->isChecked()) CheckLang2->setChecked(true);
}

// Moving the weekend weight alone marks nothing; the save stores it with the others.
void WindowPrefs::SliderW_ValueChanged() {}

void WindowPrefs::CanvasSliders_Paint(QPainter& g) {
    // The picture is loaded on the first paint and kept in the static for all later paints.
    static const QPixmap picture = shellpictures::byName(QStringLiteral("jwst"));
    if (!picture.isNull()) g.drawPixmap(CanvasSliders->rect(), picture, picture.rect());
}

// ---- Operator list: painting, clicks, keys ----

bool WindowPrefs::ListOps_CellBackgroundPaint(QPainter& g, const QRect& r, int row, int) {
    const App* a = app();
    // Even rows are colblack and odd rows collightgrey. The current operator's row, or the only
    // row of a one-row list, is mint. A selected row is painted in the highlight colour, which
    // goes over the mint. Rows past the end are grey.
    QColor colour = row % 2 == 0 ? a->colblack : a->collightgrey;
    if (row < ListOps->rowCount()) {
        if (a->sameOperatorId(ListOps->cell(row, 0), a->userid) || ListOps->rowCount() == 1) colour = a->colmint;
        if (ListOps->selectionModel()->isRowSelected(row, QModelIndex()))
            colour = ListOps->palette().color(QPalette::Active, QPalette::Highlight);
    } else {
        colour = a->colgrey;
    }
    g.fillRect(r, colour);
    return true;
}

bool WindowPrefs::ListOps_CellTextPaint(QPainter&, const QRect&, int row, int, QColor& textColour) {
    const App* a = app();
    // Even rows get white text and odd rows black; the current operator's row is always black, to
    // go with its mint background. The false result has no effect in the delegate.
    textColour = row % 2 == 0 ? a->colwhite : a->colblack;
    if (a->sameOperatorId(ListOps->cell(row, 0), a->userid)) textColour = a->colblack;
    return false;
}

bool WindowPrefs::ListOps_CellClick(int row, int column) {
    App* a = app();
    // While the status menu is open, a click changes nothing.
    if (a->fOpsPopup) return false;
    ListOps->selectRow(row);
    // Moving to another row ends editing and new-operator mode, and closes an editor open in
    // another row. A cell therefore opens only when clicked in the same row that was clicked
    // before.
    if (row != pr) {
        a->fOpsEdit = false;
        a->fOpsNew = false;
        if (ListOps->editRow() != row) ListOps->closeEditCell();
    }
    pr = row;
    pc = column;
    if (a->fOpsEdit) {
        // In editing mode, name and e-mail open their cell and the status column opens the status
        // menu; the ID column does nothing.
        if (column == 1 || column == 2)
            ListOps->openCell(row, column);
        else if (column == 3)
            a->PrefsOpsPopup(row, 3);
        return false;
    }
    // Outside editing mode, a click on a row offers "Editieren" (as the default) and "Löschen",
    // and turns off "Neu" and "Sichern".
    PushNew->setEnabled(false);
    PushEdit->setEnabled(true);
    setDefaultFlag(PushEdit, true);
    PushDelete->setEnabled(true);
    PushUpdate->setEnabled(false);
    return false;
}

void WindowPrefs::ListOps_DoubleClick() { app()->PrefsOpsEdit(); }

bool WindowPrefs::ListOps_CellKeyDown(int row, int column, const QString& key) {
    App* a = app();
    // Tab moves to the next column and wraps from 3 to 1, so it never reaches the ID column.
    // Example: name goes to e-mail, e-mail opens the status menu, and status goes back to name.
    if (key == a->tb) {
        int next = column + 1;
        if (next > 3) next = 1;
        if (next == 1 || next == 2)
            ListOps->openCell(row, next);
        else
            a->PrefsOpsPopup(row, 3);
    }
    // The key pressed is not yet in the cell here. "Sichern" becomes the default once both the
    // name and the address hold at least 6 characters, and "Abbruch" loses the flag.
    if (ListOps->cell(row, 1).size() > 5 && ListOps->cell(row, 2).size() > 5) {
        PushUpdate->setEnabled(true);
        setDefaultFlag(PushUpdate, true);
        setDefaultFlag(PushAbort, false);
    }
    return false;
}

void WindowPrefs::ListOps_CellTextChange(int, int) {
    // Any typing in a cell turns "Neu" off and makes "Sichern" the enabled default.
    PushNew->setEnabled(false);
    setDefaultFlag(PushNew, false);
    PushUpdate->setEnabled(true);
    setDefaultFlag(PushUpdate, true);
    setDefaultFlag(PushAbort, false);
}

void WindowPrefs::ListOps_MouseEnter() { ListOps->viewport()->setCursor(Qt::PointingHandCursor); }

void WindowPrefs::ListOps_MouseExit() { ListOps->viewport()->setCursor(Qt::ArrowCursor); }

// Returning false leaves sorting to the list's own toggle of ascending and descending.
bool WindowPrefs::ListOps_SortColumn(int) { return false; }

void WindowPrefs::PushNew_Action() { app()->PrefsOpsNew(); }

void WindowPrefs::PushEdit_Action() { app()->PrefsOpsEdit(); }

void WindowPrefs::PushDelete_Action() { app()->PrefsOpsDelete(); }

void WindowPrefs::PushUpdate_Action() { app()->PrefsOpsUpdate(); }

// "Abbruch" hands over to App's PrefsOpsList.
void WindowPrefs::PushAbort_Action() { app()->PrefsOpsList(); }
