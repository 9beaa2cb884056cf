#pragma once
// The planner window "Optimierung": starts the planner for the month shown in the main window, shows its
// trace, and publishes the plan.

#include "core/appwindow.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class WindowOptimizer : public AppWindow {
    Q_OBJECT
public:
    WindowOptimizer();

    // The content area below the menu bar; the controls' places are measured from its top-left corner.
    QWidget* Content = nullptr;

    QLabel* LabelOpt = nullptr;
    QPushButton* PushRun = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* TextProg = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* TextMsgs = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LabelSave = nullptr;
    QPushButton* PushSave = nullptr;
    QLabel* LabelEmail = nullptr;
    QPushButton* PushEmails = nullptr;
    QPushButton* PushClose = nullptr;
    QLabel* LabelTrace = nullptr;

    void Event_Open();
    void PushRun_Action();
    void PushSave_Action();
    void PushClose_Action();
};
