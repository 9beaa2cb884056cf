// The main of every GUI-level test binary: one App object on the offscreen platform, throw-away user
// folders, and fresh scripted seams before each test.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include "core/app.h"
#include "core/database.h"
#include "support/scriptedseams.h"

namespace {
// Every test starts from the state of a freshly constructed App with fresh seams, and leaves no window
// or shown menu behind for the next test of the same binary.
class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        resetScriptedSeams();
        app()->resetState();
        forgetUnknownChanges();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) windows.append(w);
        for (const QPointer<QWidget>& w : windows) {
            if (!w) continue;  // went with a window deleted before it
            w->hide();
            // The menus belong to the menu bar object for the whole run: they are only closed.
            if (!qobject_cast<QMenu*>(w.data())) delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app()->resetState();
        forgetUnknownChanges();
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("ZORVIX_CONFIG", (home.path() + "/zorvix.conf").toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    App a(argc, argv);
    resetScriptedSeams();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
