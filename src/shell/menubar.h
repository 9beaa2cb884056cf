#pragma once
// The menu bar MenuBidding: one set of menus and actions for the whole program. Every window that carries
// the menu bar gets a QMenuBar of its own showing these same menus, so enabled states, check marks and
// shortcuts are the same in each. Each command item is bound by its name to the App method
// "_" + name + "_Action".
//
// Attaching a window: MenuBidding::instance()->attachTo(window) gives the window its QMenuBar:
//  - a QMainWindow gets it through QMainWindow::setMenuBar;
//  - any other QWidget window gets it as the menu bar of its layout (QLayout::setMenuBar), so call it
//    after the window's layout is set; a window without a layout gets the bar as a child along its top edge.
// It is idempotent. The windows WindowMain, WindowPrefs, WindowOptimizer and WindowHints are attached on
// their first show in any case, so calling attachTo from their constructors is optional.
//
// The captions of the four menus carry a mnemonic (Alt+D "Datei", Alt+E "Editieren", Alt+F "Fenster",
// Alt+H "Hilfe ") so that they open from the keyboard; QMenu::title() holds it as "&Datei", the caption
// shown is unchanged.
//
// The menu bar also keeps the application's window list in the order of activation (front window first),
// which Qt does not provide, and runs the enabling rules (App::enableMenuItems) before any of its menus
// shows, before a shortcut is matched, and after the front window changes.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QIcon;
class QLineEdit;
class QMenu;
class QMenuBar;
class QWidget;

namespace menus {
struct MenuPass;
}

class MenuBidding : public QObject {
    Q_OBJECT
public:
    // The one instance, created on first use together with its menus and command bindings.
    static MenuBidding* instance();
    ~MenuBidding() override;

    // A menu's own action (its caption and visible flag) or an item, by name; nullptr when there is none.
    QAction* item(const QString& name) const;
    // A menu by name ("MenuApp", "MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"); nullptr when none.
    QMenu* menu(const QString& name) const;
    // The menus in bar order.
    const QList<QMenu*>& menus() const { return menus_; }
    // The names of the items of the menu table that are bound to a command (App::_<name>_Action).
    static QStringList commandItemNames();

    // Gives a window its own menu bar with the shared menus (see above); returns that bar.
    QMenuBar* attachTo(QWidget* window);

    // The open windows, front window first: visible top-level windows in the order they were last
    // activated; windows never activated follow in creation order. Message boxes and Qt's standard dialogs
    // are not part of it.
    QList<QWidget*> windowList() const;
    // Moves a window to the front of the window list (done on every activation).
    void noteActivated(QWidget* window);

    // Sets the items from one pass of the rules and rebuilds the window entries of the Window menu.
    void apply(const menus::MenuPass& pass);
    // Runs the enabling rules soon (once, however often it is asked before the event loop runs).
    void requestPass();

    // The edit cell of the operator list "ListOps" in a preferences window: the line edit in which a cell is
    // being edited, or nullptr. rows (when given) receives the list's number of rows, 0 without a list.
    static QLineEdit* opsEditCell(QWidget* prefsWindow, int* rows = nullptr);
    // The picture that stands in place of the check mark for a minimised window.
    static QIcon diamondIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBidding();
    void build();
    void trigger(QAction* action, const QByteArray& method);

    QList<QMenu*> menus_;
    QHash<QString, QAction*> byName_;
    QList<QPointer<QWidget>> order_;     // activation order, most recent first
    QList<QPointer<QWidget>> freeBars_;  // bars of windows without a layout, kept along the top edge
    QTimer passTimer_;
};
