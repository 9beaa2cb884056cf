#pragma once
// The help window: a fixed help text, a lunar panorama and a close button.

#include "core/appwindow.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

class WindowHints : public AppWindow {
    Q_OBJECT
public:
    WindowHints();

    QLabel* LabelListing = nullptr;
    QPushButton* PushClose = nullptr;
    QLabel* LabelTrace = nullptr;
    QWidget* CanvasPano = nullptr;
    // The window's content area at its laid-out size; a menu bar goes above it (frame()->setMenuBar()).
    QWidget* content = nullptr;
    QVBoxLayout* frame() const { return frame_; }

    static QString helpText();

    void Event_Open();
    bool Event_MouseDown(int x, int y);
    void PushClose_Action();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QVBoxLayout* frame_ = nullptr;
};
