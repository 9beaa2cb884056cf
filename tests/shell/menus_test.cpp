// The menu bar, its enabling on real windows, the menu commands and the pop-up colour dot.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "core/app.h"
#include "grid/windowmain.h"
#include "shell/menubar.h"
#include "support/scriptedseams.h"
#include "support/testdb.h"

namespace {

// After app()->menuBidding is deleted and set to null, instance() hands back a newly built bar,
// which the start-up test relies on.
MenuBidding* bar() { return MenuBidding::instance(); }
// Looks up any named action, including each menu's own action (item("MenuFile")) and the
// per-window entries (item("MenuWindow1")).
QAction* item(const char* name) { return bar()->item(QString::fromLatin1(name)); }

// A plain window with a layout and a title, closed and deleted by the end of the test.
std::unique_ptr<QWidget> makeWindow(const QString& title, bool withBar = true) {
    // Returned as unique_ptr, so the window is deleted when the test ends.
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    // A layout is given so that attachTo places the bar in the layout's menu-bar slot, as
    // EveryWindowShowsTheSameActions checks.
    auto* layout = new QVBoxLayout(w.get());
    layout->addWidget(new QLabel(title, w.get()));
    if (withBar) bar()->attachTo(w.get());
    w->resize(400, 200);
    return w;
}

// Chooses an item as the user does: opening its menu runs the rules first.
void choose(const char* name) {
    // The enabling pass runs before the trigger, so the item's enabled and checked states match
    // the app's current flags, as they would once its menu opens.
    app()->enableMenuItems();
    item(name)->trigger();
}

void settle() {
    // A few rounds let the posted show, minimise and activation events arrive before the test
    // reads the window state.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The window entries after the Window menu's separator.
QList<QAction*> windowEntries() {
    QList<QAction*> entries;
    // The fixed part of the Window menu ends with Separator7; everything after it is a per-window
    // entry.
    bool after = false;
    for (QAction* a : bar()->menu(QStringLiteral("MenuWindow"))->actions()) {
        if (after) entries << a;
        if (a->objectName() == QLatin1String("Separator7")) after = true;
    }
    return entries;
}

// A menu bar object as the start-up creates it, before anything has shown the menus.
TEST(MenusAtStart, HiddenUntilTheStartUpShowsThem) {
    // Deleting the bar and clearing the pointer makes bar() build a fresh one, in the state
    // start-up creates before the menus are shown.
    delete app()->menuBidding;
    app()->menuBidding = nullptr;
    for (const char* name : {"MenuApp", "MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    // App11Menuitems shows four of the five menus; App stays hidden.
    app()->App11Menuitems();
    for (const char* name : {"MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"}) EXPECT_TRUE(item(name)->isVisible());
    EXPECT_FALSE(item("MenuApp")->isVisible());
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows an earlier test of this binary left behind must not count as open windows here.
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        App* a = app();
        // All flags the enabling rules read are reset, so the leftovers of one test do not enable
        // items in the next.
        a->fConnect = a->fAdmin = a->fBidding = a->fPlanner = a->fConf = a->fNewVers = a->pDebug = false;
        a->wMain = a->wPrefs = a->wHints = a->wAbout = a->wSwitch = a->wOpt = false;
        // No main or preferences window is known, so the commands that look for their widgets find
        // none unless a test sets them.
        a->mainWin_ = nullptr;
        a->prefsWin_ = nullptr;
        a->App02Definitions();
        a->App11Menuitems();  // as after the start-up join
        // With an empty logged version, Upgrade opens the download page rather than the farewell
        // message (see NewVersionOpensTheDownloadPageOrSaysFarewell).
        a->setLogProgVers(QString());
        // Fixed values, so the tests can compare the opened URLs against them.
        a->itsite = QStringLiteral("https://example.org/zorvix/download");
        a->emailaddr = QStringLiteral("mailto:support@example.org?subject=Zorvix Feedback");
    }
};

// ---- The menu tree ----

struct ItemRow {
    const char* name;
    const char* caption;
    const char* keys;  // Ctrl for Command, Alt for Option; the three Linux replacements are marked below
    // The kind and autoEnabled columns are compared against the action's dynamic properties of the
    // same names.
    const char* kind;
    bool autoEnabled;
};

TEST_F(Menus, TreeOfMenusItemsCaptionsAndShortcuts) {
    struct MenuRow {
        const char* name;
        const char* caption;
        std::vector<ItemRow> items;
    } const expected[] = {
        {"MenuApp", "App", {}},
        {"MenuFile",
         "Datei",
         {{"MenuFileSave", "Sichern", "Ctrl+S", "MenuItem", true},
          {"MenuFilePlanning", "Planen...", "Ctrl+Z", "MenuItem", true},  // shared with "Undo"
          {"Separator1", "-", "", "MenuItem", true},
          {"MenuFileImport", "Daten importieren...", "Ctrl+M", "MenuItem", true},
          {"MenuFileExport", "Daten exportieren...", "Ctrl+E", "MenuItem", true},
          {"UntitledSeparator", "-", "", "MenuItem", true},
          {"MenuFileSetup", "Drucker wählen...", "Ctrl+Alt+P", "MenuItem", true},
          {"MenuFilePrint", "Ausdrucken...", "Ctrl+P", "MenuItem", true},
          {"Separator3", "-", "", "MenuItem", true},
          {"MenuAppAbout", "Über Zorvix...", "Ctrl+I", "AppleMenuItem", false},
          {"MenuAppPrefs", "Einstellungen...", "Ctrl+,", "PrefsMenuItem", false},
          {"MenuAppQuit", "Beenden", "Ctrl+Q", "QuitMenuItem", true}}},
        {"MenuEdit",
         "Editieren",
         {{"MenuEditCut", "Ausschneiden", "Ctrl+X", "MenuItem", true},
          {"MenuEditCopy", "Kopieren", "Ctrl+C", "MenuItem", true},
          {"MenuEditPaste", "Einfügen", "Ctrl+V", "MenuItem", true},
          {"MenuEditClear", "Löschen", "Ctrl+D", "MenuItem", true},
          {"MenuEditAll", "Alles auswählen", "Ctrl+A", "MenuItem", true},
          {"UntitledSeparator0", "-", "", "MenuItem", true},
          {"MenuEditFree", "Monatszeile löschen", "Ctrl+Alt+E", "MenuItem", true},  // Command-Option-L
          {"MenuEditRandom", "Monatszeile zufällig füllen", "Ctrl+Alt+R", "MenuItem", true},
          {"Separator4", "-", "", "MenuItem", true},
          {"MenuEditSwitch", "Einsatztag abtauschen...", "Ctrl+J", "MenuItem", true},
          {"MenuEditConfirm", "Abtausch bestätigen...", "Ctrl+K", "MenuItem", true},
          {"UntitledSeparator1", "-", "", "MenuItem", true},
          {"MenuEditUndo", "Undo", "Ctrl+Z", "MenuItem", false},
          {"MenuEditRedo", "Redo", "Ctrl+Y", "MenuItem", false}}},
        {"MenuWindow",
         "Fenster",
         {{"MenuWindowClose", "Fenster schliessen", "Ctrl+W", "MenuItem", true},
          {"MenuWindowShow", "Fenster anzeigen", "Ctrl+Alt+W", "MenuItem", true},
          {"Separator7", "-", "", "MenuItem", true}}},
        {"MenuHelp",
         "Hilfe ",
         {{"MenuHelpHints", "Hinweise...", "Ctrl+?", "MenuItem", true},
          {"Separator13", "-", "", "MenuItem", true},
          {"MenuHelpUpgrade", "Neue Version...", "Ctrl+U", "MenuItem", true},
          {"MenuHelpFeedback", "Email senden...", "Ctrl+F", "MenuItem", true},
          {"Separator14", "-", "", "MenuItem", true},
          {"MenuHelpDebug", "Debug", "Ctrl+B", "MenuItem", true}}},
    };
    // Menus are compared in bar order: App, File, Edit, Window, Help.
    const QList<QMenu*>& menus = bar()->menus();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(std::size(expected)));
    for (size_t m = 0; m < std::size(expected); ++m) {
        const MenuRow& row = expected[m];
        SCOPED_TRACE(row.name);
        QMenu* menu = menus[static_cast<qsizetype>(m)];
        EXPECT_EQ(menu->objectName(), row.name);
        // The caption as shown; the title marks the Alt key that opens the menu.
        EXPECT_EQ(QString(menu->title()).remove(QLatin1Char('&')), QString::fromUtf8(row.caption));
        // The App menu is left out of the '&' check; each of the other titles must begin with it.
        if (m > 0) {
            EXPECT_EQ(menu->title().at(0), '&');
        }
        EXPECT_EQ(bar()->menu(row.name), menu);
        EXPECT_EQ(item(row.name), menu->menuAction());
        const QList<QAction*> actions = menu->actions();
        // The Window menu holds three fixed actions followed by one entry per open window, so only
        // the fixed three are compared.
        const qsizetype fixed = row.name == std::string("MenuWindow") ? 3 : actions.size();
        ASSERT_EQ(fixed, static_cast<qsizetype>(row.items.size()));
        for (size_t i = 0; i < row.items.size(); ++i) {
            const ItemRow& r = row.items[i];
            QAction* a = actions[static_cast<qsizetype>(i)];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(a->objectName(), r.name);
            EXPECT_EQ(a->isSeparator() ? QStringLiteral("-") : a->text(), QString::fromUtf8(r.caption));
            // Each shortcut is rebuilt from its text form; Ctrl+Z is expected on both Planning and
            // Undo.
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(r.keys)));
            EXPECT_EQ(a->property("kind").toString(), r.kind);
            EXPECT_EQ(a->property("autoEnabled").toBool(), r.autoEnabled);
            EXPECT_EQ(a->isSeparator(), std::string(r.caption) == "-");
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(item(r.name), a);
        }
    }
    // "Hinweise..." also answers the desktop's help key; "Undo" and "Redo" are never enabled.
    EXPECT_TRUE(item("MenuHelpHints")->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    EXPECT_FALSE(item("MenuEditUndo")->isEnabled());
    EXPECT_FALSE(item("MenuEditRedo")->isEnabled());
    // The start-up join has shown the four menus; "App" stays hidden for good.
    for (const char* name : {"MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"}) EXPECT_TRUE(item(name)->isVisible());
    EXPECT_FALSE(item("MenuApp")->isVisible());
}

TEST_F(Menus, EveryCommandItemHasItsAppMethod) {
    // Every command name must map to an App method named "_<name>_Action()" that returns bool and
    // can be found through the meta-object, and there must be at least 24 of them.
    const QStringList commands = MenuBidding::commandItemNames();
    EXPECT_GE(commands.size(), 24);
    const QMetaObject* mo = app()->metaObject();
    for (const QString& name : commands) {
        ASSERT_NE(item(name.toLatin1().constData()), nullptr) << name.toStdString();
        const int index = mo->indexOfMethod(QByteArray("_") + name.toLatin1() + "_Action()");
        ASSERT_GE(index, 0) << name.toStdString();
        EXPECT_EQ(mo->method(index).returnType(), QMetaType::Bool) << name.toStdString();
    }
}

// ---- Windows carrying the bar ----

TEST_F(Menus, EveryWindowShowsTheSameActions) {
    auto a = makeWindow(QStringLiteral("A"));
    auto b = std::make_unique<QMainWindow>();
    // This widget has neither a layout nor a QMainWindow menu slot, so its bar can only be a plain
    // child widget.
    auto c = std::make_unique<QWidget>();  // no layout: the bar sits along the top edge
    QMenuBar* barA = bar()->attachTo(a.get());
    QMenuBar* barB = bar()->attachTo(b.get());
    QMenuBar* barC = bar()->attachTo(c.get());
    // Attaching twice hands back the first bar instead of adding a second one.
    EXPECT_EQ(bar()->attachTo(a.get()), barA) << "attaching twice keeps one bar";
    EXPECT_EQ(a->layout()->menuBar(), barA);
    EXPECT_EQ(b->menuBar(), barB);
    EXPECT_EQ(barC->parentWidget(), c.get());
    // Every bar shows the same shared menu actions, so an enabling pass reaches all windows at
    // once.
    EXPECT_EQ(barA->actions(), barB->actions());
    EXPECT_EQ(barA->actions(), barC->actions());
    EXPECT_EQ(barA->actions().size(), 5);
    EXPECT_EQ(barA->actions()[1], item("MenuFile"));

    // The main window gets the bar when it is shown, without doing anything itself.
    WindowMain* main = app()->windowMain();
    settle();
    auto* mainBar = main->findChild<QMenuBar*>(QStringLiteral("MenuBidding"));
    ASSERT_NE(mainBar, nullptr);
    EXPECT_EQ(mainBar->actions(), barA->actions());
    // The main window is deleted and wMain cleared so later tests do not see it.
    delete main;
    app()->wMain = false;
}

TEST_F(Menus, EnablingPassOnRealWindows) {
    auto main = makeWindow(QStringLiteral("Zorvix"));
    auto hints = makeWindow(QStringLiteral("Hinweise"));
    main->show();
    hints->showMinimized();
    settle();
    // The window noted last counts as the front one, so the main window is in front and the help
    // window behind it.
    bar()->noteActivated(hints.get());
    bar()->noteActivated(main.get());
    App* a = app();
    a->wMain = a->wHints = true;
    a->fBidding = a->fPlanner = true;
    a->fConnect = true;
    a->mainWin_ = main.get();
    // The Save item follows this widget's enabled state, looked up by the name PushSave on the
    // main window.
    auto* save = new QWidget(main.get());
    save->setObjectName(QStringLiteral("PushSave"));
    save->setEnabled(false);

    // Running the pass twice checks that a pass replaces the window entries instead of adding to
    // them.
    for (int pass = 0; pass < 2; ++pass) {  // a second pass leaves one entry per window
        a->enableMenuItems();
        const QList<QAction*> entries = windowEntries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->text(), "Zorvix");
        EXPECT_EQ(entries[0]->objectName(), "MenuWindow0");
        // The main window's entry is checked because it is in front; the help window's is checked
        // because it is minimised.
        EXPECT_TRUE(entries[0]->isChecked());
        EXPECT_TRUE(entries[0]->icon().isNull());
        EXPECT_EQ(entries[1]->text(), "Hinweise");
        EXPECT_EQ(entries[1]->objectName(), "MenuWindow1");
        EXPECT_TRUE(entries[1]->isChecked());
        EXPECT_FALSE(entries[1]->icon().isNull()) << "the diamond of a minimised window";
        EXPECT_EQ(item("MenuWindow1"), entries[1]);
    }
    // The indices follow front-to-back order: main at 0, help at 1.
    EXPECT_EQ(a->wintab, (QStringList{QString(), "0Zorvix0", "9Hinweise1"}));
    EXPECT_TRUE(item("MenuWindowClose")->isEnabled());
    EXPECT_TRUE(item("MenuWindowShow")->isEnabled());
    // Hints is off because wHints says the help window is already open.
    EXPECT_FALSE(item("MenuHelpHints")->isEnabled());
    EXPECT_TRUE(item("MenuFilePlanning")->isEnabled());
    EXPECT_TRUE(item("MenuEditRandom")->isEnabled());
    // Switch is off while the month is open (fBidding).
    EXPECT_FALSE(item("MenuEditSwitch")->isEnabled());
    EXPECT_FALSE(item("MenuFileSave")->isEnabled());
    save->setEnabled(true);
    a->enableMenuItems();
    EXPECT_TRUE(item("MenuFileSave")->isEnabled()) << "follows the main window's save button";

