// The help window and the about box, driven on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "buildinfo.h"
#include "core/app.h"
#include "grid/windowmain.h"
#include "platform/platform.h"
#include "shell/menubar.h"
#include "shell/windowabout.h"
#include "shell/windowhints.h"
#include "support/scriptedseams.h"

namespace {

// Runs queued events, then delivers pending deferred deletions (those from deleteLater), then runs
// events once more so anything those deletions posted is handled too. Tests call it after a close
// and before checking whether the window still exists.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Sends only a press, with no release, straight to the given widget rather than to the focus
// widget. The text is the character the press carries, e.g. "\r" for Return, character 27 for
// Escape, or empty for Shift alone.
void key(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
}

// Sends only a left-button press, with no release, at a local point (5,5 by default) with the
// matching global position. The closing cases therefore exercise whatever reacts to the press
// alone.
void click(QWidget* w, QPoint at = QPoint(5, 5)) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// A dark palette on the application for the length of a scope.
struct DarkAppearance {
    // Saves the application palette first so the destructor can put it back. The new palette is
    // built from a default one, so every role not set here keeps its default.
    DarkAppearance() : saved(QApplication::palette()) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2E));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
        dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        QApplication::setPalette(dark);
    }
    ~DarkAppearance() { QApplication::setPalette(saved); }
    QPalette saved;
};

