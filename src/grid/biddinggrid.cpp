/*
 * Draws and drives the main window's bidding grid: a QTableWidget with a name column and up to 31
 * day columns, whose cells are painted by paintCell through BiddingDelegate and whose header
 * sections are painted by BiddingHeader calling back into the grid. Editing bypasses Qt's editors:
 * openEditor records one row and column, key presses become short character codes handed to the
 * owner window's handlers, and paintCell draws a text field over that cell. Colours and text
 * styles come from gridcolours, fed a description of each cell built from the grid and application
 * state. drawWhole paints the header, every row and the lines onto any painter.
 */
#include "grid/biddinggrid.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <algorithm>

#include "core/app.h"
#include "core/seams.h"
#include "grid/gridcolours.h"
#include "grid/windowmain.h"
#include "platform/platform.h"

namespace {

// Column 0 holds the operator name and columns 1 to 31 the days; fitDays hides the day columns
// past the month's length.
constexpr int kColumns = 32;
constexpr int kNameWidth = 158;
constexpr int kDayWidth = 30;
constexpr int kRowHeight = 16;  // asked of the list box; its font may make the rows taller
constexpr int kHeaderHeight = 24;

// QColor::fromRgb ignores the alpha bits of a QRgb, so every colour built here is opaque.
QColor rgb(quint32 v) { return QColor::fromRgb(static_cast<QRgb>(v)); }
QColor lineColour() { return QColor(0xB4, 0xB4, 0xB4); }

}  // namespace

// Qt's grid lines are off because paintCell draws its own, and edit triggers are off because
// editing runs through openEditor and event. A header item is created for every column because
// setHeading and setColumnTag do nothing for a column that has none.
BiddingGrid::BiddingGrid(WindowMain* owner, QWidget* parent) : QTableWidget(0, kColumns, parent), owner_(owner) {
    setHorizontalHeader(new BiddingHeader(this));
    setItemDelegate(new BiddingDelegate(this));
    for (int c = 0; c < kColumns; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    setHeading(0, QStringLiteral("Operator Name"));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    setColumnWidth(0, kNameWidth);
    for (int c = 1; c < kColumns; ++c) setColumnWidth(c, kDayWidth);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    setSortingEnabled(false);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::ClickFocus);
    setWordWrap(false);
    viewport()->setAutoFillBackground(false);
    // Header presses reach the owner window with the logical column index.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int col) { owner_->ListBidding_HeaderPressed(col); });
}

// Items made here can be selected but not edited by Qt, since editing goes through openEditor.
QTableWidgetItem* BiddingGrid::ensureItem(int row, int col) {
    QTableWidgetItem* i = item(row, col);
    if (!i) {
        i = new QTableWidgetItem;
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, col, i);
    }
    return i;
}

// The tag lives in the header item's Qt::UserRole data; a column without a header item gives an
// empty string.
QString BiddingGrid::columnTag(int col) const {
    const QTableWidgetItem* h = horizontalHeaderItem(col);
    return h ? h->data(Qt::UserRole).toString() : QString();
}

void BiddingGrid::setColumnTag(int col, const QString& tag) {
    if (QTableWidgetItem* h = horizontalHeaderItem(col)) h->setData(Qt::UserRole, tag);
}

QString BiddingGrid::heading(int col) const {
    const QTableWidgetItem* h = horizontalHeaderItem(col);
    return h ? h->text() : QString();
}

void BiddingGrid::setHeading(int col, const QString& text) {
    if (QTableWidgetItem* h = horizontalHeaderItem(col)) h->setText(text);
}

// The editor position is cleared first, so paintCell draws no editor over a row that no longer
// exists.
void BiddingGrid::removeAllRows() {
    editRow_ = -1;
    editCol_ = -1;
    setRowCount(0);
}

int BiddingGrid::addRow(const QString& name) {
    const int row = rowCount();
    insertRow(row);
    setCell(row, 0, name);
    return row;
}