    // Opening a menu runs the rules first.
    a->fBidding = false;
    emit bar()->menu(QStringLiteral("MenuFile"))->aboutToShow();
    EXPECT_FALSE(item("MenuFileSave")->isEnabled());
    EXPECT_TRUE(item("MenuEditSwitch")->isEnabled());
}

// A disabled item's shortcut does nothing, and the rules run before a shortcut is matched.
TEST_F(Menus, ShortcutsFollowTheRules) {
    auto main = makeWindow(QStringLiteral("Zorvix"));
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 120000));  // the limit only for a window that never comes
    App* a = app();
    a->wMain = true;
    a->mainWin_ = main.get();

    struct Case {
        const char* what;
        Qt::Key key;
        // Sets or clears the flag on which the rules decide whether the item is enabled; for the
        // preferences row that means the window being closed.
        std::function<void(bool)> enable;  // sets the state that the rules enable the item by
        // Each counter starts at 0 and reaches 1 once the command has run.
        std::function<int()> effect;       // what the command has done so far
    } const cases[] = {
        {"Debug (administrator)", Qt::Key_B, [a](bool on) { a->fAdmin = on; }, [] { return scripted().beeps; }},
        {"Neue Version (newer version found)", Qt::Key_U, [a](bool on) { a->fNewVers = on; },
         [] { return static_cast<int>(scripted().openedUrls.size()); }},
        {"Einstellungen (preferences window closed)", Qt::Key_Comma, [a](bool on) { a->wPrefs = !on; },
         [a] { return a->fFIll ? 0 : 1; }},
        // Ctrl+Z belongs to "Undo" as well, which is never enabled.
        {"Planen (month open, planner)", Qt::Key_Z,
         [a](bool on) {
             a->fBidding = on;
             a->fPlanner = on;
         },
         [a] { return a->optWin_ ? 1 : 0; }},
    };
    a->fFIll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item is disabled by a pass before the key press, so the first click must do nothing.
        c.enable(false);
        a->enableMenuItems();
        QTest::keyClick(main.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(c.effect(), 0) << "disabled: nothing happens";
        c.enable(true);  // no pass is asked for: the key itself brings the states up to date
        QTest::keyClick(main.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(c.effect(), 1) << "enabled: the command ran";
        // The flag is cleared again so the next row starts from a disabled state.
        c.enable(false);
    }
    // Only one Ctrl+B got through, so debug mode is left switched on.
    EXPECT_TRUE(a->pDebug) << "Ctrl+B switched the debug mode on";
    // The window is deleted and wOpt cleared so later tests do not see an open planner.
    delete a->optWin_.data();  // the planner window that Ctrl+Z opened
    a->wOpt = false;

    // While the menus are hidden (before the start-up shows them) their shortcuts do nothing.
    a->fAdmin = true;
    scripted().beeps = 0;
    // The hidden Help menu makes Ctrl+B do nothing, even though fAdmin enables Debug.
    item("MenuHelp")->setVisible(false);
    QTest::keyClick(main.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(scripted().beeps, 0);
    // Showing the menus again brings the shortcut back, and one beep follows.
    a->App11Menuitems();
    QTest::keyClick(main.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(scripted().beeps, 1);
}

// ---- Commands ----

TEST_F(Menus, DebugSwitchesOnAndOffAndTheVersionLabelFollows) {
    App* a = app();
    a->fAdmin = true;
    auto main = makeWindow(QStringLiteral("Zorvix"));
    // The label's text is used only to check that " DEBUG" is appended on switching on and removed
    // on switching off.
    auto* version = new QLabel(QStringLiteral("Version 2023 Release 1"), main.get());
    version->setObjectName(QStringLiteral("LabelVersion"));
    auto* trace = new QLabel(QStringLiteral("trace"), main.get());
    trace->setObjectName(QStringLiteral("LabelTrace"));
    auto prefs = makeWindow(QString::fromUtf8("Präferenzen"));
    auto* prefsTrace = new QLabel(QStringLiteral("trace"), prefs.get());
    prefsTrace->setObjectName(QStringLiteral("LabelTrace"));
    a->mainWin_ = main.get();
    a->prefsWin_ = prefs.get();
    a->wMain = true;
    a->wPrefs = false;  // not open: its trace stays
    main->show();
    settle();
    // The main window is the front window when the commands run.
    bar()->noteActivated(main.get());

    // With fAdmin set the pass enables Debug; choosing it switches pDebug on, appends " DEBUG" to
    // the version label and sets the check mark.
    choose("MenuHelpDebug");
    EXPECT_TRUE(a->pDebug);
    EXPECT_EQ(version->text(), "Version 2023 Release 1 DEBUG");
    EXPECT_TRUE(item("MenuHelpDebug")->isChecked());
    EXPECT_EQ(trace->text(), "trace") << "traces are emptied only when switching off";

    // Switching off empties the main window's trace, but not the preferences trace, because wPrefs
    // is false.
    choose("MenuHelpDebug");
    EXPECT_FALSE(a->pDebug);
    EXPECT_EQ(version->text(), "Version 2023 Release 1");
    EXPECT_FALSE(item("MenuHelpDebug")->isChecked());
    EXPECT_EQ(trace->text(), "");
    EXPECT_EQ(prefsTrace->text(), "trace");

    a->wPrefs = true;
    trace->setText(QStringLiteral("trace"));
    // Called directly, bypassing the pass; the first call switches on and the second switches off,
    // which now empties the preferences trace too. Every call returns false.
    EXPECT_FALSE(a->_MenuHelpDebug_Action());
    EXPECT_FALSE(a->_MenuHelpDebug_Action());
    EXPECT_EQ(prefsTrace->text(), "");
    EXPECT_EQ(trace->text(), "");
    EXPECT_EQ(version->text(), "Version 2023 Release 1");
    // Two chosen items plus two direct calls give four beeps.
    EXPECT_EQ(scripted().beeps, 4) << "a beep every time";

    // Without a version label (the main window not built) the switch still works.
    a->mainWin_ = nullptr;
    choose("MenuHelpDebug");
    EXPECT_TRUE(a->pDebug);
    choose("MenuHelpDebug");
    EXPECT_FALSE(a->pDebug);
}

TEST_F(Menus, NewVersionOpensTheDownloadPageOrSaysFarewell) {
    App* a = app();
    // With an empty logged version the download page opens and no message is shown.
    EXPECT_FALSE(a->_MenuHelpUpgrade_Action());
    ASSERT_EQ(scripted().openedUrls.size(), 1);
    EXPECT_EQ(scripted().openedUrls[0], QUrl(a->itsite));
    EXPECT_TRUE(scripted().messages.isEmpty());

    a->setLogProgVers(QStringLiteral("2023.99"));
    // With a logged version set, the farewell message is shown instead and no page is opened.
    EXPECT_FALSE(a->_MenuHelpUpgrade_Action());
    EXPECT_EQ(scripted().openedUrls.size(), 1) << "no page for a program that is no longer supported";
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0],
              QString::fromUtf8("Eine traurige Meldung:\nZorvix wird nicht mehr unterstützt!\nBitte brauche noch diese "
                                "Version, schrieb ein Feedback, oder besuche die Download-Webseite..."));

    EXPECT_FALSE(a->_MenuHelpFeedback_Action());
    // Feedback opens a mailto URL through the same scripted URL opener.
    EXPECT_EQ(scripted().openedUrls.last().scheme(), "mailto");
}

