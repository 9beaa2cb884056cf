// The grid access of a QTableWidget.

#include "planning/gridaccess.h"

#include <QTableWidget>

namespace {
// Creates an item on demand for a cell that has none. QTableWidget::setItem gives the table
// ownership of it.
QTableWidgetItem* itemAt(QTableWidget* table, int row, int col) {
    QTableWidgetItem* item = table->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, col, item);
    }
    return item;
}
}  // namespace

int TableGridAccess::rowCount() const { return table_->rowCount(); }

QString TableGridAccess::cell(int row, int col) const {
    // Reading never creates an item: an empty cell reads as an empty text.
    const QTableWidgetItem* item = table_->item(row, col);
    return item ? item->text() : QString();
}

void TableGridAccess::setCell(int row, int col, const QString& text) {
    QTableWidgetItem* item = itemAt(table_, row, col);
    item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
}

QString TableGridAccess::cellTag(int row, int col) const {
    const QTableWidgetItem* item = table_->item(row, col);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TableGridAccess::setCellTag(int row, int col, const QString& tag) {
    // The tag is stored as Qt::UserRole data, and cellTag reads it back with toString.
    itemAt(table_, row, col)->setData(Qt::UserRole, tag);
}

// repaint() draws the viewport at once, not at the next event loop turn as update() would.
void TableGridAccess::redraw() { table_->viewport()->repaint(); }
