#pragma once
// The menu-enabling rules: one pure function from a snapshot of the program's state to the states of the
// menu items and the entries of the Window menu. The menu bar reads the snapshot and applies the result.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace menus {

// One open window, as the window list holds it (front to back; index 0 is the front window).
struct OpenWindow {
    QString title;
    bool minimised = false;
};

struct MenuSnapshot {
    std::vector<OpenWindow> windows;  // front to back
    bool wMain = false, wPrefs = false, wHints = false, wAbout = false, wSwitch = false;
    bool fBidding = false, fPlanner = false, fAdmin = false, fConnect = false, fConf = false, fNewVers = false;
    bool pDebug = false;
    bool clipboardHasText = false;
    bool saveEnabled = false;  // the main window's "Sichern" button
    // The operator list of the preferences window and its edit cell (empty text and no selection when no
    // cell is being edited).
    int opsRows = 0;
    QString editText;
    int editSelectionLength = 0;
};

// What a pass sets on one item; an empty value leaves that property as it was.
struct ItemState {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    bool operator==(const ItemState&) const = default;
};

// One entry of the Window menu after its separator.
struct WindowEntry {
    QString caption;  // the window's title
    QString name;     // "MenuWindow" + the window's index digit
    int index = 0;    // the window's index in the window list
    bool checked = false;
    bool diamond = false;  // minimised: a diamond stands in place of the check mark
    bool operator==(const WindowEntry&) const = default;
};

struct MenuPass {
    bool applies = false;  // false when no window is open: the pass then changes nothing at all
    std::map<QString, ItemState> items;
    QStringList wintab;  // element 0 empty, then one sorted key per open window
    std::vector<WindowEntry> entries;
};

// The key of one window in the Window menu's list: "0" for the main window ("Zorvix"), "9" for any other,
// then the title, then the window's index.
QString windowKey(const QString& title, int index);

// Runs the rules over one snapshot.
MenuPass menuPass(const MenuSnapshot& s);

}  // namespace menus
