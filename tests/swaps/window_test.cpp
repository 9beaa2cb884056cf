// The swap window by itself: its controls as the form has them, the radio rule, placement, keys, and a
// fresh window after closing.

#include <QMenuBar>
#include <QSignalBlocker>

#include "platform/platform.h"
#include "swapstest.h"

namespace {

using SwapWindow = SwapTest;

// Sets a pop-up's rows and selection without running its handler (the rule is what is tested).
void fill(QComboBox* p, int rows, int selected) {
    // Signals stay blocked until the end of this function, so neither the clearing nor the index
    // change reaches the window's handlers.
    const QSignalBlocker quiet(p);
    WindowSwitching::clearPopup(p);
    // clearPopup leaves row 0 as the placeholder, so fill(p, 4, 1) yields the placeholder plus
    // "1.", "2.", "3." with "1." (tag "1") selected.
    for (int i = 1; i < rows; ++i) WindowSwitching::addRow(p, QString::number(i) + ".", QString::number(i));
    p->setCurrentIndex(selected);
}

TEST_F(SwapWindow, ControlsAsTheFormHasThem) {
    // windowSwitching opens the window, while existingWindowSwitching only looks it up.
    WindowSwitching* s = a->windowSwitching();
    EXPECT_EQ(s->windowTitle(), "Einsatz-Abtausch");
    // The form's size, taller by the menu bar's height where the shared menu bar is attached.
    EXPECT_EQ(s->size(), QSize(585, 698 + s->menuBarHeight()));
    EXPECT_EQ(s->minimumSize(), QSize(64, 64));
    EXPECT_EQ(s->maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(s->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(s->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(s->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(s->isVisible());

    // Built from UTF-8 to form the "übernehmen" caption below.
    const QString u = QString::fromUtf8("ü");
    struct Case {
        QWidget* control;
        QRect place;  // as the form gives it: from the content area's corner, below the menu bar
        QString text;
        bool enabled, visible;
    } cases[] = {
        {s->PushClose, {243, 648, 100, 20}, "Schliessen", true, true},
        {s->GroupBoxRequest, {20, 25, 545, 286}, "Abtausch-Wunsch", true, true},
        {s->LabelR1, {40, 61, 100, 20}, QString::fromUtf8("Ich möchte im"), true, true},
        {s->PushReq, {243, 266, 100, 20}, "Tauschen", false, true},
        {s->PopupReqMonth, {138, 63, 160, 20}, " -", true, true},
        {s->PopupReqDay, {410, 62, 60, 20}, " -", true, true},
        {s->LabelR2, {320, 61, 77, 20}, "meinen Tag", true, true},
        {s->RadioReq1, {40, 124, 258, 20}, " tauschen mit dem" + QString(25, ' ') + "von", false, true},
        {s->RadioReq2, {40, 169, 138, 20}, " abgeben an", false, true},
        {s->FieldReqUser1, {305, 124, 205, 22}, "-", false, true},
        {s->RadioReq3, {40, 214, 505, 20}, " Doch diesen Tag nicht mehr tauschen oder abgeben!", false, true},
        {s->PopupReqUser2, {185, 171, 205, 20}, " -", false, true},
        {s->PopupReqDay1, {185, 126, 60, 20}, " -", false, true},
        {s->FieldReqUser1ID, {305, 143, 40, 23}, "", false, false},
        {s->FieldReqUser1EM, {350, 143, 160, 23}, "", false, false},
        {s->GroupBoxConfirm, {20, 340, 545, 285}, QString::fromUtf8("Abtausch bestätigen"), false, true},
        {s->LabelC1, {40, 375, 161, 20}, "Ich bin einverstanden, im", true, true},
        {s->PushConf, {243, 578, 100, 20}, QString::fromUtf8("Bestätigen"), false, true},
        {s->PopupConfMonth, {203, 376, 160, 20}, " -", true, true},
        {s->LabelC2, {380, 374, 59, 20}, "den Tag", true, true},
        {s->PopupConfDay, {445, 376, 60, 20}, " -", true, true},
        {s->RadioConf1, {40, 433, 288, 20}, " abzutauschen gegen den" + QString(22, ' ') + "von", false, true},
        {s->RadioConf2, {40, 478, 500, 20}, " von" + QString(62, ' ') + "zu " + u + "bernehmen.", false, true},
        {s->RadioConf3, {40, 523, 274, 20}, "Sorry, kann diesen Tag nicht abgeben!", false, true},
        {s->FieldConfUser1, {335, 432, 205, 22}, "-", false, true},
        {s->FieldConfUserEM, {380, 452, 160, 23}, "", false, false},
        {s->FieldConfUserID, {335, 452, 40, 23}, "", false, false},
        {s->FieldConfDay1, {230, 432, 50, 22}, "-", false, true},
        {s->FieldConfUser2, {96, 477, 205, 22}, "-", false, true},
    };
    for (const auto& c : cases) {
        // Used in failure messages; the two hidden fields have no text, so their x coordinate
        // names them.
        const QString what = c.text.isEmpty() ? QString::number(c.place.x()) : c.text;
        // Mapped to Content so the expected places stay the form's own, whatever the menu bar adds
        // above.
        EXPECT_EQ(QRect(c.control->mapTo(s->Content, QPoint()), c.control->size()), c.place) << what.toStdString();
        QString text;
        // At most one cast matches a control; text stays empty when none does.
        if (auto* b = qobject_cast<QAbstractButton*>(c.control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(c.control)) text = l->text();
        if (auto* f = qobject_cast<QLineEdit*>(c.control)) text = f->text();
        if (auto* p = qobject_cast<QComboBox*>(c.control)) text = p->currentText();
        if (auto* g = qobject_cast<QGroupBox*>(c.control)) text = g->title();
        EXPECT_EQ(text, c.text);
        // Enabled as declared (a control inside a disabled group box follows the box).
        EXPECT_EQ(c.control->isEnabledTo(c.control->parentWidget()), c.enabled) << what.toStdString();
        // Checked against the window, so only the ID and mail fields are hidden.
        EXPECT_EQ(c.control->isVisibleTo(s), c.visible) << what.toStdString();
    }
    // Each group starts on its first radio.
    EXPECT_TRUE(s->RadioReq1->isChecked());
    EXPECT_TRUE(s->RadioConf1->isChecked());
    EXPECT_EQ(s->defaultButton(), s->PushClose);
    // The four display fields are read-only and never take focus.
    for (QLineEdit* f : {s->FieldReqUser1, s->FieldConfUser1, s->FieldConfDay1, s->FieldConfUser2}) {
        EXPECT_TRUE(f->isReadOnly());
        EXPECT_EQ(f->focusPolicy(), Qt::NoFocus);
    }
    // wSwitch is set while the window is open.
    EXPECT_TRUE(a->wSwitch);
}

TEST_F(SwapWindow, RadioRule) {
    WindowSwitching* s = a->windowSwitching();
    // Enabled so its children report their own state, not the disabled box's.
    s->GroupBoxConfirm->setEnabled(true);
    struct Case {
        const char* what;
        QRadioButton* radio;
        // Prepares the pop-ups and fields the rule reads before the radio is chosen.
        std::function<void()> before;
        // Controls that must be enabled, and disabled, after the choice.
        std::initializer_list<QWidget*> on, off;
        const char* caption;
        bool armed;
    } cases[] = {
        {"swap without wanted day",
         s->RadioReq1,
         [&] { fill(s->PopupReqDay1, 3, 0); },
         {s->PopupReqDay1, s->FieldReqUser1},
         {s->PopupReqUser2},
         "Tauschen",
         false},
        {"swap with a wanted day but no partner",
         s->RadioReq1,
         [&] {
             fill(s->PopupReqDay1, 3, 2);
             s->FieldReqUser1->setText("-");
         },
         {s->PopupReqDay1, s->FieldReqUser1},
         {s->PopupReqUser2},
         "Tauschen",
         false},
        {"swap with a partner",
         s->RadioReq1,
         [&] { s->FieldReqUser1->setText("Anna Alt"); },
         {s->PopupReqDay1, s->FieldReqUser1},
         {s->PopupReqUser2},
         "Tauschen",
         true},
        {"give-away without colleague",
         s->RadioReq2,
         [&] { fill(s->PopupReqUser2, 4, 0); },
         {s->PopupReqUser2},
         {s->PopupReqDay1, s->FieldReqUser1},
         "Vergeben",
         false},
        {"give-away to anyone",
         s->RadioReq2,
         [&] { fill(s->PopupReqUser2, 4, 1); },
         {s->PopupReqUser2},
         {s->PopupReqDay1, s->FieldReqUser1},
         "Vergeben",
         true},
        {"withdrawal without own day",
         s->RadioReq3,
         [&] { fill(s->PopupReqDay, 2, 0); },
         {},
         {s->PopupReqDay1, s->FieldReqUser1, s->PopupReqUser2},
         "Annullieren",
         false},
        {"withdrawal",
         s->RadioReq3,
         [&] { fill(s->PopupReqDay, 2, 1); },
         {},
         {s->PopupReqDay1, s->FieldReqUser1, s->PopupReqUser2},
         "Annullieren",
         true},
        {"agree without request",
         s->RadioConf1,
         [&] { s->FieldConfDay1->setText("-"); },
         {s->FieldConfDay1, s->FieldConfUser1},
         {s->FieldConfUser2},
         "Bestätigen",
         false},
        {"agree with day but no name",
         s->RadioConf1,
         [&] { s->FieldConfDay1->setText("5."); },
         {s->FieldConfDay1, s->FieldConfUser1},
         {s->FieldConfUser2},
         "Bestätigen",
         false},
        {"agree",
         s->RadioConf1,
         [&] { s->FieldConfUser1->setText("Anna Alt"); },
         {s->FieldConfDay1, s->FieldConfUser1},
         {s->FieldConfUser2},
         "Bestätigen",
         true},
        {"take over whatever the fields",
         s->RadioConf2,
         [&] { s->FieldConfUser1->setText("-"); },
         {s->FieldConfUser2},
         {s->FieldConfDay1, s->FieldConfUser1},
         "Übernehmen",
         true},
        {"decline",
         s->RadioConf3,
         [] {},
         {},
         {s->FieldConfDay1, s->FieldConfUser1, s->FieldConfUser2},
         "Ablehnen",
         true},
    };
    // Every case runs twice, by click and by code, on the same window; cases build on earlier
    // ones, e.g. "swap with a partner" keeps day 2 from the previous case.
    for (bool byCode : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (byCode ? " (code)" : " (click)");
            // Start from the opposite of the expected enabling, so that every control is really set.
            for (QWidget* x : c.on) x->setEnabled(false);
            for (QWidget* x : c.off) x->setEnabled(true);
            c.before();
            // Radios start disabled, and a click on a disabled button does nothing.
            c.radio->setEnabled(true);
            if (byCode)
                s->choose(c.radio);
            else
                c.radio->click();
            EXPECT_TRUE(c.radio->isChecked()) << what;
            for (QWidget* x : c.on) EXPECT_TRUE(x->isEnabled()) << what;
            for (QWidget* x : c.off) EXPECT_FALSE(x->isEnabled()) << what;
            // The radio's group box decides which action button the rule drives.
            const bool request = c.radio->parentWidget() == s->GroupBoxRequest;
            QPushButton* action = request ? s->PushReq : s->PushConf;
            EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << what;
            EXPECT_EQ(action->isEnabled(), c.armed) << what;
            // An armed action becomes the default, so Return triggers it; otherwise Return closes.
            EXPECT_EQ(s->defaultButton(), c.armed ? action : s->PushClose) << what;
        }
    }
    // One radio of a group at a time.
    s->choose(s->RadioReq2);
    EXPECT_FALSE(s->RadioReq1->isChecked());
    EXPECT_FALSE(s->RadioReq3->isChecked());
    EXPECT_TRUE(s->RadioConf3->isChecked());  // the other group keeps its choice
}

TEST_F(SwapWindow, PlacedByTheWindowRuleAndRecordsMoves) {
    const QRect screen = platform::mainScreenGeometry();
    struct Case {
        qint64 top, left;
        bool centred;
        QPoint expected;  // left, top
    } cases[] = {
        {0, 700, true, {}},
        {30, -20, false, {0, 45}},
        {200, 150, false, {150, 200}},
    };
    for (const auto& c : cases) {
        a->wst = c.top;
        a->wsl = c.left;
        WindowSwitching* s = a->windowSwitching();
        QPoint expected = c.expected;
        // Centred expectation: left is max(0, screen.x + (screen width - frame width) / 2); top is
        // the same on the heights, but at least 45.
        if (c.centred)
            expected = QPoint(std::max(0, screen.x() + (screen.width() - s->frameGeometry().width()) / 2),
                              std::max(45, screen.y() + (screen.height() - s->frameGeometry().height()) / 2));
        // Opening writes the final position back into wsl and wst.
        EXPECT_EQ(QPoint(int(a->wsl), int(a->wst)), expected) << c.top;
        const int height = 698 + s->menuBarHeight();
        EXPECT_EQ(a->wsh, height);
        EXPECT_EQ(a->wsw, 585);
        // Moving records the new top and left.
        s->setGeometry(QRect(QPoint(300, 260), s->size()));
        EXPECT_EQ(a->wst, 260);
        EXPECT_EQ(a->wsl, 300);
        s->resize(700, 500);  // resizing records nothing
        EXPECT_EQ(a->wsh, height);
        EXPECT_EQ(a->wsw, 585);
        // Closed each round, so the next case opens a new window placed from the new wst and wsl.
        closeWindow();
        EXPECT_FALSE(a->wSwitch);
    }
}

// With the shared menu bar the window is as tall as the form plus the bar: every control sits where the form
// puts it below the bar, and nothing is cut off, down to the last pixel row of the form.
TEST_F(SwapWindow, TheMenuBarAddsItsHeightAndCutsNothingOff) {
    a->App11Menuitems();  // the start-up shows the menus before any window comes up
    WindowSwitching* s = a->windowSwitching();
    // Lets the menu bar show and take its height before anything is measured.
    QApplication::processEvents();
    // Direct children only, so the bar must belong to this window itself.
    auto* bar = s->findChild<QMenuBar*>(QStringLiteral("MenuBidding"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->height(), 0);
    EXPECT_EQ(s->menuBarHeight(), bar->height());
    EXPECT_EQ(s->size(), QSize(585, 698 + bar->height()));
    EXPECT_EQ(a->wsh, 698 + bar->height());
    // Content starts on the row right below the bar and keeps the form's 585×698.
    EXPECT_EQ(s->Content->geometry(), QRect(0, bar->geometry().bottom() + 1, 585, 698));
    EXPECT_EQ(QRect(s->PushClose->mapTo(s->Content, QPoint()), s->PushClose->size()), QRect(243, 648, 100, 20));
    // The controls of the form: the content area's and the group boxes' own children.
    for (QWidget* c : s->Content->findChildren<QWidget*>()) {
        // Skips deeper widgets, such as a pop-up's own internals.
        if (c->parentWidget() != s->Content && !qobject_cast<QGroupBox*>(c->parentWidget())) continue;
        const QRect inWindow(c->mapTo(s, QPoint()), c->size());
        // Strictly below the bar's last row.
        EXPECT_GT(inWindow.top(), bar->geometry().bottom()) << c->metaObject()->className();
        EXPECT_TRUE(s->rect().contains(inWindow)) << c->metaObject()->className();
    }
}

TEST_F(SwapWindow, EscapeCommandDotAndReturnClose) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool closes;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
                 {Qt::Key_Period, Qt::ControlModifier, true},
                 {Qt::Key_Period, Qt::NoModifier, false},
                 {Qt::Key_Return, Qt::NoModifier, true},  // "Schliessen" is the default button
                 {Qt::Key_A, Qt::NoModifier, false}};
    // Typed on the window or on a control inside a group box, which passes them on.
    for (bool onControl : {false, true}) {
        for (const auto& c : cases) {
            WindowSwitching* s = a->windowSwitching();
            // PopupReqMonth sits inside a group box, so the keys must reach the window through it.
            key(onControl ? static_cast<QWidget*>(s->PopupReqMonth) : s, c.key, c.mods);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Qt's ControlModifier is Command on macOS, hence the Command-dot case.
            EXPECT_EQ(w() == nullptr, c.closes) << c.key << " " << onControl;
            EXPECT_EQ(a->wSwitch, !c.closes) << c.key << " " << onControl;
            // Closing again is harmless when the key already closed the window.
            closeWindow();
        }
    }
}

TEST_F(SwapWindow, ClosingDiscardsTheWindowAndTheNextOneStartsAfresh) {
    WindowSwitching* s = a->windowSwitching();
    // The radio is enabled first, since a disabled one ignores the click.
    s->RadioReq2->setEnabled(true);
    s->RadioReq2->click();
    s->FieldReqUser1->setText("Anna Alt");
    s->PushClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w(), nullptr);
    EXPECT_FALSE(a->wSwitch);
    // A new window shows the defaults, so nothing from the closed one carries over.
    s = a->windowSwitching();
    EXPECT_TRUE(s->RadioReq1->isChecked());
    EXPECT_EQ(s->PushReq->text(), "Tauschen");
    EXPECT_EQ(s->FieldReqUser1->text(), "-");
    EXPECT_TRUE(a->wSwitch);
}

TEST_F(SwapWindow, FillingRunsNoHandlerButChoosingRunsItOnce) {
    // Without a connection the month handler only reaches the window; the day pop-ups show whether it ran:
    // a chosen own day would have switched the radio back to the swap.
    WindowSwitching* s = a->windowSwitching();
    // Starts from the withdrawal so that a run of the day handler would show up as a switch back
    // to the swap.
    s->RadioReq3->setEnabled(true);
    s->choose(s->RadioReq3);
    // Neither clearing nor adding a row runs the handler: RadioReq3 stays checked and index 0
    // stays selected.
    WindowSwitching::clearPopup(s->PopupReqDay);
    WindowSwitching::addRow(s->PopupReqDay, "3.", "03");
    EXPECT_TRUE(s->RadioReq3->isChecked());
    EXPECT_EQ(s->PopupReqDay->currentIndex(), 0);
    // choose with an index runs the handler once, and a chosen own day selects RadioReq1.
    s->choose(s->PopupReqDay, 1);
    EXPECT_TRUE(s->RadioReq1->isChecked());
    EXPECT_EQ(WindowSwitching::selectedTag(s->PopupReqDay), "03");
    // Without a blocker the handler runs as for a user's choice; the placeholder leaves no own
    // day, so the withdrawal radio is disabled and the tag is empty.
    s->PopupReqDay->setCurrentIndex(0);  // as the user does
    EXPECT_FALSE(s->RadioReq3->isEnabled());
    EXPECT_EQ(WindowSwitching::selectedTag(s->PopupReqDay), "");
}

}  // namespace
