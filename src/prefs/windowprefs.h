#pragma once
// The preferences window "Präferenzen": the tab panel PanelPrefs with five pages (0 "Generell",
// 1 "Operators", 2 "Bidding", 3 "Änderungen", 4 "Optimierung"), below it "Abspeichern", "Schliessen" and a
// red trace line. Every control is public and named as the rest of the program names it; positions are
// window coordinates (the top-left corner of the content area below the menu bar).
//
// Default flags: every push button can hold the default flag (setDefaultFlag); several may hold it at
// once. Return presses, of the holders that are enabled and shown, the one that received its flag last.
//
// The handlers of the pages "Änderungen" and "Optimierung" (group "Plan korrigieren") are defined with the
// period administration (src/periods/periodpages.cpp).

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "core/appwindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class WindowPrefs;

// A rounded rectangle: fill, a black border one point wide, corners of 16 points.
class RoundRectangle : public QWidget {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent);
    QColor fill() const { return fill_; }
    void setFill(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor fill_{0xFF, 0xFF, 0xFF};
};

// A canvas that draws a picture stretched over its whole area (nothing when the picture is null or the
// condition says no).
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    PictureCanvas(QWidget* parent, std::function<void(QPainter&)> paint);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<void(QPainter&)> paint_;
};

// The operator list: four columns "ID", "Name", "Email", "Status"; cells are edited in place with a
// QLineEdit. Column 0 of each row keeps, in IdRole, the ID the row was filled with (empty for a row added
// by "Neu"); columns 1 to 3 keep in FilledRole the text they were filled with.
class OpsList : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int FilledRole = Qt::UserRole + 1;

    OpsList(WindowPrefs* owner, QWidget* parent);

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // The ID the row was filled with; empty for a new row.
    QString storedId(int row) const;
    QString filledText(int row, int col) const;
    // Appends a row; returns its index.
    int addRow(const QString& id, const QString& name, const QString& email, const QString& status, bool filled);
    // Makes a cell editable and opens its editor.
    void openCell(int row, int col);
    // The line edit of the cell being edited, or nullptr.
    QLineEdit* editCell() const;
    int editRow() const { return editRow_; }
    int editColumn() const { return editCol_; }
    int selectedRow() const;
    void selectRow(int row);
    // Closes the open editor (its text is in the cell already).
    void closeEditCell();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    friend class OpsDelegate;
    WindowPrefs* owner_;
    int editRow_ = -1;
    int editCol_ = -1;
    QPointer<QLineEdit> editor_;
};

class WindowPrefs : public AppWindow {
    Q_OBJECT
public:
    WindowPrefs();

    // The content area: the controls' coordinates are its coordinates.
    QWidget* Content = nullptr;

    // ---- Outside the panel ----
    QPushButton* PushSave = nullptr;
    QPushButton* PushClose = nullptr;
    QTabWidget* PanelPrefs = nullptr;
    QLabel* LabelTrace = nullptr;

    // ---- Page 0 "Generell" ----
    QGroupBox* GroupPrefs = nullptr;
    QLabel* LabelReset = nullptr;
    QPushButton* PushReset = nullptr;
    QGroupBox* GroupInternet = nullptr;
    QCheckBox* CheckUpgrade = nullptr;
    PictureCanvas* CanvasZorvi = nullptr;
    QLabel* LabelEasterEgg = nullptr;

    // ---- Page 1 "Operators" ----
    QGroupBox* GroupBox3 = nullptr;
    OpsList* ListOps = nullptr;
    QPushButton* PushNew = nullptr;
    QPushButton* PushEdit = nullptr;
    QPushButton* PushDelete = nullptr;
    QPushButton* PushUpdate = nullptr;
    QPushButton* PushAbort = nullptr;

    // ---- Page 2 "Bidding" ----
    QGroupBox* Grouoperator = nullptr;
    QLabel* LabelBidName = nullptr;
    QLabel* LabelA = nullptr;
    QLabel* LabelAbstand = nullptr;
    QLabel* LabelAbends = nullptr;
    QLabel* LabelSprachen = nullptr;
    QGroupBox* GroupA = nullptr;
    QRadioButton *RadioAmt5 = nullptr, *RadioAmt4 = nullptr, *RadioAmt3 = nullptr, *RadioAmt2 = nullptr,
                 *RadioAmt1 = nullptr;
    QGroupBox* GroupB = nullptr;
    QRadioButton *RadioWkd5 = nullptr, *RadioWkd2 = nullptr, *RadioWkd1 = nullptr;
    QGroupBox* GroupC = nullptr;
    QRadioButton *RadioInt5 = nullptr, *RadioInt2 = nullptr, *RadioInt1 = nullptr;
    QGroupBox* GroupD = nullptr;
    QRadioButton *RadioEve5 = nullptr, *RadioEve2 = nullptr, *RadioEve1 = nullptr;
    QGroupBox* GroupE = nullptr;
    QCheckBox *CheckLang3 = nullptr, *CheckLang2 = nullptr, *CheckLang1 = nullptr, *CheckLang4 = nullptr;
    QLabel* LabelW = nullptr;

