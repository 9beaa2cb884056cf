#pragma once
// The main window: title, month pop-up, bidding grid, legends, buttons, version, notice and trace line.
// Every control is public: the month pop-up, the grid and the buttons are read and set by other parts.
//
// PopupMtYear: one row per month; the row's tag (itemData, Qt::UserRole) is the month's period record:
//              six digits of the month, the published flag "Y"/"N", then the specials list as stored.
//              Separator rows read "-". The dot colour of a row is kept in WindowMain::DotRole.
// ListBidding: the bidding grid (see biddinggrid.h for its rows, columns, cell texts and tags).

#include <QWidget>

#include "core/appwindow.h"

#include "grid/biddinggrid.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class WindowMain : public AppWindow {
    Q_OBJECT
public:
    WindowMain();

    static constexpr int DotRole = Qt::UserRole + 1;

    // The top layout; its menu-bar slot takes the shared menu bar. The controls sit on `Content`, whose
    // top-left corner is the origin of their places.
    QVBoxLayout* TopLayout = nullptr;
    QWidget* Content = nullptr;

    QLabel* LabelSlash = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelCopyright = nullptr;
    QLabel* LabelTitle = nullptr;
    QWidget* Line1 = nullptr;
    QComboBox* PopupMtYear = nullptr;
    BiddingGrid* ListBidding = nullptr;
    QLabel* LabelWeekend = nullptr;
    QLabel* LabelPlanned = nullptr;
    QPushButton* PushQuit = nullptr;
    QPushButton* PushPrefs = nullptr;
    QPushButton* PushPlanner = nullptr;
    QLabel* LabelTrace = nullptr;
    QLabel* LabelOptions = nullptr;
    QPushButton* PushSave = nullptr;
    QLabel* LabelSpecial = nullptr;
    QLabel* LabelWeekend1 = nullptr;
    QLabel* LabelWeekend2 = nullptr;
    QPushButton* PushSwitch = nullptr;

    // A day of the own row was typed or test-filled since the last load or save (App::ownRowUnsaved).
    bool ownRowEdited = false;
    // The user gave that input up ("Verwerfen") for a load of the grid that is to follow: the load drops it without
    // asking again. Until the load it still counts as not stored (an action may end without loading), and new
    // input is asked about anew.
    bool ownRowGivenUp = false;
    void markOwnRowEdited() {
        ownRowEdited = true;
        ownRowGivenUp = false;
    }
    // The question about the own row's input is open: a quit that arrives meanwhile (a signal) is not asked
    // again and stays.
    bool askingAboutOwnRow = false;

    // The row of the month pop-up that holds a month (its tag's first six characters); -1 when none does.
    int rowOfMonth(const QString& month) const;
    // Whether a row of the month pop-up holds a real year-month (none when the months could not be read at start).
    bool listsMonth() const;
    // Selects the pop-up row of a month without loading it: the pop-up names again the month the grid shows.
    void nameMonth(const QString& month);

    // Puts a dot of the colour before a row of the month pop-up.
    void setRowDot(int row, const QColor& colour);
    // Gives a row of the month pop-up the period record as read now (its tag); when the published flag
    // changed, the dot takes the colour of the new state.
    void setPeriodRecord(int row, const QString& tag);

    // Text colour of a label while it is enabled; a disabled label is drawn dimmed, as disabled controls are.
    static void setTextColour(QLabel* label, const QColor& colour);
    static QColor textColour(const QLabel* label);

    // Handlers of the controls.
    void PopupMtYear_Change();
    bool ListBidding_CellClick(int row, int col, int x, int y);
    bool ListBidding_CellKeyDown(int row, int col, const QString& key);
    void ListBidding_CellGotFocus(int row, int col);
    void ListBidding_CellTextChange(int row, int col);
    void ListBidding_CellLostFocus(int row, int col);
    bool ListBidding_HeaderPressed(int col);
    void PushQuit_Action();
    void PushPrefs_Action();
    void PushPlanner_Action();
    void PushSave_Action();
    void PushSwitch_Action();

    // The window's own events.
    void Event_Open();
    bool Event_KeyDown(const QKeyEvent* e);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Closing the main window quits: with input of the own row not stored it asks first, and may stay open.
    void closeEvent(QCloseEvent* e) override;
    // Closing the main window quits the program.
    void windowClosed() override;
};