// For a 30-day month, column 31 is hidden and the inner width is 158 + 30 × 30 = 1058, plus both
// frame edges, plus the scroll bar's width only when the rows are taller than the space below the
// header. The height is kept.
void BiddingGrid::fitDays(int days) {
    for (int c = 1; c < kColumns; ++c) setColumnHidden(c, c > days);
    const int inner = kNameWidth + kDayWidth * days;
    const int frame = 2 * frameWidth();
    // The header length is the sum of the actual row heights, which the font may make larger than
    // kRowHeight.
    const int rowsHeight = verticalHeader()->length();  // the rows as drawn
    const bool scrolls = rowsHeight > height() - frame - horizontalHeader()->height();
    const int bar = scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    resize(inner + frame + bar, height());
}

// The width counts only the shown columns. The height is never less than the widget's own, so a
// short grid gives the same picture as on screen, and grows when the rows run past the viewport.
QSize BiddingGrid::wholeSize() const {
    const int frame = 2 * frameWidth();
    int width = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    const int rows = verticalHeader()->length();
    return {frame + width, std::max(height(), frame + horizontalHeader()->height() + rows)};
}

void BiddingGrid::drawWhole(QPainter& p) {
    const QSize size = wholeSize();
    const int edge = frameWidth();
    const int top = edge + horizontalHeader()->height();
    p.save();
    // The space below the last row, with the vertical lines running on, as the viewport shows it.
    const QRect body(edge, top, size.width() - 2 * edge, size.height() - top - edge);
    p.fillRect(body, rgb(gridcolours::baseColour(platform::isDarkMode())));
    QPen pen(lineColour());
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    QList<QPair<int, int>> columns;  // column, left edge
    for (int c = 0, x = edge; c < columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        columns.append({c, x});
        x += columnWidth(c);
        p.drawLine(x - 1, top, x - 1, body.bottom());
    }
    // The headings in the header's font, sized in the grid's pixels whatever the painter's device.
    const auto* header = static_cast<const BiddingHeader*>(horizontalHeader());
    QFont headingFont = header->font();
    // Fixing the pixel size from QFontInfo keeps the on-screen heading size even when the
    // painter's device has another resolution.
    headingFont.setPixelSize(QFontInfo(header->font()).pixelSize());
    for (const auto& [c, x] : columns) {
        p.save();
        p.setFont(headingFont);
        header->drawSection(&p, QRect(x, edge, columnWidth(c), header->height()), c);
        p.restore();
    }
    // Rows are laid out top to bottom, each at its own height, starting just under the header.
    for (int r = 0, y = top; r < rowCount(); y += rowHeight(r), ++r)
        for (const auto& [c, x] : columns) paintCell(&p, QRect(x, y, columnWidth(c), rowHeight(r)), r, c);
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    frame.rect = QRect(QPoint(0, 0), size);
    // The frame is drawn last, over the edges of the cells.
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    p.restore();
}

// Choosing the cell already being edited only takes focus back, with no notifications to the
// owner. Otherwise the old position is cleared before the owner is told, so no cell counts as
// edited while its lost-focus handler runs. The current index is then set with NoUpdate, which
// moves it without changing the row selection.
void BiddingGrid::openEditor(int row, int col) {
    if (row == editRow_ && col == editCol_) {
        setFocus();
        return;
    }
    if (isEditing()) {
        const int r = editRow_, c = editCol_;
        editRow_ = -1;
        editCol_ = -1;
        owner_->ListBidding_CellLostFocus(r, c);
        viewport()->update(visualRect(model()->index(r, c)));
    }
    editRow_ = row;
    editCol_ = col;
    owner_->ListBidding_CellGotFocus(row, col);
    const QModelIndex index = model()->index(row, col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    setFocus();
    viewport()->update();
}

// Writes into the edited cell and reports it to the owner as a text change; it does nothing when
// no cell is being edited.
void BiddingGrid::setEditorText(const QString& text) {
    if (!isEditing()) return;
    setCell(editRow_, editCol_, text);
    owner_->ListBidding_CellTextChange(editRow_, editCol_);
}

// Turns a key into the text the owner's key handler expects: Tab gives code 9, Return and Enter
// give 13, Right gives 29, Left gives 28 and Backspace gives 8. Any other key passes only a single
// printable character, so the up arrow or F1 give an empty string.
QString BiddingGrid::keyText(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Tab:
            return QString(QChar(9));
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QString(QChar(13));
        case Qt::Key_Right:
            return QString(QChar(29));
        case Qt::Key_Left:
            return QString(QChar(28));
        case Qt::Key_Backspace:
            return QString(QChar(8));
        default:
            break;
    }
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isPrint()) return t;
    return {};
}

