#pragma once
// The bidding grid of the main window: a table of 32 columns (operator name, days 1 to 31) whose rows
// are the day-tag row 0, the operators' rows 1, 3, 5, ... and the separator rows between them.
//
// Cell text:   cell(row, col)         == item(row, col)->text()  (empty when the cell has no item)
// Cell tag:    cellTag(row, col)      == item(row, col)->data(Qt::UserRole)
//              row 0 holds the day tags "s", "w", "!", "?"; column 0 of an operator's row his ID.
// Column tag:  columnTag(col)         == horizontalHeaderItem(col)->data(Qt::UserRole) ("t" for today)
// Heading:     heading(col)           == horizontalHeaderItem(col)->text()
//
// The grid has one in-place editor, drawn over the cell it stands on; keys typed while it is open go to
// the window's editing handlers. It never sorts, and its painting follows gridcolours.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVariant>

class WindowMain;

class BiddingGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit BiddingGrid(WindowMain* owner, QWidget* parent);

    QString cell(int row, int col) const {
        const QTableWidgetItem* i = item(row, col);
        return i ? i->text() : QString();
    }
    void setCell(int row, int col, const QString& text) { ensureItem(row, col)->setText(text); }
    QVariant cellTag(int row, int col) const {
        const QTableWidgetItem* i = item(row, col);
        return i ? i->data(Qt::UserRole) : QVariant();
    }
    void setCellTag(int row, int col, const QVariant& tag) { ensureItem(row, col)->setData(Qt::UserRole, tag); }
    // Centres the text of a cell.
    void centreCell(int row, int col) { ensureItem(row, col)->setTextAlignment(Qt::AlignCenter); }

    QString columnTag(int col) const;
    void setColumnTag(int col, const QString& tag);
    QString heading(int col) const;
    void setHeading(int col, const QString& text);

    // Removes every row and ends the editor (without its events).
    void removeAllRows();
    // Appends a row whose column-0 text is `name`; returns its index.
    int addRow(const QString& name);
    // Sets the width so that the name column and the given number of day columns show, with room for the
    // vertical scroll bar when the rows, at the height they are drawn, do not fit.
    void fitDays(int days);

    // The whole grid as its own painting draws it, every row whatever part of it the window shows: the frame,
    // the heading row, all rows and the empty space below them down to the grid's height, without a scroll
    // bar. drawWhole draws it with its top-left corner at the painter's origin, in the grid's pixels.
    QSize wholeSize() const;
    void drawWhole(QPainter& p);

    // The in-place editor. Opening it on another cell first lets the old cell lose it (CellLostFocus),
    // then the new cell receives it (CellGotFocus).
    void openEditor(int row, int col);
    bool isEditing() const { return editRow_ >= 0; }
    int editRow() const { return editRow_; }
    int editColumn() const { return editCol_; }
    // Replaces the text of the edited cell, like typing; the text-change handler runs after it.
    void setEditorText(const QString& text);

    // Painting handlers (the delegate and the header call them).
    bool ListBidding_CellBackgroundPaint(QPainter& p, const QRect& r, int row, int col);
    bool ListBidding_CellTextPaint(QPainter& p, const QRect& r, int row, int col);
    bool ListBidding_HeaderBackgroundPaint(QPainter& p, const QRect& r, int col);
    bool ListBidding_HeaderContentPaint(QPainter& p, const QRect& r, int col);

    // The key text of a key event as the editing handlers see it; empty for keys that carry none.
    static QString keyText(const QKeyEvent* e);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QTableWidgetItem* ensureItem(int row, int col);
    bool noDayJobPlanned(int col) const;
    void paintCell(QPainter* p, const QRect& rect, int row, int col);
    friend class BiddingDelegate;
    friend class BiddingHeader;

    WindowMain* owner_;
    int editRow_ = -1;
    int editCol_ = -1;
};

class BiddingDelegate : public QStyledItemDelegate {
public:
    explicit BiddingDelegate(BiddingGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BiddingGrid* grid_;
};

class BiddingHeader : public QHeaderView {
public:
    explicit BiddingHeader(BiddingGrid* grid);
    // Draws a heading as the header shows it, at any place of any painter.
    void drawSection(QPainter* p, const QRect& rect, int logicalIndex) const { paintSection(p, rect, logicalIndex); }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;

private:
    BiddingGrid* grid_;
};