    // ---- Page 3 "Änderungen" ----
    QGroupBox* GroupUser = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* PopupXMtYear = nullptr;
    QComboBox* PopupXDay = nullptr;
    QComboBox* PopupXLang = nullptr;
    RoundRectangle* RoundRectangleX = nullptr;
    QLabel* LabelXList = nullptr;
    QPushButton* PushXAdd = nullptr;
    QPushButton* PushXRemove = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QComboBox* PopupYMtYear = nullptr;
    QComboBox* PopupYDay = nullptr;
    QComboBox* PopupYUserid = nullptr;
    RoundRectangle* RoundRectangleY = nullptr;
    QLabel* LabelYList = nullptr;

    // ---- Page 4 "Optimierung" ----
    QGroupBox* GroupBox4 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* PushOkay = nullptr;
    QComboBox* PopupPeriodUnfix = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* PopupPeriodFix = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel *LabelA1 = nullptr, *LabelW1 = nullptr, *LabelAbstand1 = nullptr, *LabelAbends1 = nullptr,
           *LabelSprachen1 = nullptr;
    QSlider *SliderN = nullptr, *SliderW = nullptr, *SliderE = nullptr, *SliderA = nullptr, *SliderL = nullptr;
    PictureCanvas* CanvasSliders = nullptr;

    // The row and column of the operator-list cell clicked last.
    qint64 pr = 0;
    qint64 pc = 0;

    // The container that holds the controls of a page (shown while the page is selected).
    QWidget* page(int index) const { return pages_.value(index); }

    // ---- Default flags ----
    void setDefaultFlag(QPushButton* button, bool on);
    bool hasDefaultFlag(const QPushButton* button) const;
    // The button Return presses now, or nullptr.
    QPushButton* returnButton() const;
    // The button rule: "Abspeichern" armed, disarmed, or the pending change recorded without enabling it.
    void changedState();
    void unchangedState();
    void defaultMove();

    // A pop-up separator row; code that reads the row texts sees "-".
    static void addSeparator(QComboBox* popup);

    // ---- The window's own events (moves are recorded by AppWindow) ----
    void Event_Open();
    void Event_Close();
    bool Event_KeyDown(const QKeyEvent* e);

    // ---- Page "Generell" and the window buttons ----
    void PushSave_Action();
    void PushClose_Action();
    void PanelPrefs_Change();
    void PushReset_Action();
    void CheckUpgrade_Action();

    // ---- Own wishes and sliders: the change mark ----
    void changeMark();
    void CheckLang1_Action();
    void SliderW_ValueChanged();
    void CanvasSliders_Paint(QPainter& g);

    // ---- Operator list ----
    bool ListOps_CellBackgroundPaint(QPainter& g, const QRect& r, int row, int column);
    bool ListOps_CellTextPaint(QPainter& g, const QRect& r, int row, int column, QColor& textColour);
    bool ListOps_CellClick(int row, int column);
    void ListOps_DoubleClick();
    bool ListOps_CellKeyDown(int row, int column, const QString& key);
    void ListOps_CellTextChange(int row, int column);
    void ListOps_MouseEnter();
    void ListOps_MouseExit();
    bool ListOps_SortColumn(int column);
    void PushNew_Action();
    void PushEdit_Action();
    void PushDelete_Action();
    void PushUpdate_Action();
    void PushAbort_Action();

    // ---- Pages "Änderungen" and "Optimierung" (period administration) ----
    void PopupXMtYear_Change();
    void PopupXDay_Change();
    void PushXAdd_Action();
    void PushXRemove_Action();
    void PopupYMtYear_Change();
    void PopupYDay_Change();
    void PopupPeriodUnfix_Change();
    void PopupPeriodFix_Change();
    void PushOkay_Action();

protected:
    void windowClosed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void createControls();
    void orderFocus();
    void bindHandlers();
    QList<QWidget*> pages_;
    QList<QPointer<QPushButton>> defaultHolders_;  // holders of the default flag, the latest last
    bool xMonthJustChanged_ = false;               // "Jahr & Monat" changed its row in the event being handled
};
