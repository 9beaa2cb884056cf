#pragma once
// The help window: a fixed help text, a lunar panorama and a close button.

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class WindowHints : public QWidget {
    Q_OBJECT
public:
    explicit WindowHints(QWidget* parent = nullptr);

    QLabel* LabelListing = nullptr;
    QPushButton* PushClose = nullptr;
    QLabel* LabelTrace = nullptr;
    QWidget* CanvasPano = nullptr;
    // The window's content area at its laid-out size; a menu bar goes above it (frame()->setMenuBar()).
    QWidget* content = nullptr;
    QVBoxLayout* frame() const { return frame_; }

    static QString helpText();

    void Event_Open();
    void Event_Moved();
    bool Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    bool Event_MouseDown(int x, int y);
    void PushClose_Action();
    void Event_Close();

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QVBoxLayout* frame_ = nullptr;
};
