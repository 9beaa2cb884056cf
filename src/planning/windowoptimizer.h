#pragma once
// The planner window "Optimierung": starts the planner for the month shown in the main window, shows its
// trace, and publishes the plan. It follows the main window: every load of a month there names that month
// here and drops the plan of the month before.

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

    // The month the window plans and publishes: the one the main window shows, named in LabelOpt.
    QString month() const { return month_; }
    void showMonth(const QString& month);

    void Event_Open();
    void PushRun_Action();
    void PushSave_Action();
    void PushClose_Action();

private:
    QString month_;
};