// Each test gets the shared application object with its definitions applied again, the help
// window's remembered top, left, height and width zeroed (so placing starts from "nothing
// remembered"), and debug off.
class ShellWindows : public ::testing::Test {
protected:
    void SetUp() override {
        a = app();
        a->App02Definitions();
        a->wht = a->whl = a->whh = a->whw = 0;
        a->pDebug = false;
    }
    void TearDown() override {
        // Closes whatever help or about window a test left open, then settles so its deferred
        // deletion happens before the next test's SetUp.
        if (auto* w = a->existingWindowHints()) w->close();
        if (auto* w = a->existingWindowAbout()) w->close();
        settle();
        a->pDebug = false;
    }
    // Saves a picture of the window when ZORVIX_SHOTS names a folder.
    static void shot(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("ZORVIX_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Settles before grabbing so pending layout and paint events are done and the picture
        // shows the finished window.
        settle();
        w->grab().save(dir + "/" + name + ".png");
    }
    App* a = nullptr;
};

// ---- Window places with the menu bar ----

// The main window gets the menu bar as it is shown; the place rule measures the window with it, so the size
// recorded for the preferences file's writer is the window's own and centring counts the bar.
TEST_F(ShellWindows, MainWindowRecordsItsSizeWithTheMenuBar) {
    // With the menu items made and the main window's remembered place zeroed, the test expects the
    // recorded height, width and top-left to equal the geometry of the shown window, bar included.
    a->App11Menuitems();
    a->fConnect = false;
    a->wmt = a->wml = a->wmh = a->wmw = 0;
    WindowMain* m = a->windowMain();
    settle();
    const auto* bar = m->findChild<QMenuBar*>(QStringLiteral("MenuBidding"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(a->wmh, m->height());
    EXPECT_EQ(a->wmw, m->width());
    EXPECT_EQ(QPoint(int(a->wml), int(a->wmt)), m->geometry().topLeft());
    // Deletes the main window through its guarded pointer and clears its flag. It then hides the
    // four menus of the shared menu bar instance so later tests in the same process start without
    // them.
    delete a->mainWin_.data();
    a->wMain = false;
    for (const char* name : {"MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"})
        MenuBidding::instance()->item(QString::fromLatin1(name))->setVisible(false);
}

// ---- Help window ----

TEST_F(ShellWindows, HelpWindowOpensAtItsRememberedPlaceWithinTheLimits) {
    // Expected centred place for a 960×720 window, with the top never above 45 and the left never
    // below 0. On a 1920×1080 screen at the origin: top = max(45, 180) = 180 and left = 480. On a
    // 1024×600 screen: top = max(45, -60) = 45.
    const QRect screen = platform::mainScreenGeometry();
    const int centredTop = std::max(45, screen.y() + (screen.height() - 720) / 2);
    const int centredLeft = std::max(0, screen.x() + (screen.width() - 960) / 2);
    const struct {
        qint64 wht, whl;
        int top, left;
    } cases[] = {
        {0, 123, centredTop, centredLeft},  // nothing remembered: centred, the left edge is not looked at
        {-5, 300, centredTop, centredLeft},
        {30, 200, 45, 200},  // never above 45
        {100, -50, 100, 0},  // never left of the screen
        {120, 240, 120, 240},
    };
    // Each case opens the window, checks it, then closes and settles. The ASSERT_FALSE at the top
    // proves the previous case's close cleared the flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wht << "," << c.whl);
        a->wht = c.wht;
        a->whl = c.whl;
        a->whh = a->whw = 0;
        ASSERT_FALSE(a->wHints);
        WindowHints* w = a->windowHints();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(a->wHints);
        EXPECT_EQ(w->geometry().topLeft(), QPoint(c.left, c.top));  // the content area's corner
        EXPECT_EQ(a->wht, c.top);
        EXPECT_EQ(a->whl, c.left);
        EXPECT_EQ(a->whh, w->height());
        // The width is expected to be recorded as the fixed 960, while the height is compared with
        // the window's actual height.
        EXPECT_EQ(a->whw, 960);
        EXPECT_EQ(a->windowHints(), w);  // exists at most once
        w->close();
        settle();
        EXPECT_FALSE(a->wHints);
        EXPECT_EQ(a->existingWindowHints(), nullptr);
    }
}

TEST_F(ShellWindows, HelpWindowLayout) {
    WindowHints* w = a->windowHints();
    EXPECT_EQ(w->windowTitle(), "Hinweise");
    EXPECT_EQ(w->size(), QSize(960, 720));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w->PushClose->text(), "Schliessen");
    EXPECT_EQ(w->PushClose->geometry(), QRect(430, 680, 100, 20));
    EXPECT_TRUE(w->PushClose->isDefault());
    // Paragraphs are separated by a blank line. Seven are expected, and only the first and last
    // are checked word for word.
    const QStringList paragraphs = w->LabelListing->text().split("\n\n");
    ASSERT_EQ(paragraphs.size(), 7);
    EXPECT_EQ(paragraphs[0], "Hallo Zorvix-Crack!");
    EXPECT_EQ(paragraphs[6], "Viel Spass und clear skies");
    EXPECT_EQ(w->LabelListing->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(w->LabelTrace->text().isEmpty());
    EXPECT_EQ(w->LabelTrace->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(w->CanvasPano->geometry(), QRect(190, 561, 570, 100));
}

TEST_F(ShellWindows, HelpWindowPanoramaFillsTheWholeCanvas) {
    WindowHints* w = a->windowHints();
    settle();
    // The grab is expected to be exactly the canvas size, so the sampled blocks below stay inside
    // the image.
    const QImage canvas = w->CanvasPano->grab().toImage();
    ASSERT_EQ(canvas.size(), QSize(570, 100));
    // Black sky along the top edge, bright regolith along the bottom edge, from corner to corner.
    const auto lightness = [&](int x0, int y0) {
        int sum = 0;
        for (int y = y0; y < y0 + 3; ++y)
            for (int x = x0; x < x0 + 10; ++x) sum += QColor(canvas.pixel(x, y)).lightness();
        // Average lightness of a 10×3 block (30 pixels). At x = 560 the block covers columns
        // 560–569, the last ten of 570. At y = 97 it covers rows 97–99, the last three of 100.
        // Together the samples reach both corners.
        return sum / 30;
    };
    for (int x : {0, 280, 560}) {
        EXPECT_LT(lightness(x, 0), 40) << x;
        EXPECT_GT(lightness(x, 97), 120) << x;
    }
}

TEST_F(ShellWindows, HelpWindowMovesRecordTopAndLeftOnly) {
    WindowHints* w = a->windowHints();
    // Odd values that no placing rule produces. If they are still 11 and 22 after the move, the
    // move did not rewrite height and width.
    a->whh = 11;
    a->whw = 22;
    // Moves the window without resizing it; settle delivers the move event that records the new
    // place.
    w->setGeometry(QRect(QPoint(310, 205), w->size()));
    settle();
    EXPECT_EQ(a->wht, 205);
    EXPECT_EQ(a->whl, 310);
    EXPECT_EQ(a->whh, 11);
    EXPECT_EQ(a->whw, 22);
    w->close();
    settle();
    // Reopened at the place of the last move.
    w = a->windowHints();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(310, 205));
}

TEST_F(ShellWindows, HelpWindowHasItsMenuBarWhenPlacedAndKeepsItsPlaceOnReopening) {
    // With the menus shown the menu bar takes room above the content area; it must be there before the window
    // is placed, so that the recorded size is the window's own and showing the window changes nothing.
    a->App11Menuitems();
    // One case with nothing remembered, so the window is centred, and one with a remembered place.
    const struct { qint64 wht, whl; } cases[] = {{0, 0}, {150, 260}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wht << "," << c.whl);
        a->wht = c.wht;
        a->whl = c.whl;
        WindowHints* w = a->windowHints();
        settle();
        const auto* bar = w->findChild<QMenuBar*>(QStringLiteral("MenuBidding"));
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->height(), 0);
        // The content area keeps 960×720, so the window's recorded height is the content's 720
        // plus the bar's height, as the next checks expect.
        EXPECT_EQ(w->content->size(), QSize(960, 720));
        EXPECT_EQ(a->whh, w->height());
        EXPECT_EQ(a->whw, w->width());
        EXPECT_EQ(a->whh, 720 + bar->height());
        const QPoint placed = w->geometry().topLeft();
        EXPECT_EQ(QPoint(int(a->whl), int(a->wht)), placed);
        w->close();
        settle();
        // Reopened at the recorded place, it stands exactly where it stood.
        w = a->windowHints();
        settle();
        EXPECT_EQ(w->geometry().topLeft(), placed);
        EXPECT_EQ(QPoint(int(a->whl), int(a->wht)), placed);
        w->close();
        settle();
    }
    // Hides the menus again so the shared menu bar does not carry them into later tests.
    for (const char* name : {"MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"})
        MenuBidding::instance()->item(QString::fromLatin1(name))->setVisible(false);
}

