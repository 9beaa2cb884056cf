#pragma once

#include <QWidget>

class QPushButton;

// The main window: month pop-up, bidding grid and the buttons.
class WindowMain : public QWidget {
    Q_OBJECT
public:
    explicit WindowMain(QWidget* parent = nullptr);
    QPushButton* PushQuit = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};
