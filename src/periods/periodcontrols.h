#pragma once
// The controls of the preferences window's two period pages that the period operations read and set:
// the page "Änderungen" (a month's special shows) and the group "Plan korrigieren" of the page
// "Optimierung" (fixing and unfixing a month), with the window's own two buttons.

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

struct PeriodControls {
    QWidget* window = nullptr;

    // "Änderungen": month (row tags are period records), day ("Tag", "-", "1." ...), language
    // ("Sprachen", "-", "E", "I", "F"), the shown list and the two buttons.
    QComboBox* PopupXMtYear = nullptr;
    QComboBox* PopupXDay = nullptr;
    QComboBox* PopupXLang = nullptr;
    QLabel* LabelXList = nullptr;
    QPushButton* PushXAdd = nullptr;
    QPushButton* PushXRemove = nullptr;

    // "Plan korrigieren": "Periode", "-", then the published months (unfix) or the open ones (fix).
    QComboBox* PopupPeriodUnfix = nullptr;
    QComboBox* PopupPeriodFix = nullptr;
    QPushButton* PushOkay = nullptr;

    // "Abspeichern" and "Schliessen".
    QPushButton* PushSave = nullptr;
    QPushButton* PushClose = nullptr;

    // Gives a button the window's default flag or takes it away (the button that answers Return).
    std::function<void(QPushButton*, bool)> setDefault;

    bool hasSpecialsPage() const {
        return PopupXMtYear && PopupXDay && PopupXLang && LabelXList && PushXAdd && PushXRemove;
    }
    bool hasFixGroup() const { return PopupPeriodUnfix && PopupPeriodFix && PushOkay && PushSave && PushClose; }
};

// The controls of the open preferences window; all null while it is closed.
PeriodControls periodControls();