TEST_F(Menus, PageSetupStartsFromLandscapeAndKeepsTheLayout) {
    App* a = app();
    // Both printer objects are cleared so the first call has to create them.
    a->ps.reset();
    a->pss.reset();
    // The scripted page-setup dialog answers cancel.
    scripted().printAnswers = {false};
    EXPECT_FALSE(a->_MenuFileSetup_Action());
    ASSERT_TRUE(a->ps);
    ASSERT_TRUE(a->pss);
    EXPECT_EQ(scripted().dialogs, QStringList{"pagesetup"});
    EXPECT_EQ(a->pss->orientation(), QPageLayout::Landscape) << "a cancelled dialog keeps the landscape set-up";

    QPrinter* first = a->ps.get();
    // Switching the printer to portrait and accepting the dialog still leaves the page set-up in
    // landscape, and the printer object is reused rather than made again.
    a->ps->setPageOrientation(QPageLayout::Portrait);
    scripted().printAnswers = {true};
    EXPECT_FALSE(a->_MenuFileSetup_Action());
    EXPECT_EQ(a->ps.get(), first) << "the printer set-up is made once";
    EXPECT_EQ(a->pss->orientation(), QPageLayout::Landscape);
}

TEST_F(Menus, ResultsOfTheForwardingCommands) {
    App* a = app();
    a->fFIll = true;
    // Of these commands only About and Planning return true.
    EXPECT_FALSE(a->_MenuAppPrefs_Action());
    EXPECT_FALSE(a->fFIll) << "the preferences were prepared";
    EXPECT_TRUE(a->_MenuAppAbout_Action());
    EXPECT_TRUE(a->_MenuFilePlanning_Action());
    EXPECT_FALSE(a->_MenuHelpHints_Action());
    EXPECT_FALSE(a->_MenuFileSave_Action());
    EXPECT_FALSE(a->_MenuFilePrint_Action());
    EXPECT_FALSE(a->_MenuEditSwitch_Action());
    EXPECT_FALSE(a->_MenuEditConfirm_Action());
    EXPECT_FALSE(a->_MenuEditFree_Action());
    EXPECT_FALSE(a->_MenuEditRandom_Action());
    // Without a connection import and export do nothing and say nothing.
    a->fCancel = false;
    EXPECT_FALSE(a->_MenuFileImport_Action());
    EXPECT_FALSE(a->_MenuFileExport_Action());
    EXPECT_FALSE(a->fCancel);
    // Save and print reach the grid (its message without a connection, the print dialog); import and export
    // open no file dialog without a connection.
    for (const QString& d : scripted().dialogs)
        EXPECT_FALSE(d.startsWith("open:") || d.startsWith("save:")) << d.toStdString();
}