// Key presses are taken over only while a cell is being edited; every other event goes to
// QTableWidget.
bool BiddingGrid::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress && isEditing()) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool command = k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
        // Escape and the command keys belong to the window and the menus.
        if (k->key() == Qt::Key_Escape || command) {
            // Returning false with the event ignored lets it travel on to the parent widgets.
            e->ignore();
            return false;
        }
        // Shift and Caps Lock are swallowed without a beep, since they only change the next key's
        // character.
        if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_CapsLock) return true;
        const QString key = keyText(k);
        if (key.isEmpty()) {
            // A key without a character of its own (function keys, up and down arrows): refused.
            if (!app()->fFIll) seams().beep();
        } else {
            owner_->ListBidding_CellKeyDown(editRow_, editCol_, key);
        }
        // The move keys are not handled by the key handler, but the grid's own moving would take the
        // editor off the day just chosen; so every key ends here.
        viewport()->update();
        e->accept();
        return true;
    }
    return QTableWidget::event(e);
}

// The owner learns the cell and the click point relative to the cell's top-left corner before the
// table applies its own selection handling.
void BiddingGrid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid()) {
        const QRect r = visualRect(index);
        owner_->ListBidding_CellClick(index.row(), index.column(), e->position().toPoint().x() - r.x(),
                                      e->position().toPoint().y() - r.y());
    }
    QTableWidget::mousePressEvent(e);
}

// Lines are placed by columnViewportPosition, so they follow horizontal scrolling. The table's
// cells are painted over them afterwards.
void BiddingGrid::paintEvent(QPaintEvent* e) {
    {
        // The space below the last row, with the vertical lines running on.
        QPainter p(viewport());
        const bool dark = platform::isDarkMode();
        p.fillRect(viewport()->rect(), rgb(gridcolours::baseColour(dark)));
        QPen pen(lineColour());
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c)) continue;
            const int x = columnViewportPosition(c) + columnWidth(c) - 1;
            p.drawLine(x, 0, x, viewport()->height());
        }
    }
    QTableWidget::paintEvent(e);
}

