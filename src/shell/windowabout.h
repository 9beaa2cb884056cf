#pragma once
// The about box: the projector picture, a title, a text about the program and its maker, the toolkit's badge
// and the version and notice text. It closes on any key, on a click and when it stops being the front window.

#include "core/appwindow.h"

class QGroupBox;
class QLabel;

class WindowAbout : public AppWindow {
    Q_OBJECT
public:
    WindowAbout();

    QWidget* CanvasBadge = nullptr;
    QLabel* LabelTitle = nullptr;
    QGroupBox* GroupBoxAbout = nullptr;
    QLabel* LabelAbout = nullptr;
    QWidget* CanvasZorvix = nullptr;
    QLabel* LabelMoney = nullptr;

    // The design text of LabelMoney, with the version placeholder "£" and the notice placeholder "%".
    static QString moneyDesign();

    void Event_Open();
    bool Event_KeyDown(const QString& key);
    bool Event_MouseDown(int x, int y);
    void Event_Deactivate();
    void CanvasBadge_MouseEnter();
    bool CanvasBadge_MouseDown(int x, int y);

protected:
    // Centred at every opening: its place is never recorded.
    bool recordsMoves() const override { return false; }
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool wasActive_ = false;
};
