#pragma once
// What the planner needs of the bidding grid: cell texts and cell tags by row and column. The planner
// works through this interface, so that any QTableWidget laid out like the bidding grid can be planned.

#include <QString>

class QTableWidget;

class GridAccess {
public:
    virtual ~GridAccess() = default;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int col) const = 0;
    // Sets a cell's text, centred.
    virtual void setCell(int row, int col, const QString& text) = 0;
    // A cell's tag as text; empty when it has none.
    virtual QString cellTag(int row, int col) const = 0;
    virtual void setCellTag(int row, int col, const QString& tag) = 0;
    // Repaints the grid at once.
    virtual void redraw() = 0;
};

// The grid access of a QTableWidget: the cell text is the item's text, the cell tag its Qt::UserRole data.
class TableGridAccess : public GridAccess {
public:
    explicit TableGridAccess(QTableWidget* table) : table_(table) {}
    int rowCount() const override;
    QString cell(int row, int col) const override;
    void setCell(int row, int col, const QString& text) override;
    QString cellTag(int row, int col) const override;
    void setCellTag(int row, int col, const QString& tag) override;
    void redraw() override;

private:
    QTableWidget* table_;
};
