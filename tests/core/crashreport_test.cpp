/*
 * Checks how crashreport turns call frames into a report: build names the first frame that counts
 * as the program's own, lists every frame under a header and words the fatal text; frameName turns
 * C++ signatures into that frame form.
 */
#include <gtest/gtest.h>

#include "core/crashreport.h"

TEST(CrashReport, NamesTheFirstOwnFrameAndListsEveryFrame) {
    const QStringList frames = {"QtCore.helper%(int)", "App.App22Listbox%()", "WindowMain.PushSave_Action%()",
                                "main"};
    // The QtCore frame is passed over, and the method drops its "%()" tail.
    const auto r = crashreport::build(frames, 0, "", "Out of bounds");
    EXPECT_EQ(r.method, "App.App22Listbox");
    EXPECT_EQ(r.stack, "Zorvix methods stack:\n\nQtCore.helper%(int)\nApp.App22Listbox%()\n"
                       "WindowMain.PushSave_Action%()\nmain\n");
    EXPECT_EQ(r.fatalText, "Zorvix bug in the subroutine 'App.App22Listbox':\rOut of bounds exception!");
}

TEST(CrashReport, KindAndNumberRules) {
    EXPECT_EQ(crashreport::build({"x"}, 0, "", "").fatalText,
              "Zorvix bug in the subroutine '':\rUnhandled exception!");
    // A nonzero number outweighs the kind: the text becomes "42 / 'broken'!" and "Database" does
    // not appear.
    EXPECT_EQ(crashreport::build({"ZorvixThing"}, 42, "broken", "Database").fatalText,
              "Zorvix bug in the subroutine 'ZorvixThing':\r42 / 'broken'!");
    // An empty frame list still gives the header and its blank line.
    EXPECT_EQ(crashreport::build({}, 0, "", "").stack, "Zorvix methods stack:\n\n");
}

TEST(CrashReport, FrameNames) {
    EXPECT_EQ(crashreport::frameName("App::App22Listbox()"), "App.App22Listbox%()");
    EXPECT_EQ(crashreport::frameName("WindowMain::closeEvent(QCloseEvent*)"), "WindowMain.closeEvent%(QCloseEvent*)");
    EXPECT_EQ(crashreport::frameName("main"), "main");
    EXPECT_TRUE(crashreport::isOwnFrame("App.x"));
    // Sharing the first letters of "App" is not enough for a frame to count as the program's own.
    EXPECT_FALSE(crashreport::isOwnFrame("Apple.x"));
}
