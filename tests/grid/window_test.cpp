/*
 * Tests the main window of the grid: where it opens and what it records when moved, the texts,
 * places and size limits of its controls, the colours of its labels, header clicks and the keys
 * that close it. Each test sets remembered values in a first, and only then calls w() to open the
 * window, because the window reads those values when it opens. The last two tests build the grid
 * as well, then drive the window with header signals and key presses.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "buildinfo.h"
#include "gridtest.h"

namespace {

using WindowTest = GridTest;

TEST_F(WindowTest, FormTextsPlacesAndOpening) {
    // pDebug must be set before the window opens, so that the version text carries DEBUG.
    a->pDebug = true;
    a->wmt = 20;
    a->wml = -200;
    WindowMain* m = w();
    EXPECT_TRUE(a->wMain);
    EXPECT_EQ(m->windowTitle(), "Zorvix");
    // The remembered place is corrected as the window opens: a top of 20 becomes 45, a left of
    // -200 becomes 0, and both are written back to a.
    EXPECT_EQ(a->wmt, 45);
    EXPECT_EQ(a->wml, 0);
    EXPECT_EQ(m->geometry().topLeft(), QPoint(0, 45));
    EXPECT_EQ(a->wmw, 1130);
    EXPECT_EQ(a->wmh, 630);
    EXPECT_EQ(m->Content->size(), QSize(1130, 630));
    EXPECT_EQ(m->LabelVersion->text(), "Version 2023 Release 1 DEBUG");
    EXPECT_EQ(WindowMain::textColour(m->LabelVersion), a->colblack);
    EXPECT_EQ(WindowMain::textColour(m->LabelWeekend), a->colperu);
    EXPECT_EQ(WindowMain::textColour(m->LabelSpecial), a->colmint);
    EXPECT_EQ(m->LabelCopyright->text(), QString::fromUtf8(ZORVIX_NOTICE));
    EXPECT_EQ(m->LabelTrace->text(), "");
    EXPECT_EQ(m->LabelTitle->text(), QString::fromUtf8("Zorvix ©  -  Das Einsatzplanungs-Tool des Zorvi-Operators"));
    // Each control is paired with its expected geometry; on a mismatch, the class name in the
    // message tells which control failed.
    struct Place {
        QWidget* control;
        QRect rect;
    } places[] = {
        {m->PopupMtYear, {466, 67, 189, 20}},   {m->PushQuit, {1010, 582, 100, 20}},
        {m->PushSave, {1010, 493, 100, 20}},    {m->PushPrefs, {20, 582, 100, 20}},
        {m->PushPlanner, {152, 582, 100, 20}},  {m->PushSwitch, {874, 582, 100, 20}},
        {m->LabelOptions, {177, 493, 933, 20}}, {m->LabelTrace, {20, 624, 1085, 14}},
        {m->Line1, {311, 592, 500, 1}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.rect) << p.control->metaObject()->className();
    EXPECT_EQ(m->ListBidding->pos(), QPoint(20, 115));
    EXPECT_EQ(m->ListBidding->height(), 340);
    EXPECT_EQ(m->PushQuit->text(), "Beenden");
    EXPECT_EQ(m->PushPrefs->text(), QString::fromUtf8("Präferenzen"));
    EXPECT_EQ(m->PushSave->text(), "Sichern");
    EXPECT_EQ(m->PushPlanner->text(), "Planung");
    EXPECT_EQ(m->PushSwitch->text(), "Abtauschen");
    EXPECT_TRUE(m->PushQuit->isDefault());
    EXPECT_FALSE(m->PushSave->isEnabled());
    EXPECT_FALSE(m->PushPlanner->isEnabled());
    EXPECT_FALSE(m->PushSwitch->isEnabled());
    // The height may grow by ten pixels, from 630 to 640, while the width is fixed at 1130.
    EXPECT_EQ(m->minimumHeight(), 630);
    EXPECT_EQ(m->maximumHeight(), 640);
    EXPECT_EQ(m->minimumWidth(), 1130);
    EXPECT_EQ(m->maximumWidth(), 1130);
    for (QWidget* b : {static_cast<QWidget*>(m->PushQuit), static_cast<QWidget*>(m->PopupMtYear)})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowTest, RememberedPlaceBeyondTheScreenCentresTheWindowAndMovesAreRecorded) {
    a->wmt = 3000;
    a->wml = 5000;
    WindowMain* m = w();
    // No part of the title row would be on the screen there: the window opens centred instead.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Only the vertical centre of the window has to land inside the screen.
    EXPECT_TRUE(screen.contains(QPoint(screen.width() / 2, m->geometry().top() + m->height() / 2)));
    // The left edge is centred and clamped at 0. On a 1920 wide screen, (1920 - 1130) / 2 gives
    // 395; on a screen narrower than the window it gives 0.
    EXPECT_EQ(m->geometry().left(), std::max(0, (screen.width() - m->width()) / 2));
    // The corrected top replaces the stored 3000.
    EXPECT_EQ(a->wmt, m->geometry().top());
    m->setGeometry(QRect(QPoint(200, 150), m->size()));  // moved: the content area's corner is recorded
    EXPECT_EQ(a->wmt, 150);
    EXPECT_EQ(a->wml, 200);
    m->resize(1130, 640);
    // Growing the window to 640 leaves the recorded height at 630.
    EXPECT_EQ(a->wmh, 630);
}

// The notice and the trace line are disabled labels: drawn dimmed in the platform's colour for disabled
// text, as the disabled buttons are; the enabled labels keep their own colours.
TEST_F(WindowTest, DisabledLabelsAreDrawnDimmed) {
    WindowMain* m = w();
    // The palette's colour for disabled window text is the colour the disabled labels are expected
    // to show.
    const QColor dimmed = QApplication::palette(m->LabelCopyright).color(QPalette::Disabled, QPalette::WindowText);
    // Counts only pixels whose RGB equals the colour exactly, so antialiased edges in other shades
    // are not counted.
    auto pixelsIn = [](QWidget* w, const QColor& colour) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).rgb() == colour.rgb();
        return n;
    };
    // A bold 12 pixel font with the text HEH gives strokes wide enough to hold pixels in the exact
    // colour.
    QFont broad = QApplication::font();
    broad.setPixelSize(12);
    broad.setBold(true);
    struct Case {
        const char* name;
        QLabel* label;
        bool enabled;
        QColor own;
    } cases[] = {
        {"notice", m->LabelCopyright, false, QColor(0, 0, 0)},
        {"trace", m->LabelTrace, false, QColor(0xFF, 0x26, 0x00)},
        {"version", m->LabelVersion, true, a->colblack},
        {"weekend legend", m->LabelWeekend, true, a->colperu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label->isEnabled(), c.enabled);
        EXPECT_EQ(WindowMain::textColour(c.label), c.own);
        c.label->setFont(broad);
        c.label->setText(QStringLiteral("HEH"));
        // An enabled label shows its own colour and none of the dimmed one; a disabled label shows
        // only the dimmed colour.
        EXPECT_EQ(pixelsIn(c.label, c.own) > 0, c.enabled);
        EXPECT_EQ(pixelsIn(c.label, dimmed) > 0, !c.enabled);
    }
}

TEST_F(WindowTest, HeaderClicksNeverSort) {
    // Skips the test when no database can be reached.
    CONNECT_OR_SKIP();
    addOperator("ZZ", "Zora");
    addOperator("AA", "Anton");
    addPeriod("202402", "N");
    build();
    // Both the press and the click signal are sent, as the header would send them for a mouse
    // click.
    emit grid()->horizontalHeader()->sectionPressed(0);
    emit grid()->horizontalHeader()->sectionClicked(0);
    // Zora was added first, yet Anton still stands above Zora after the click, so the rows kept
    // their order.
    EXPECT_EQ(grid()->cell(1, 0), "Anton");
    EXPECT_EQ(grid()->cell(3, 0), "Zora");
    EXPECT_FALSE(grid()->isSortingEnabled());
    EXPECT_TRUE(w()->ListBidding_HeaderPressed(0));
}

TEST_F(WindowTest, EscapeAndCommandPeriodCloseTheWindowOtherKeysDoNot) {
    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
        bool closes;
    } cases[] = {
        {Qt::Key_F, "f", Qt::NoModifier, false},
        {Qt::Key_Period, ".", Qt::NoModifier, false},
        {Qt::Key_Escape, QString(QChar(27)), Qt::NoModifier, true},
        {Qt::Key_Period, ".", Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        // A closing key destroys the window, so each case starts from a freshly built grid.
        build();  // demonstration grid: the editor stands on day 1 and the grid has the focus
        ASSERT_TRUE(grid()->isEditing());
        const QString before = grid()->cell(1, 1);
        key(c.key, c.text, c.mods);
        // Runs the pending deleteLater deletions, so that a closed window is really gone before
        // the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(a->wMain, !c.closes) << c.key;
        EXPECT_EQ(a->existingWindowMain() == nullptr, c.closes) << c.key;
        if (c.closes) {
            // The cell still holds its blank: the key that closed the window was not typed into
            // the editor.
            EXPECT_EQ(before, " ") << "closing keys are no codes";
        }
    }
}

}  // namespace