TEST_F(Menus, ImportRebuildsTheMainWindowEvenWhenCancelled) {
    // This test needs the test database, and it builds the planning tables before connecting.
    REQUIRE_TEST_DB();
    TestDatabase t;
    t.createPlanningTables();
    App* a = app();
    a->config = t.config();
    ASSERT_TRUE(a->zorviDB.connect(t.settings()));
    a->fConnect = true;
    a->userid = QStringLiteral("AB");
    // The scripted file dialog is cancelled, yet import still builds the main window again.
    EXPECT_FALSE(a->_MenuFileImport_Action());  // the file dialog is cancelled: no file name queued
    EXPECT_TRUE(a->wMain) << "the main window was built again";
    WindowMain* main = a->existingWindowMain();
    ASSERT_NE(main, nullptr);
    // The main window, the database connection and the flags are undone so that later tests start
    // disconnected and without a main window.
    delete main;
    a->wMain = false;
    a->zorviDB.close();
    a->fConnect = false;
}

TEST_F(Menus, WindowCommands) {
    auto back = makeWindow(QStringLiteral("Planer"));
    auto middle = makeWindow(QStringLiteral("Hinweise"));
    auto front = makeWindow(QString::fromUtf8("Präferenzen"));
    for (QWidget* w : {back.get(), middle.get(), front.get()}) {
        w->show();
        settle();
        // The windows are noted back to front, so the window noted last is at the head of
        // windowList.
        bar()->noteActivated(w);
    }
    back->showMinimized();
    middle->showMinimized();
    settle();
    // Minimising does not change the front-to-back order.
    ASSERT_EQ(bar()->windowList(), (QList<QWidget*>{front.get(), middle.get(), back.get()}));

    EXPECT_FALSE(app()->_MenuWindowClose_Action());
    EXPECT_FALSE(front->isVisible()) << "the front window closes, and only that one";
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(middle->isVisible());

    // Show brings back the minimised window furthest back, not the nearer one.
    EXPECT_FALSE(app()->_MenuWindowShow_Action());
    EXPECT_FALSE(back->isMinimized()) << "the minimised window furthest back comes back";
    EXPECT_TRUE(middle->isMinimized());
    settle();
    EXPECT_EQ(bar()->windowList().front(), back.get()) << "and comes to the front";
    back->showNormal();
    middle->showNormal();
    settle();
    // With no minimised window, Show returns false and changes nothing.
    EXPECT_FALSE(app()->_MenuWindowShow_Action()) << "nothing minimised: nothing happens";
}