TEST_F(ShellWindows, HelpWindowClosing) {
    const struct {
        const char* name;
        std::function<void(WindowHints*)> act;
        bool closes;
    } cases[] = {
        {"Escape", [](WindowHints* w) { key(w, Qt::Key_Escape, QString(QChar(27))); }, true},
        {"Escape on the button", [](WindowHints* w) { key(w->PushClose, Qt::Key_Escape, QString(QChar(27))); }, true},
        {"Ctrl-period", [](WindowHints* w) { key(w, Qt::Key_Period, ".", Qt::ControlModifier); }, true},
        {"period alone", [](WindowHints* w) { key(w, Qt::Key_Period, "."); }, false},
        {"another key", [](WindowHints* w) { key(w, Qt::Key_A, "a"); }, false},
        {"Return presses the close button", [](WindowHints* w) { key(w, Qt::Key_Return, "\r"); }, true},
        {"close button", [](WindowHints* w) { w->PushClose->click(); }, true},
        {"click on the window", [](WindowHints* w) { click(w, QPoint(900, 700)); }, true},
        {"click on the text", [](WindowHints* w) { click(w->LabelListing); }, true},
        {"click on the panorama", [](WindowHints* w) { click(w->CanvasPano); }, true},
    };
    // For cases that do not close, the window is closed afterwards so the next case opens a fresh
    // one. The check covers both the flag and whether the window object still exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHints* w = a->windowHints();
        ASSERT_TRUE(a->wHints);
        c.act(w);
        settle();
        EXPECT_EQ(a->wHints, !c.closes);
        EXPECT_EQ(a->existingWindowHints() == nullptr, c.closes);
        if (auto* open = a->existingWindowHints()) open->close();
        settle();
    }
}

