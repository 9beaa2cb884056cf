// The menu-enabling rules over state snapshots.

#include <gtest/gtest.h>

#include <functional>

#include "shell/menuenable.h"

using menus::MenuSnapshot;
using menus::OpenWindow;
using menus::WindowEntry;

namespace {

const QString mainTitle = QStringLiteral("Zorvix");
const QString prefsTitle = QString::fromUtf8("Präferenzen");

// Looks the item up by name in the pass; an item the pass does not touch comes back as nullopt,
// which the tables write as `same`, so "left alone" can be told apart from "switched off".
std::optional<bool> enabledOf(const menus::MenuPass& p, const char* name) {
    auto it = p.items.find(QString::fromLatin1(name));
    return it == p.items.end() ? std::nullopt : it->second.enabled;
}

// Works like enabledOf but reads the check mark; MenuHelpDebug is the only item whose check mark
// any test expects to hold a value.
std::optional<bool> checkedOf(const menus::MenuPass& p, const char* name) {
    auto it = p.items.find(QString::fromLatin1(name));
    return it == p.items.end() ? std::nullopt : it->second.checked;
}

// The main window alone, connected, a published month, nothing special.
MenuSnapshot mainAlone() {
    // Default snapshot fields are left as they are, and only the flags that every row builds on
    // are set, so each case states just what it changes.
    MenuSnapshot s;
    // Windows are listed front to back, each as a title plus whether it is minimised; the first
    // entry is the front window.
    s.windows = {{mainTitle, false}};
    s.wMain = true;
    s.fConnect = true;
    return s;
}

// The preferences window in front of the main window with a list of three operators.
MenuSnapshot prefsInFront(const QString& cell, int selection, bool clipboard) {
    // Starting from mainAlone keeps wMain and fConnect set, so only the window order and the
    // edit-cell state differ from the plain case.
    MenuSnapshot s = mainAlone();
    // Putting the preferences window first makes it the front window, which the edit items require
    // before they can be enabled at all.
    s.windows = {{prefsTitle, false}, {mainTitle, false}};
    s.wPrefs = true;
    // Three rows, because the "empty operator list" row sets this to 0 and then every edit item
    // goes off, even with text, a selection and a clipboard.
    s.opsRows = 3;
    // These three fields drive Cut, Copy, Clear, All and Paste; for example "Meier" with 5
    // selected disables All because nothing is left to select.
    s.editText = cell;
    s.editSelectionLength = selection;
    s.clipboardHasText = clipboard;
    return s;
}

// `same` (nullopt) means the pass leaves an item's state as it was, rather than enabling or
// disabling it.
constexpr std::optional<bool> on = true, off = false, same = std::nullopt;

// One row of the table: a label for the failure trace, a function that builds the snapshot, and
// the expected enabled state of only the items named; items left out are not checked.
struct Case {
    const char* what;
    // A function rather than a value, so each row builds its snapshot fresh when the loop reaches
    // it.
    std::function<MenuSnapshot()> state;
    std::vector<std::pair<const char*, std::optional<bool>>> enabled;  // expected enabled states
};

TEST(MenuRules, EnablingTable) {
    const Case cases[] = {
        {"plain main window, published month, connected",
         [] { return mainAlone(); },
         {{"MenuAppAbout", on},
          {"MenuAppPrefs", on},
          {"MenuAppQuit", on},
          {"MenuFileSave", off},
          {"MenuFilePlanning", off},
          {"MenuFileImport", off},
          {"MenuFileExport", off},
          {"MenuFileSetup", on},
          {"MenuFilePrint", on},
          {"MenuEditFree", off},
          {"MenuEditRandom", off},
          {"MenuEditSwitch", on},
          {"MenuEditConfirm", off},
          {"MenuWindowClose", on},
          {"MenuWindowShow", off},
          {"MenuHelpHints", on},
          {"MenuHelpFeedback", on},
          {"MenuHelpUpgrade", off},
          {"MenuHelpDebug", off}}},
        {"about box, preferences and help window open",
         [] {
             // The help window is added behind the main window; with wAbout, wPrefs and wHints
             // set, the three items that open those windows go off while Quit stays on.
             auto s = mainAlone();
             s.windows.push_back({QStringLiteral("Hinweise"), false});
             s.wAbout = s.wPrefs = s.wHints = true;
             return s;
         },
         {{"MenuAppAbout", off}, {"MenuAppPrefs", off}, {"MenuHelpHints", off}, {"MenuAppQuit", on}}},
        {"open month with a changed row, planner",
         [] {
             auto s = mainAlone();
             // An open month with the planner flag and an enabled save button turns on Save and
             // Planning; Switch goes off because it needs the month not open.
             s.fBidding = s.fPlanner = s.saveEnabled = true;
             return s;
         },
         {{"MenuFileSave", on},
          {"MenuFilePlanning", on},
          {"MenuEditFree", on},
          {"MenuEditRandom", on},
          {"MenuEditSwitch", off},
          {"MenuEditConfirm", off}}},
        {"open month, save button off, no planner",
         [] {
             // Without saveEnabled, Save stays off even in an open month, and without fPlanner so
             // does Planning; Free only needs the open month and the connection.
             auto s = mainAlone();
             s.fBidding = true;
             return s;
         },
         {{"MenuFileSave", off}, {"MenuFilePlanning", off}, {"MenuEditFree", on}}},
        {"save button enabled but month published",
         [] {
             // Without fBidding, neither saveEnabled nor fPlanner is enough: both Save and
             // Planning need the month open as well.
             auto s = mainAlone();
             s.saveEnabled = s.fPlanner = true;
             return s;
         },
         {{"MenuFileSave", off}, {"MenuFilePlanning", off}}},
        {"published month with requests waiting",
         [] {
             auto s = mainAlone();
             // With the month not open and connected, Switch is on anyway; fConf also turns on
             // Confirm.
             s.fConf = true;
             return s;
         },
         {{"MenuEditSwitch", on}, {"MenuEditConfirm", on}, {"MenuEditFree", off}}},
        {"swap window open, published month, requests waiting",
         [] {
             auto s = mainAlone();
             // An open swap window turns both Switch and Confirm off, even though fConf is set.
             s.fConf = s.wSwitch = true;
             return s;
         },
         {{"MenuEditSwitch", off}, {"MenuEditConfirm", off}}},
        {"demonstration mode, open month, planner, changed row",
         [] {
             auto s = mainAlone();
             // Without a connection, Save and Planning still follow the open month and planner
             // flags, but Import, Export, Free, Random, Switch and Confirm all go off, whatever
             // fConf says.
             s.fConnect = false;
             s.fBidding = s.fPlanner = s.saveEnabled = true;
             s.fConf = true;
             return s;
         },
         {{"MenuFileSave", on},
          {"MenuFilePlanning", on},
          {"MenuFileImport", off},
          {"MenuFileExport", off},
          {"MenuEditFree", off},
          {"MenuEditRandom", off},
          {"MenuEditSwitch", off},
          {"MenuEditConfirm", off}}},
        {"demonstration mode, published month",
         [] {
             auto s = mainAlone();
             s.fConnect = false;
             return s;
         },
         {{"MenuEditSwitch", off}, {"MenuEditConfirm", off}}},
        {"administrator, connected",
         [] {
             auto s = mainAlone();
             // Import, Export and Debug all need fAdmin; the next row shows that only Debug does
             // without the connection.
             s.fAdmin = true;
             return s;
         },
         {{"MenuFileImport", on}, {"MenuFileExport", on}, {"MenuHelpDebug", on}}},
        {"administrator without a connection",
         [] {
             auto s = mainAlone();
             s.fAdmin = true;
             s.fConnect = false;
             return s;
         },
         {{"MenuFileImport", off}, {"MenuFileExport", off}, {"MenuHelpDebug", on}}},
        {"newer version found",
         [] {
             auto s = mainAlone();
             // Upgrade depends on fNewVers alone in this table.
             s.fNewVers = true;
             return s;
         },
         {{"MenuHelpUpgrade", on}}},
        {"main window closed: print is left as it was",
         [] {
             auto s = mainAlone();
             // Only the help window is open, so Print gets no state from the pass (`same`), while
             // Setup is still enabled.
             s.windows = {{QStringLiteral("Hinweise"), false}};
             s.wMain = false;
             return s;
         },
         {{"MenuFilePrint", same}, {"MenuFileSetup", on}}},
        {"main window in front, clipboard holds text",
         [] {
             auto s = mainAlone();
             // The edit-cell state and clipboard are all favourable, but the main window is in
             // front, so every edit item stays off.
             s.clipboardHasText = true;
             s.opsRows = 3;
             s.editText = QStringLiteral("Meier");
             s.editSelectionLength = 2;
             return s;
         },
         {{"MenuEditCut", off},
          {"MenuEditCopy", off},
          {"MenuEditPaste", off},
          {"MenuEditClear", off},
          {"MenuEditAll", off}}},
        {"preferences in front, empty operator list",
         [] {
             // Text, a selection and a clipboard are all present; only the row count of 0 disables
             // the edit items.
             auto s = prefsInFront(QStringLiteral("Meier"), 2, true);
             s.opsRows = 0;
             return s;
         },
         {{"MenuEditCut", off},
          {"MenuEditCopy", off},
          {"MenuEditPaste", off},
          {"MenuEditClear", off},
          {"MenuEditAll", off}}},
        {"preferences in front, five letters all selected",
         [] { return prefsInFront(QStringLiteral("Meier"), 5, false); },
         {{"MenuEditAll", off},
          {"MenuEditCut", on},
          {"MenuEditCopy", on},
          {"MenuEditClear", on},
          {"MenuEditPaste", off}}},
        {"preferences in front, nothing selected, clipboard holds text",
         [] { return prefsInFront(QStringLiteral("Meier"), 0, true); },
         {{"MenuEditAll", on},
          {"MenuEditCut", off},
          {"MenuEditCopy", off},
          {"MenuEditClear", off},
          {"MenuEditPaste", on}}},
        {"preferences in front, umlaut name partly selected",
         [] { return prefsInFront(QString::fromUtf8("Müller"), 3, false); },
         {{"MenuEditAll", on}, {"MenuEditCut", on}, {"MenuEditCopy", on}, {"MenuEditClear", on}}},
        {"preferences in front, empty edit cell",
         [] { return prefsInFront(QString(), 0, false); },
         {{"MenuEditAll", off},
          {"MenuEditCut", off},
          {"MenuEditCopy", off},
          {"MenuEditClear", off},
          {"MenuEditPaste", off}}},
        {"preferences behind the main window",
         [] {
             // Swapping the first two windows puts the main window in front, so the edit items go
             // off although wPrefs is still set.
             auto s = prefsInFront(QStringLiteral("Meier"), 2, true);
             std::swap(s.windows[0], s.windows[1]);
             return s;
         },
         {{"MenuEditCut", off}, {"MenuEditPaste", off}, {"MenuEditAll", off}}},
    };
    for (const Case& c : cases) {
        // The row's label is attached to every failure inside this loop iteration.
        SCOPED_TRACE(c.what);
        const auto pass = menus::menuPass(c.state());
        // Any snapshot with at least one window yields an applying pass; the NoWindowOpen test
        // covers the opposite case.
        ASSERT_TRUE(pass.applies);
        // Only the items the row names are compared; a missing item reads as nullopt and so
        // matches `same`.
        for (const auto& [name, expected] : c.enabled) EXPECT_EQ(enabledOf(pass, name), expected) << name;
        // No pass touches the two items that are never enabled.
        EXPECT_EQ(pass.items.count(QStringLiteral("MenuEditUndo")), 0u);
        EXPECT_EQ(pass.items.count(QStringLiteral("MenuEditRedo")), 0u);
    }
}

TEST(MenuRules, NoWindowOpenChangesNothing) {
    // wMain and fConnect stay set, but with no window listed the pass neither applies nor produces
    // any item or window entry.
    MenuSnapshot s = mainAlone();
    s.windows.clear();
    const auto pass = menus::menuPass(s);
    EXPECT_FALSE(pass.applies);
    EXPECT_TRUE(pass.items.empty());
    EXPECT_TRUE(pass.entries.empty());
}

TEST(MenuRules, DebugCheckMarkOnlyInAdministratorMode) {
    // admin and debug are the inputs; enabled and checked are the expected states of
    // MenuHelpDebug.
    struct {
        bool admin, debug;
        std::optional<bool> enabled, checked;
    } cases[] = {{true, true, on, on}, {true, false, on, off}, {false, true, off, same}, {false, false, off, same}};
    // Without fAdmin the item is disabled and its check mark is left unset (`same`), not cleared;
    // with fAdmin the mark mirrors pDebug.
    for (const auto& c : cases) {
        MenuSnapshot s = mainAlone();
        s.fAdmin = c.admin;
        s.pDebug = c.debug;
        const auto pass = menus::menuPass(s);
        EXPECT_EQ(enabledOf(pass, "MenuHelpDebug"), c.enabled) << c.admin << c.debug;
        EXPECT_EQ(checkedOf(pass, "MenuHelpDebug"), c.checked) << c.admin << c.debug;
    }
    // Only "Debug" ever gets a check mark from the rules.
    const auto pass = menus::menuPass(mainAlone());
    // In the plain snapshot every other item the pass touches has no check-mark value at all.
    for (const auto& [name, state] : pass.items)
        if (name != QLatin1String("MenuHelpDebug")) {
            EXPECT_FALSE(state.checked.has_value()) << name.toStdString();
        }
}

TEST(MenuRules, WindowKeysAndTheirOrder) {
    // A key is a prefix digit, the title and the window's index: 0 for the main window's title and
    // 9 otherwise, so the main window sorts first.
    EXPECT_EQ(menus::windowKey(prefsTitle, 0), QString::fromUtf8("9Präferenzen0"));
    EXPECT_EQ(menus::windowKey(mainTitle, 1), "0Zorvix1");

    MenuSnapshot s = prefsInFront(QString(), 0, false);
    auto pass = menus::menuPass(s);
    // wintab begins with an empty string, followed by the sorted keys; the preferences window is
    // at index 0 and the main window at index 1, and "0Zorvix1" sorts before "9Präferenzen0"
    // because of the prefix digit.
    EXPECT_EQ(pass.wintab, (QStringList{QString(), "0Zorvix1", QString::fromUtf8("9Präferenzen0")}));

    // The main window first, then the others by title, equal titles by index; an empty title is listed too.
    s.windows = {{QStringLiteral("Planer"), false},
                 {QStringLiteral("Hinweise"), false},
                 {mainTitle, false},
                 {QString(), false},
                 {QStringLiteral("Hinweise"), false}};
    // The keys here are "9Planer0", "9Hinweise1", "0Zorvix2", "93" and "9Hinweise4"; sorting them
    // gives Zorvix, then the empty title ('3' sorts before 'H'), then Hinweise 1, Hinweise 4 and
    // Planer.
    pass = menus::menuPass(s);
    std::vector<QString> captions, names;
    for (const WindowEntry& e : pass.entries) {
        captions.push_back(e.caption);
        names.push_back(e.name);
    }
    EXPECT_EQ(captions, (std::vector<QString>{"Zorvix", "", "Hinweise", "Hinweise", "Planer"}));
    // Each entry name carries the window's position in the front-to-back list, not its position in
    // the menu.
    EXPECT_EQ(names, (std::vector<QString>{"MenuWindow2", "MenuWindow3", "MenuWindow1", "MenuWindow4", "MenuWindow0"}));
}

TEST(MenuRules, WindowEntriesMarkTheFrontAndTheMinimisedWindows) {
    // The fourth field of an entry is set for the front window and for each minimised one, and the
    // fifth only for minimised ones, as the rows below show.
    struct Case {
        const char* what;
        std::vector<OpenWindow> windows;
        std::vector<WindowEntry> entries;
        bool close, show;
    } cases[] = {
        {"main in front, help minimised",
         {{mainTitle, false}, {QStringLiteral("Hinweise"), true}},
         {{mainTitle, "MenuWindow0", 0, true, false}, {QStringLiteral("Hinweise"), "MenuWindow1", 1, true, true}},
         true,
         true},
        {"preferences in front of main",
         {{prefsTitle, false}, {mainTitle, false}},
         {{mainTitle, "MenuWindow1", 1, false, false}, {prefsTitle, "MenuWindow0", 0, true, false}},
         true,
         false},
        {"only a minimised window",
         {{QStringLiteral("Hinweise"), true}},
         {{QStringLiteral("Hinweise"), "MenuWindow0", 0, true, true}},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the window list changes; the flags stay those of mainAlone.
        MenuSnapshot s = mainAlone();
        s.windows = c.windows;
        const auto pass = menus::menuPass(s);
        EXPECT_EQ(pass.entries, c.entries);
        // Close needs a front window that is not minimised (the third row has none), and Show
        // needs at least one minimised window (the second row has none).
        EXPECT_EQ(enabledOf(pass, "MenuWindowClose"), c.close);
        EXPECT_EQ(enabledOf(pass, "MenuWindowShow"), c.show);
    }
}

TEST(MenuRules, AtMostTenWindowsAreListed) {
    MenuSnapshot s = mainAlone();
    // Twelve extra windows plus the main window make thirteen, which is more than the ten entries
    // allowed.
    for (int i = 0; i < 12; ++i) s.windows.push_back({QStringLiteral("W"), false});
    const auto pass = menus::menuPass(s);
    ASSERT_EQ(pass.entries.size(), 10u);
    // Every listed index is below 10, so the windows after the tenth in front-to-back order are
    // the ones left out.
    for (const WindowEntry& e : pass.entries) EXPECT_LT(e.index, 10);
}

}  // namespace
