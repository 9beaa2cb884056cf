/*
 * Binds a top-level window to a WindowSlot, member pointers to its open flag and its place in the
 * shared App state. placeByRule or markOpen sets the flag, and moves are then written back to top
 * and left. Closing clears the flag, empties the holder only if it still points here, and then
 * runs the windowClosed hook. Because of WA_DeleteOnClose, an accepted close deletes the window.
 * Escape and Ctrl+"." close it, and Return and Enter click the default button.
 */
#include "core/appwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMoveEvent>
#include <QPushButton>

#include "core/app.h"
#include "platform/platform.h"

Qt::WindowFlags AppWindow::fixedWindowFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::WindowMinimizeButtonHint;
}

AppWindow::AppWindow(const WindowSlot& slot, QPointer<QWidget>* holder, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), slot_(slot), holder_(holder) {
    setAttribute(Qt::WA_DeleteOnClose);
}

// The holder check keeps a newer window of the same slot from losing its flag when an older one
// dies.
AppWindow::~AppWindow() {
    // A window deleted without closing (a test's clean-up) is closed as far as the shared state goes.
    if (App* a = app(); a && a->*slot_.open && holder_ && holder_->data() == this) a->*slot_.open = false;
}

void AppWindow::placeByRule() {
    App* a = app();
    platform::placeWindow(this, a->*slot_.top, a->*slot_.left, a->*slot_.height, a->*slot_.width);
    // The flag is set after placing, so the placing move itself is not recorded by moveEvent.
    a->*slot_.open = true;
}

void AppWindow::markOpen() { app()->*slot_.open = true; }

bool AppWindow::isOpenByFlag() const { return app()->*slot_.open; }

int AppWindow::menuBarHeight() const {
    const QLayout* l = layout();
    const QWidget* bar = l ? l->menuBar() : nullptr;
    if (!bar || bar->isHidden()) return 0;
    const int h = bar->heightForWidth(width());
    // heightForWidth gives -1 for bars without height-for-width, hence the fallback to sizeHint.
    return h >= 0 ? h : bar->sizeHint().height();
}

void AppWindow::setDefaultButton(QPushButton* button) {
    // Searches every descendant button, so afterwards at most the given one is default; passing
    // null clears them all.
    for (QPushButton* each : findChildren<QPushButton*>()) each->setDefault(each == button);
}

QPushButton* AppWindow::defaultButton() const {
    for (QPushButton* each : findChildren<QPushButton*>())
        if (each->isDefault()) return each;
    return nullptr;
}

bool AppWindow::isCloseKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Escape ||
           ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_Period);
}

void AppWindow::keyPressEvent(QKeyEvent* e) {
    if (closesOnKeys() && isCloseKey(e)) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A disabled or hidden default button lets the key fall through to QWidget.
        if (QPushButton* b = defaultButton(); b && b->isEnabled() && b->isVisible()) {
            b->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void AppWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    App* a = app();
    // Moves while the flag is clear, such as before opening, are not stored.
    if (!recordsMoves() || !(a->*slot_.open)) return;
    a->*slot_.top = platform::windowTop(this);
    a->*slot_.left = platform::windowLeft(this);
}

void AppWindow::closeEvent(QCloseEvent* e) {
    App* a = app();
    a->*slot_.open = false;
    if (holder_ && holder_->data() == this) *holder_ = nullptr;
    windowClosed();
    // Accepting lets the close proceed, which deletes the window.
    e->accept();
}

void raiseWindow(QWidget* w) { platform::bringToFront(w); }