// The inner scope closes the light-appearance window before the dark palette is applied. Otherwise
// the dark case would reuse the open window instead of opening one under the dark palette.
TEST_F(ShellWindows, HelpWindowBackgroundFollowsTheAppearanceAtOpening) {
    {
        WindowHints* w = a->windowHints();
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0x5E, 0x5E, 0x5E));
        shot(w, "hints-light");
        w->close();
        settle();
    }
    // Lives until the end of the test body, so the palette is restored before TearDown runs.
    DarkAppearance dark;
    WindowHints* w = a->windowHints();
    EXPECT_FALSE(w->autoFillBackground());
    EXPECT_NE(w->palette().color(QPalette::Window), QColor(0x5E, 0x5E, 0x5E));
    shot(w, "hints-dark");
}

// ---- About box ----

TEST_F(ShellWindows, AboutBoxOpensCentredWithoutCorrection) {
    WindowAbout* w = a->windowAbout();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(a->wAbout);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Über Zorvix"));
    EXPECT_EQ(w->size(), QSize(540, 570));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect screen = platform::mainScreenGeometry();
    // No minimum: on a screen lower than the box the top edge would be negative.
    EXPECT_EQ(w->pos(), QPoint(screen.x() + static_cast<int>((screen.width() - 540) / 2.0),
                               screen.y() + static_cast<int>((screen.height() - 570) / 2.0)));
    EXPECT_EQ(a->windowAbout(), w);
    // The box keeps no place of its own.
    a->wat = 0;
    a->wal = 0;
    w->move(20, 30);
    EXPECT_EQ(a->wat, 0);
    EXPECT_EQ(a->wal, 0);
}

TEST_F(ShellWindows, AboutBoxVersionAndNotice) {
    // First line of the notice template. It must contain neither a pound sign nor a percent sign,
    // and it must reappear unchanged as the label's first line.
    const QString note = WindowAbout::moneyDesign().split('\n').first();
    EXPECT_FALSE(note.contains(QChar(0x00A3)));
    EXPECT_FALSE(note.contains('%'));
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        a->pDebug = debug;
        WindowAbout* w = a->windowAbout();
        const QStringList lines = w->LabelMoney->text().split('\n');
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[0], note);
        // A stage code of 2 adds " (Beta)" after the release. Debug appends " DEBUG" after that,
        // e.g. "Version 2023 Release 1 (Beta) DEBUG".
        const QString beta = ZORVIX_STAGE_CODE == 2 ? " (Beta)" : "";
        EXPECT_EQ(lines[2], "Version 2023 Release 1" + beta + (debug ? " DEBUG" : ""));
        EXPECT_EQ(lines[4], QString::fromUtf8(ZORVIX_NOTICE));
        w->close();
        settle();
        EXPECT_FALSE(a->wAbout);
    }
}