TEST_F(Menus, EditCommandsActOnTheOperatorListsEditCell) {
    auto prefs = makeWindow(QString::fromUtf8("Präferenzen"));
    auto* list = new QTableWidget(2, 2, prefs.get());
    // The commands find the operator list by this object name and act on the cell editor it opens.
    list->setObjectName(QStringLiteral("ListOps"));
    prefs->layout()->addWidget(list);
    list->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Meier")));
    prefs->show();
    settle();
    bar()->noteActivated(prefs.get());
    app()->wPrefs = true;
    app()->prefsWin_ = prefs.get();

    // No cell being edited: nothing to select or copy; paste follows the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Before any cell is edited there is nothing to select or copy, but Paste already follows the
    // clipboard text "x".
    app()->enableMenuItems();
    EXPECT_FALSE(item("MenuEditAll")->isEnabled());
    EXPECT_FALSE(item("MenuEditCopy")->isEnabled());
    EXPECT_TRUE(item("MenuEditPaste")->isEnabled());

    list->setCurrentCell(0, 1);
    // Editing the cell opens the line-edit editor that opsEditCell finds.
    list->editItem(list->item(0, 1));
    settle();
    QLineEdit* cell = MenuBidding::opsEditCell(prefs.get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), "Meier");

    // With the whole text selected, All goes off while Copy, Cut and Clear come on.
    cell->selectAll();
    app()->enableMenuItems();
    EXPECT_FALSE(item("MenuEditAll")->isEnabled());
    EXPECT_TRUE(item("MenuEditCopy")->isEnabled());
    EXPECT_TRUE(item("MenuEditCut")->isEnabled());
    EXPECT_TRUE(item("MenuEditClear")->isEnabled());

    choose("MenuEditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Meier");
    // Selecting "ei" in "Meier" and cutting leaves "Mer" with the cursor at 1; pasting "ei" back
    // there gives "Meier" again.
    cell->setSelection(1, 2);
    choose("MenuEditCut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ei");
    EXPECT_EQ(cell->text(), "Mer");
    EXPECT_EQ(cell->selectedText(), "");
    EXPECT_EQ(cell->cursorPosition(), 1);
    choose("MenuEditPaste");
    EXPECT_EQ(cell->text(), "Meier");
    // With no selection, All comes back on and Cut goes off.
    app()->enableMenuItems();
    EXPECT_TRUE(item("MenuEditAll")->isEnabled());
    EXPECT_FALSE(item("MenuEditCut")->isEnabled());
    choose("MenuEditAll");
    EXPECT_EQ(cell->selectedText(), "Meier");
    // Clear removes the selected "Me", leaving "ier".
    cell->setSelection(0, 2);
    choose("MenuEditClear");
    EXPECT_EQ(cell->text(), "ier");

    // With another window in front the commands do nothing (the list may close its editor meanwhile).
    QPointer<QLineEdit> editor = cell;
    cell->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("keep"));
    auto main = makeWindow(QStringLiteral("Zorvix"));
    main->show();
    settle();
    bar()->noteActivated(main.get());
    // With the main window in front, every edit command returns false and changes neither the
    // clipboard nor the text.
    for (auto command : {&App::_MenuEditCut_Action, &App::_MenuEditClear_Action, &App::_MenuEditPaste_Action,
                         &App::_MenuEditCopy_Action, &App::_MenuEditAll_Action})
        EXPECT_FALSE((app()->*command)());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep");
    if (editor) {
        EXPECT_EQ(editor->text(), "ier");
    }
    // Whether or not the editor survives, the list item holds the edited "ier".
    EXPECT_EQ(list->item(0, 1)->text(), "ier") << "the edited text was kept";
    app()->enableMenuItems();
    // Paste goes off with the main window in front, although the clipboard holds text.
    EXPECT_FALSE(item("MenuEditPaste")->isEnabled());
    app()->wPrefs = false;
}

