#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>

#include "core/app.h"
#include "core/appwindow.h"

namespace {

// A window of the program in its smallest form, kept in the swap window's slot of the shared state.
class ProbeWindow : public AppWindow {
public:
    static QPointer<QWidget> holder;
    ProbeWindow()
        : AppWindow({&AppState::wSwitch, &AppState::wst, &AppState::wsl, &AppState::wsh, &AppState::wsw}, &holder) {
        setFixedSize(300, 200);
        PushA = new QPushButton(QStringLiteral("A"), this);
        PushB = new QPushButton(QStringLiteral("B"), this);
        PushB->move(0, 40);
        connect(PushA, &QPushButton::clicked, [this] { ++clicksA; });
        connect(PushB, &QPushButton::clicked, [this] { ++clicksB; });
    }
    void Event_Open() {
        ++opens;
        placeByRule();
    }
    QPushButton* PushA;
    QPushButton* PushB;
    int opens = 0, clicksA = 0, clicksB = 0;
};
QPointer<QWidget> ProbeWindow::holder;

void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &e);
}

TEST(AppWindow, CreatedOnceOpenedAtItsPlaceAndClosedByItsKeys) {
    App* a = app();
    a->wst = 300;
    a->wsl = 200;
    auto* w = openWindowOnce<ProbeWindow>(ProbeWindow::holder);
    EXPECT_EQ(openWindowOnce<ProbeWindow>(ProbeWindow::holder), w) << "a second reference finds the same window";
    EXPECT_EQ(w->opens, 1);
    EXPECT_TRUE(a->wSwitch);
    EXPECT_EQ(a->wst, 300);
    EXPECT_EQ(a->wsl, 200);
    EXPECT_EQ(a->wsh, 200);
    EXPECT_EQ(a->wsw, 300);

    // Return presses the default button while it is enabled, and nothing else.
    w->setDefaultButton(w->PushB);
    EXPECT_EQ(w->defaultButton(), w->PushB);
    press(w, Qt::Key_Return);
    EXPECT_EQ(w->clicksB, 1);
    w->PushB->setEnabled(false);
    press(w, Qt::Key_Enter);
    EXPECT_EQ(w->clicksB, 1);
    EXPECT_EQ(w->clicksA, 0);

    // Ctrl+"." closes; the flag and the pointer are cleared, the place stays for the next opening.
    press(w, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_FALSE(a->wSwitch);
    EXPECT_TRUE(ProbeWindow::holder.isNull());
    EXPECT_EQ(a->wst, 300);

    auto* again = openWindowOnce<ProbeWindow>(ProbeWindow::holder);
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(a->wSwitch);
    press(again, Qt::Key_Escape);
    EXPECT_FALSE(a->wSwitch);
    EXPECT_TRUE(ProbeWindow::holder.isNull());
}

}  // namespace