// Any key press that carries text closes the box; Shift alone carries empty text and does not. A
// click anywhere closes it except on the badge, which opens its page instead.
TEST_F(ShellWindows, AboutBoxClosing) {
    const struct {
        const char* name;
        std::function<void(WindowAbout*)> act;
        bool closes;
    } cases[] = {
        {"a letter", [](WindowAbout* w) { key(w, Qt::Key_A, "a"); }, true},
        {"Escape", [](WindowAbout* w) { key(w, Qt::Key_Escape, QString(QChar(27))); }, true},
        {"Return", [](WindowAbout* w) { key(w, Qt::Key_Return, "\r"); }, true},
        {"Shift alone", [](WindowAbout* w) { key(w, Qt::Key_Shift, ""); }, false},
        {"click on the window", [](WindowAbout* w) { click(w, QPoint(10, 300)); }, true},
        {"click on the title", [](WindowAbout* w) { click(w->LabelTitle); }, true},
        {"click on the text block", [](WindowAbout* w) { click(w->LabelAbout); }, true},
        {"click on the projector", [](WindowAbout* w) { click(w->CanvasZorvix); }, true},
        {"click on the badge", [](WindowAbout* w) { click(w->CanvasBadge); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowAbout* w = a->windowAbout();
        c.act(w);
        settle();
        EXPECT_EQ(a->wAbout, !c.closes);
        EXPECT_EQ(a->existingWindowAbout() == nullptr, c.closes);
        if (auto* open = a->existingWindowAbout()) open->close();
        settle();
    }
}

// Another top-level window taking activation is expected to close the box and delete it. The stack
// widget goes away at the end of the test.
TEST_F(ShellWindows, AboutBoxClosesWhenAnotherWindowComesToTheFront) {
    WindowAbout* w = a->windowAbout();
    w->activateWindow();
    settle();
    ASSERT_TRUE(w->isActiveWindow());
    QWidget other;
    other.show();
    other.activateWindow();
    settle();
    EXPECT_FALSE(a->wAbout);
    EXPECT_EQ(a->existingWindowAbout(), nullptr);
}

TEST_F(ShellWindows, AboutBoxBadgeOpensItsPage) {
    // Set before opening, because the box is expected to take the badge's link when it is made.
    a->config.linkBadge = "https://example.org/toolkit";
    WindowAbout* w = a->windowAbout();
    EXPECT_EQ(w->CanvasBadge->geometry(), QRect(196, 368, 150, 58));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->CanvasBadge->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w->CanvasBadge, &enter);
    EXPECT_EQ(w->CanvasBadge->cursor().shape(), Qt::PointingHandCursor);
    // The scripted seams record the URL instead of opening it. The box stays open, unlike a click
    // on any other part of it.
    click(w->CanvasBadge);
    ASSERT_EQ(scripted().openedUrls.size(), 1);
    EXPECT_EQ(scripted().openedUrls[0], QUrl("https://example.org/toolkit"));
    EXPECT_TRUE(a->wAbout);
}

TEST_F(ShellWindows, AboutBoxPictures) {
    WindowAbout* w = a->windowAbout();
    settle();
    const QImage badge = w->CanvasBadge->grab().toImage();
    const QImage projector = w->CanvasZorvix->grab().toImage();
    // The badge is drawn at its own size; the projector picture fills its canvas.
    EXPECT_GT(QColor(badge.pixel(75, 29)).saturation(), 100);
    int drawn = 0;
    // Samples every fourth pixel in each direction and counts those differing from the window
    // colour. More than 20 means the picture covers much of the canvas, not a small corner.
    for (int y = 0; y < projector.height(); y += 4)
        for (int x = 0; x < projector.width(); x += 4)
            if (projector.pixel(x, y) != w->palette().color(QPalette::Window).rgb()) ++drawn;
    EXPECT_GT(drawn, 20);
}

TEST_F(ShellWindows, AboutBoxBackgroundFollowsTheAppearanceAtOpening) {
    {
        WindowAbout* w = a->windowAbout();
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xB3, 0xB3, 0xB3));
        EXPECT_EQ(w->LabelTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
        shot(w, "about-light");
        w->close();
        settle();
    }
    DarkAppearance dark;
    WindowAbout* w = a->windowAbout();
    EXPECT_FALSE(w->autoFillBackground());
    // Readable on the dark background.
    EXPECT_GT(w->LabelAbout->palette().color(QPalette::WindowText).lightness(), 128);
    shot(w, "about-dark");
}

}  // namespace