// ---- The pop-up colour dot ----

TEST_F(Menus, PopupDotIsAFilledCircleOnATransparentGround) {
    App* a = app();
    a->App02Definitions();
    for (const QColor& colour : {a->colmint, a->coldarkred, a->collightblue}) {
        // Each dot is 8×8; the centre pixels and the edge midpoints (4,0) and (0,4) take the
        // colour, and all four corners are fully transparent.
        const QImage dot = App::popupDot(colour);
        ASSERT_EQ(dot.size(), QSize(8, 8));
        for (const QPoint centre : {QPoint(3, 3), QPoint(4, 4), QPoint(3, 4), QPoint(4, 0), QPoint(0, 4)})
            EXPECT_EQ(dot.pixelColor(centre), colour) << centre.x() << "," << centre.y();
        for (const QPoint corner : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)})
            EXPECT_EQ(dot.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    }

    // Set twice on one row: the second colour's dot is the one shown.
    QMenu popup;
    QAction* row = popup.addAction(QStringLiteral("Mai 2023"));
    row->setData(QStringLiteral("202305N"));
    // Setting the icon twice replaces the first dot instead of adding a second one, and leaves the
    // row's text and data as they were.
    a->setPopupIcon(row, a->colmint);
    a->setPopupIcon(row, a->coldarkred);
    const QImage shown = row->icon().pixmap(QSize(8, 8)).toImage();
    EXPECT_EQ(shown.pixelColor(4, 4), a->coldarkred);
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(row->text(), "Mai 2023");
    EXPECT_EQ(row->data().toString(), "202305N");

    QComboBox combo;
    combo.addItem(QStringLiteral("Juni 2023"), QStringLiteral("202306Y"));
    // The combo-box overload sets the icon of the item at the given index and keeps that item's
    // data.
    a->setPopupIcon(&combo, 0, a->colmint);
    EXPECT_EQ(combo.itemIcon(0).pixmap(QSize(8, 8)).toImage().pixelColor(4, 4), a->colmint);
    EXPECT_EQ(combo.itemData(0).toString(), "202306Y");
}

}  // namespace
