// The main of every GUI-level test binary: one App object on the offscreen platform, throw-away user
// folders, and fresh scripted seams before each test.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/app.h"
#include "support/scriptedseams.h"

namespace {
class FreshSeams : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetScriptedSeams(); }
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSeams);
    return RUN_ALL_TESTS();
}
