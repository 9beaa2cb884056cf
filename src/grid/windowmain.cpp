#include "grid/windowmain.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"

WindowMain::WindowMain(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zorvix"));
    auto* layout = new QVBoxLayout(this);
    PushQuit = new QPushButton(QStringLiteral("Beenden"), this);
    layout->addWidget(PushQuit);
    connect(PushQuit, &QPushButton::clicked, this, [] { app()->quitApp(0); });
    app()->wMain = true;
}

void WindowMain::closeEvent(QCloseEvent* e) {
    app()->wMain = false;
    e->accept();
    app()->quitApp(0);
}

WindowMain* App::windowMain() {
    if (!mainWin_) {
        mainWin_ = new WindowMain;
        mainWin_->show();
    }
    return static_cast<WindowMain*>(mainWin_.data());
}

WindowMain* App::existingWindowMain() const { return static_cast<WindowMain*>(mainWin_.data()); }
