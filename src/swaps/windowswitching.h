#pragma once
// The swap window "Einsatz-Abtausch": the request group above (ask a colleague to swap a duty day, give one
// away, or withdraw such a request) and the confirmation group below (answer a request addressed to the
// user or to anyone). Each group reads as a sentence; its radio buttons set the caption of its action button.
//
// Pop-ups: row 0 is " -" without a tag; a further row's tag (itemData, Qt::UserRole) is a month (six
// digits), a day (two digits) or a request key. A colleague row of PopupReqUser2 has no tag and keeps his
// stored address in AddressRole.
//
// Setting a pop-up's row or a radio button from code runs its handler once, as a user's choice does:
// choose() blocks Qt's own signals, sets the control and calls the handler. Emptying a pop-up and adding
// rows (clearPopup, addRow) run none.

#include "core/appwindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WindowSwitching : public AppWindow {
    Q_OBJECT
public:
    WindowSwitching();

    static constexpr int AddressRole = Qt::UserRole + 1;
    // An own-day row of the request group: true for a duty day, false for the day of a stored request only.
    static constexpr int DutyRole = Qt::UserRole + 2;
    // An own-day row that holds stored requests: the wanted day (tag) of the first stored request of that day.
    static constexpr int WantedRole = Qt::UserRole + 3;
    // An own-day row that holds stored requests: the wanted days (tags; empty for none) of all of them. On such a day
    // "Annullieren" is armed only while the wanted day shown is one of them, so that it withdraws what the window
    // shows.
    static constexpr int StoredWantedRole = Qt::UserRole + 4;

    // The wanted day shown is that of a stored request, chosen with its own day for withdrawal; any other choice of
    // a wanted day ends it.
    bool wantedFromStored = false;

    // The content area below the menu bar; the controls' places are measured from its top-left corner.
    QWidget* Content = nullptr;

    QPushButton* PushClose = nullptr;
    QGroupBox* GroupBoxRequest = nullptr;
    QLabel* LabelR1 = nullptr;
    QPushButton* PushReq = nullptr;
    QComboBox* PopupReqMonth = nullptr;
    QComboBox* PopupReqDay = nullptr;
    QLabel* LabelR2 = nullptr;
    QRadioButton* RadioReq1 = nullptr;
    QRadioButton* RadioReq2 = nullptr;
    QLineEdit* FieldReqUser1 = nullptr;
    QRadioButton* RadioReq3 = nullptr;
    QComboBox* PopupReqUser2 = nullptr;
    QComboBox* PopupReqDay1 = nullptr;
    QLineEdit* FieldReqUser1ID = nullptr;
    QLineEdit* FieldReqUser1EM = nullptr;
    QGroupBox* GroupBoxConfirm = nullptr;
    QLabel* LabelC1 = nullptr;
    QPushButton* PushConf = nullptr;
    QComboBox* PopupConfMonth = nullptr;
    QLabel* LabelC2 = nullptr;
    QComboBox* PopupConfDay = nullptr;
    QRadioButton* RadioConf1 = nullptr;
    QRadioButton* RadioConf2 = nullptr;
    QRadioButton* RadioConf3 = nullptr;
    QLineEdit* FieldConfUser1 = nullptr;
    QLineEdit* FieldConfUserEM = nullptr;
    QLineEdit* FieldConfUserID = nullptr;
    QLineEdit* FieldConfDay1 = nullptr;
    QLineEdit* FieldConfUser2 = nullptr;

    // The months whose rows the groups list now (empty: none): a month chosen whose rows cannot be read is named
    // again in its pop-up (nameRow), so that the pop-up and the rows below it agree.
    QString listedReqMonth, listedConfMonth;

    // Filling from code.
    void choose(QComboBox* popup, int row);
    // Selects the row of a tag (" -" when none holds it) without running its handler.
    static void nameRow(QComboBox* popup, const QString& tag);
    void choose(QRadioButton* radio);
    static void clearPopup(QComboBox* popup);  // only the row " -" is left, selected
    static void addRow(QComboBox* popup, const QString& text, const QString& tag = QString());
    static void addSeparator(QComboBox* popup);
    // The tag of the selected row; empty for " -" or no row.
    static QString selectedTag(const QComboBox* popup);

    // Handlers of the controls.
    void PushClose_Action();
    void PushReq_Action();
    void PushConf_Action();
    void PopupReqMonth_Change();
    void PopupReqDay_Change();
    void PopupReqDay1_Change();
    void PopupReqUser2_Change();
    void PopupConfMonth_Change();
    void PopupConfDay_Change();
    // The radio rule: the controls of the radio's line enabled and the group's others disabled, the action
    // button's caption, and the action button or "Schliessen" as the default button by the radio's condition.
    void radioRule(QRadioButton* radio);
    // The condition of "Annullieren": an own day is chosen, and on a day of stored requests the wanted day shown is
    // that of one of them (not so when the partner on the stored wanted day could not be looked up).
    bool withdrawsWhatIsShown() const;
    // A user's click on a radio button: the radio rule, after a new swap or give-away has left the wanted day of a
    // stored request chosen for withdrawal.
    void radioClicked(QRadioButton* radio);

    void Event_Open();

private:
    void popupChanged(QComboBox* popup);
};