// Only odd rows (1, 3, 5, …) are checked. The column counts as planned as soon as one of those
// cells reads as a number or holds "G" in either case.
bool BiddingGrid::noDayJobPlanned(int col) const {
    for (int r = 1; r < rowCount(); r += 2) {
        const QString t = cell(r, col);
        if (gridcolours::readsAsNumber(t) || t.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

namespace {
// A row is PastEnd beyond the last row, NoName when its column 0 is empty, and Operator otherwise.
// The day tag comes from row 0's cell tag. Only column 0 of app()->userrow is marked as the user's
// own name, and only when that row is positive.
gridcolours::Cell describe(const BiddingGrid& g, int row, int col) {
    gridcolours::Cell c;
    c.dark = platform::isDarkMode();
    c.column = col;
    c.row = row >= g.rowCount()        ? gridcolours::RowKind::PastEnd
            : g.cell(row, 0).isEmpty() ? gridcolours::RowKind::NoName
                                       : gridcolours::RowKind::Operator;
    c.headedColumn = !g.heading(col).isEmpty();
    c.dayTag = col > 0 ? g.cellTag(0, col).toString() : QString();
    c.text = g.cell(row, col);
    c.ownName = app()->userrow > 0 && row == app()->userrow && col == 0;
    c.solution = app()->fSolution;
    return c;
}
}  // namespace

bool BiddingGrid::ListBidding_CellBackgroundPaint(QPainter& p, const QRect& r, int row, int col) {
    gridcolours::Cell c = describe(*this, row, col);
    // The last row is flagged only in solution mode, in a day column, when it is not row 0 and no
    // odd row of that column has a job planned.
    c.unstaffedLastRow = c.solution && col > 0 && row == rowCount() - 1 && row > 0 && noDayJobPlanned(col);
    p.fillRect(r, rgb(gridcolours::background(c)));
    return true;
}

bool BiddingGrid::ListBidding_CellTextPaint(QPainter& p, const QRect& r, int row, int col) {
    const gridcolours::TextStyle s = gridcolours::textStyle(describe(*this, row, col));
    QFont f = font();
    f.setUnderline(s.underline);
    f.setBold(s.bold);
    p.setFont(f);
    p.setPen(rgb(s.colour));
    const QTableWidgetItem* i = item(row, col);
    // An item without an alignment of its own is drawn left-aligned and vertically centred. The
    // name column is inset by 4 pixels on the left and 2 on the right.
    const int align = i && i->textAlignment() ? i->textAlignment() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const QRect textRect = col == 0 ? r.adjusted(4, 0, -2, 0) : r;
    p.drawText(textRect, align, cell(row, col));
    return false;
}

bool BiddingGrid::ListBidding_HeaderBackgroundPaint(QPainter& p, const QRect& r, int col) {
    // Columns tagged "t" (either case) get a 27 × 20 light-blue patch starting 2 pixels below the
    // section's top.
    if (columnTag(col).compare(QLatin1String("t"), Qt::CaseInsensitive) == 0)
        p.fillRect(QRect(r.x(), r.y() + 2, 27, 20), app()->collightblue);
    return false;
}

bool BiddingGrid::ListBidding_HeaderContentPaint(QPainter& p, const QRect& r, int col) {
    if (columnTag(col).compare(QLatin1String("t"), Qt::CaseInsensitive) == 0) {
        QFont f = horizontalHeader()->font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(horizontalHeader()->palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, heading(col));
    }
    return false;
}

// The clip keeps each step inside the cell. The order is background, then text, then lines, then
// the editor field, which covers the cell's own text.
void BiddingGrid::paintCell(QPainter* p, const QRect& rect, int row, int col) {
    p->save();
    p->setClipRect(rect);
    ListBidding_CellBackgroundPaint(*p, rect, row, col);
    ListBidding_CellTextPaint(*p, rect, row, col);
    // Grid lines: thin dotted vertical lines, plain horizontal ones.
    QPen pen(lineColour());
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    pen.setStyle(Qt::SolidLine);
    p->setPen(pen);
    p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (row == editRow_ && col == editCol_) {
        // The in-place editor: a small text field over the cell.
        const QRect field = rect.adjusted(1, 1, -2, -2);
        p->fillRect(field, Qt::white);
        QPen frame(palette().color(QPalette::Highlight));
        frame.setWidth(2);
        p->setPen(frame);
        // With a 2-pixel pen, shrinking the rectangle by one pixel keeps the frame inside the
        // field.
        p->drawRect(field.adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setUnderline(false);
        p->setFont(f);
        p->setPen(Qt::black);
        p->drawText(field, Qt::AlignCenter, cell(row, col));
    }
    p->restore();
}

// Every cell the table paints goes through paintCell, the same routine drawWhole uses.
void BiddingDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    grid_->paintCell(p, option.rect, index.row(), index.column());
}

BiddingHeader::BiddingHeader(BiddingGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(true);
}

// The default section is painted under its own save and restore, so painter changes it makes do
// not carry into the grid's two callbacks.
void BiddingHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    p->save();
    QHeaderView::paintSection(p, rect, logicalIndex);
    p->restore();
    p->save();
    grid_->ListBidding_HeaderBackgroundPaint(*p, rect, logicalIndex);
    grid_->ListBidding_HeaderContentPaint(*p, rect, logicalIndex);
    p->restore();
}
