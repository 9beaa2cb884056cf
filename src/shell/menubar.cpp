/*
 * Builds one shared set of menus from the table below and binds each command item by name to an
 * App method called through Qt's meta-object system. An event filter on the whole application
 * attaches a menu bar to each listed window as it shows, keeps the order in which windows were
 * activated, and asks for an enabling pass. The pass runs App::enableMenuItems, which takes a
 * snapshot of windows and flags, lets menus::menuPass decide the states, and hands the result to
 * apply. Menus open and shortcuts fire only after the pass has brought enabled states up to date.
 */
#include "shell/menubar.h"
#include "core/windownames.h"

#include <QAbstractItemView>
#include <QAbstractPrintDialog>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>

#include "core/app.h"
#include "platform/platform.h"
#include "shell/menuenable.h"

namespace {

// Each kind maps to the text kept in an action's "kind" property and to a Qt menu role.
enum class Kind { MenuItem, AppleMenuItem, PrefsMenuItem, QuitMenuItem };

struct ItemDef {
    const char* name;
    Kind kind;
    const char* caption;  // "-" for a separator
    const char* keys;     // Qt's portable key text; Ctrl stands for the Command key and Alt for Option
    // The starting enabled state of a non-separator item, also kept as the "autoEnabled" property.
    bool autoEnabled;
    // build asserts that the App method exists, so a true flag without a matching method fails in
    // debug builds.
    bool command;  // bound to App::_<name>_Action
};

struct MenuDef {
    const char* name;
    const char* caption;
    // build puts '&' before the first occurrence of this letter; 0 leaves the caption alone. For
    // example, "Hilfe " with 'H' becomes "&Hilfe ".
    char mnemonic;  // the Alt key that opens the menu from the keyboard; its caption stays as it is
    std::initializer_list<ItemDef> items;
};

// A shorthand that keeps the rows of the table short.
constexpr Kind I = Kind::MenuItem;

// Two shortcuts differ from the classic ones, which collide on a Linux desktop: "Monatszeile löschen" takes
// Ctrl+Alt+E (Ctrl+Alt+L locks the screen) and "Hinweise..." answers F1 as well as Ctrl+?. "Planen..." and
// "Undo" share Ctrl+Z: "Undo" is never enabled, and a disabled action's shortcut is not matched, so the key
// chooses "Planen..." whenever that is enabled.
const MenuDef menuDefs[] = {
    {"MenuApp", "App", 0, {}},
    {"MenuFile",
     "Datei",
     'D',
     {
         {"MenuFileSave", I, "Sichern", "Ctrl+S", true, true},
         {"MenuFilePlanning", I, "Planen...", "Ctrl+Z", true, true},
         {"Separator1", I, "-", "", true, false},
         {"MenuFileImport", I, "Daten importieren...", "Ctrl+M", true, true},
         {"MenuFileExport", I, "Daten exportieren...", "Ctrl+E", true, true},
         {"UntitledSeparator", I, "-", "", true, false},
         {"MenuFileSetup", I, "Drucker wählen...", "Ctrl+Alt+P", true, true},
         {"MenuFilePrint", I, "Ausdrucken...", "Ctrl+P", true, true},
         {"Separator3", I, "-", "", true, false},
         {"MenuAppAbout", Kind::AppleMenuItem, "Über Zorvix...", "Ctrl+I", false, true},
         {"MenuAppPrefs", Kind::PrefsMenuItem, "Einstellungen...", "Ctrl+,", false, true},
         {"MenuAppQuit", Kind::QuitMenuItem, "Beenden", "Ctrl+Q", true, true},
     }},
    {"MenuEdit",
     "Editieren",
     'E',
     {
         {"MenuEditCut", I, "Ausschneiden", "Ctrl+X", true, true},
         {"MenuEditCopy", I, "Kopieren", "Ctrl+C", true, true},
         {"MenuEditPaste", I, "Einfügen", "Ctrl+V", true, true},
         {"MenuEditClear", I, "Löschen", "Ctrl+D", true, true},
         {"MenuEditAll", I, "Alles auswählen", "Ctrl+A", true, true},
         {"UntitledSeparator0", I, "-", "", true, false},
         {"MenuEditFree", I, "Monatszeile löschen", "Ctrl+Alt+E", true, true},
         {"MenuEditRandom", I, "Monatszeile zufällig füllen", "Ctrl+Alt+R", true, true},
         {"Separator4", I, "-", "", true, false},
         {"MenuEditSwitch", I, "Einsatztag abtauschen...", "Ctrl+J", true, true},
         {"MenuEditConfirm", I, "Abtausch bestätigen...", "Ctrl+K", true, true},
         {"UntitledSeparator1", I, "-", "", true, false},
         {"MenuEditUndo", I, "Undo", "Ctrl+Z", false, false},
         {"MenuEditRedo", I, "Redo", "Ctrl+Y", false, false},
     }},
    {"MenuWindow",
     "Fenster",
     'F',
     {
         {"MenuWindowClose", I, "Fenster schliessen", "Ctrl+W", true, true},
         {"MenuWindowShow", I, "Fenster anzeigen", "Ctrl+Alt+W", true, true},
         {"Separator7", I, "-", "", true, false},
     }},
    {"MenuHelp",
     "Hilfe ",
     'H',
     {
         {"MenuHelpHints", I, "Hinweise...", "Ctrl+?", true, true},
         {"Separator13", I, "-", "", true, false},
         {"MenuHelpUpgrade", I, "Neue Version...", "Ctrl+U", true, true},
         {"MenuHelpFeedback", I, "Email senden...", "Ctrl+F", true, true},
         {"Separator14", I, "-", "", true, false},
         {"MenuHelpDebug", I, "Debug", "Ctrl+B", true, true},
     }},
};

// MenuItem and any value not listed fall through to "MenuItem".
const char* kindName(Kind k) {
    switch (k) {
        case Kind::AppleMenuItem:
            return "AppleMenuItem";
        case Kind::PrefsMenuItem:
            return "PrefsMenuItem";
        case Kind::QuitMenuItem:
            return "QuitMenuItem";
        case Kind::MenuItem:
            break;
    }
    return "MenuItem";
}

// Gives Qt the About, Preferences and Quit roles for the application's own items; every other item
// gets NoRole.
QAction::MenuRole roleOf(Kind k) {
    switch (k) {
        case Kind::AppleMenuItem:
            return QAction::AboutRole;
        case Kind::PrefsMenuItem:
            return QAction::PreferencesRole;
        case Kind::QuitMenuItem:
            return QAction::QuitRole;
        case Kind::MenuItem:
            break;
    }
    return QAction::NoRole;
}

// The windows that name MenuBidding as their menu bar.
const char* const barWindows[] = {"WindowMain", "WindowPrefs", "WindowOptimizer", "WindowHints", "WindowSwitching"};

// Whether a top-level widget is one of the application's windows (not a message box, a standard dialog
// or a pop-up).
bool isListedWindow(const QWidget* w) {
    // Hidden widgets and child widgets never count as windows.
    if (!w || !w->isWindow() || !w->isVisible()) return false;
    // Popups, tool tips and the other window types reach the default branch and are left out.
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
        case Qt::SplashScreen:
            break;
        default:
            return false;
    }
    // Standard dialogs and message boxes are left out by their class even when their window type
    // passes.
    if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMessageBox*>(w) || qobject_cast<const QFileDialog*>(w) ||
        qobject_cast<const QAbstractPrintDialog*>(w) || qobject_cast<const QPageSetupDialog*>(w) ||
        qobject_cast<const QProgressDialog*>(w) || qobject_cast<const QInputDialog*>(w) ||
        qobject_cast<const QColorDialog*>(w) || qobject_cast<const QFontDialog*>(w))
        return false;
    return true;
}

}  // namespace

// Created lazily and parented to App, so App owns it and deletes it; the pointer is kept on App
// itself.
MenuBidding* MenuBidding::instance() {
    App* a = app();
    if (!a->menuBidding) {
        a->menuBidding = new MenuBidding;
        a->menuBidding->setParent(a);
    }
    return a->menuBidding;
}

// A zero-interval single-shot timer merges requests: each start() restarts the same timer, so
// several requests made before the event loop runs lead to one pass. The filter on qApp sees the
// events of every object.
MenuBidding::MenuBidding() {
    passTimer_.setSingleShot(true);
    passTimer_.setInterval(0);
    connect(&passTimer_, &QTimer::timeout, this, [] { app()->enableMenuItems(); });
    build();
    qApp->installEventFilter(this);
}

MenuBidding::~MenuBidding() {
    // The menus have no parent widget. Once the application object is gone no widget may be deleted; the
    // process is ending then and they go with it.
    if (QApplication::instance()) qDeleteAll(menus_);
}

// Walks the table in menu order; separators and Undo/Redo have command false and are skipped,
// which leaves 24 names.
QStringList MenuBidding::commandItemNames() {
    QStringList names;
    for (const MenuDef& md : menuDefs)
        for (const ItemDef& d : md.items)
            if (d.command) names << QString::fromLatin1(d.name);
    return names;
}

// The menus get no parent, so the destructor owns them. Every menu action starts hidden;
// App11Menuitems later shows four of them, and "MenuApp" stays hidden.
void MenuBidding::build() {
    for (const MenuDef& md : menuDefs) {
        auto* m = new QMenu;
        m->setObjectName(QString::fromLatin1(md.name));
        QString title = QString::fromUtf8(md.caption);
        if (md.mnemonic) title.insert(title.indexOf(QLatin1Char(md.mnemonic)), QLatin1Char('&'));
        m->setTitle(title);
        QAction* ma = m->menuAction();
        ma->setObjectName(QString::fromLatin1(md.name));
        ma->setProperty("autoEnabled", true);
        ma->setVisible(false);
        // Menu actions share byName_ with items, so item("MenuFile") returns the menu's own
        // action.
        byName_.insert(ma->objectName(), ma);
        menus_.append(m);
        // Runs the pass at once rather than through the timer, so the states are current before
        // the menu draws.
        connect(m, &QMenu::aboutToShow, this, [] { app()->enableMenuItems(); });

        for (const ItemDef& d : md.items) {
            // A separator's caption is "-"; Qt draws a separator's text as a section title, so it keeps none.
            const bool separator = qstrcmp(d.caption, "-") == 0;
            auto* a = new QAction(separator ? QString() : QString::fromUtf8(d.caption), m);
            a->setObjectName(QString::fromLatin1(d.name));
            a->setProperty("kind", QString::fromLatin1(kindName(d.kind)));
            a->setProperty("autoEnabled", d.autoEnabled);
            a->setMenuRole(roleOf(d.kind));
            a->setVisible(true);
            if (separator) {
                a->setSeparator(true);
            } else {
                // Key text such as "Ctrl+Alt+P" is parsed portably; "MenuHelpHints" also gets F1.
                QList<QKeySequence> keys{QKeySequence(QString::fromLatin1(d.keys))};
                if (qstrcmp(d.name, "MenuHelpHints") == 0) keys.append(QKeySequence(Qt::Key_F1));
                a->setShortcuts(keys);
                // Undo and Redo start disabled, and menuPass never names them, so they stay
                // disabled.
                a->setEnabled(d.autoEnabled);
            }
            // Only the Debug item can show a check mark set by apply or by the Debug command.
            if (qstrcmp(d.name, "MenuHelpDebug") == 0) a->setCheckable(true);
            m->addAction(a);
            byName_.insert(a->objectName(), a);
            if (d.command) {
                // For example, "MenuFileSave" becomes "_MenuFileSave_Action"; the method must be
                // invokable on App's meta-object and take no arguments.
                const QByteArray method = QByteArray("_") + d.name + "_Action";
                Q_ASSERT(app()->metaObject()->indexOfMethod(method + "()") >= 0);
                connect(a, &QAction::triggered, this, [this, a, method] { trigger(a, method); });
            }
        }
    }
}

// A disabled action does nothing even if it is triggered.
void MenuBidding::trigger(QAction* action, const QByteArray& method) {
    if (!action->isEnabled()) return;
    bool handled = false;
    // DirectConnection runs the command synchronously; Q_RETURN_ARG requires the App method to
    // return bool.
    QMetaObject::invokeMethod(app(), method.constData(), Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
}

// Window entries made by apply are not in byName_, so the Window menu is searched for names such
// as "MenuWindow3".
QAction* MenuBidding::item(const QString& name) const {
    if (QAction* a = byName_.value(name)) return a;
    if (QMenu* w = menu(QStringLiteral("MenuWindow"))) {
        for (QAction* a : w->actions())
            if (a->objectName() == name) return a;
    }
    return nullptr;
}

QMenu* MenuBidding::menu(const QString& name) const {
    for (QMenu* m : menus_)
        if (m->objectName() == name) return m;
    return nullptr;
}

// Repeat calls are harmless: the bar is found again by its object name among the window's direct
// children. The same QMenu objects go into every bar, and the bar is drawn inside the window
// instead of as a native bar.
QMenuBar* MenuBidding::attachTo(QWidget* window) {
    if (!window) return nullptr;
    window = window->window();
    if (auto* bar = window->findChild<QMenuBar*>(QStringLiteral("MenuBidding"), Qt::FindDirectChildrenOnly)) return bar;
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBidding"));
    bar->setNativeMenuBar(false);
    for (QMenu* m : menus_) bar->addMenu(m);
    if (auto* mw = qobject_cast<QMainWindow*>(window)) {
        mw->setMenuBar(bar);
    } else if (QLayout* layout = window->layout()) {
        layout->setMenuBar(bar);
    } else {
        // A window without a layout gets a fixed bar along its top edge, listed in freeBars_ so
        // that Resize events keep its width.
        bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
        freeBars_.append(bar);
    }
    bar->show();
    requestPass();
    return bar;
}

// Removes the window and any pointers to destroyed windows, then puts the window first, so each
// window appears once and the most recent comes first.
void MenuBidding::noteActivated(QWidget* window) {
    if (!window) return;
    order_.removeAll(QPointer<QWidget>(window));
    order_.removeAll(QPointer<QWidget>());
    order_.prepend(window);
}

// Windows in activation order come first, then top-level widgets never activated; contains() drops
// duplicates. Example: order_ [Prefs, Main] and top levels [Main, Prefs, Hints], all visible, give
// [Prefs, Main, Hints].
QList<QWidget*> MenuBidding::windowList() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : order_)
        if (isListedWindow(w) && !list.contains(w.data())) list.append(w.data());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isListedWindow(w) && !list.contains(w)) list.append(w);
    return list;
}

void MenuBidding::requestPass() { passTimer_.start(); }

// Always returns false, so no event is consumed.
bool MenuBidding::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Bring the states up to date before the shortcut map looks for an enabled item.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Every shortcut in the table uses Ctrl except the extra F1, so only these keys need a
            // pass, run synchronously because shortcut matching follows.
            if (key->modifiers().testFlag(Qt::ControlModifier) || key->key() == Qt::Key_F1) app()->enableMenuItems();
            break;
        }
        case QEvent::Show:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                const Qt::WindowType type = w->windowType();
                // Each class name in barWindows is tested with inherits; a matching window gets
                // its bar on every show, which attachTo makes harmless.
                if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip) {
                    for (const char* cls : barWindows)
                        if (w->inherits(cls)) attachTo(w);
                    noteActivated(w);  // a window that comes up comes up in front
                    requestPass();
                }
            }
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                noteActivated(static_cast<QWidget*>(watched));
                requestPass();
            }
            break;
        // Pointers to bars that have been destroyed are null and skipped.
        case QEvent::Resize:
            for (const QPointer<QWidget>& bar : freeBars_)
                if (bar && bar->parentWidget() == watched)
                    bar->setGeometry(0, 0, static_cast<QWidget*>(watched)->width(), bar->sizeHint().height());
            break;
        default:
            break;
    }
    return false;
}

// A pass that does not apply (no windows listed) leaves every item as it was; only states the pass
// set are written, and unknown names are skipped.
void MenuBidding::apply(const menus::MenuPass& pass) {
    if (!pass.applies) return;
    for (const auto& [name, state] : pass.items) {
        QAction* a = byName_.value(name);
        if (!a) continue;
        if (state.enabled) a->setEnabled(*state.enabled);
        if (state.checked) a->setChecked(*state.checked);
    }
    // Remove the window entries of the last pass: everything after the separator.
    QMenu* wm = menu(QStringLiteral("MenuWindow"));
    const QList<QAction*> actions = wm->actions();
    // Walks back from the end to the last separator, so the fixed items above it are kept.
    // deleteLater leaves each removed action valid until control returns to the event loop.
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        QAction* a = actions[i];
        if (a->isSeparator()) break;
        wm->removeAction(a);
        a->deleteLater();
    }
    // Entries come in the sorted order of pass.entries, named "MenuWindow" plus the window's index
    // digit.
    for (const menus::WindowEntry& e : pass.entries) {
        auto* a = new QAction(e.caption, wm);
        a->setObjectName(e.name);
        a->setEnabled(true);
        a->setCheckable(e.checked);  // an unchecked entry shows no empty box
        a->setChecked(e.checked);
        if (e.diamond) a->setIcon(diamondIcon());
        wm->addAction(a);
    }
}

// rows is zeroed first, so callers read 0 on every early return. A focused line edit inside the
// list is preferred; otherwise the first editor visible within the list is used.
QLineEdit* MenuBidding::opsEditCell(QWidget* prefsWindow, int* rows) {
    if (rows) *rows = 0;
    if (!prefsWindow) return nullptr;
    auto* list = prefsWindow->findChild<QAbstractItemView*>(windownames::opsList());
    if (!list) return nullptr;
    if (rows && list->model()) *rows = list->model()->rowCount();
    auto* focused = qobject_cast<QLineEdit*>(prefsWindow->focusWidget());
    if (focused && list->isAncestorOf(focused)) return focused;
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
        if (e->isVisibleTo(list)) return e;
    return nullptr;
}

// A 16×16 transparent pixmap holding a dark grey square turned 45°, with corners 5 pixels from the
// centre (8, 8).
QIcon MenuBidding::diamondIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    const QPointF diamond[] = {{8, 3}, {13, 8}, {8, 13}, {3, 8}};
    p.drawPolygon(diamond, 4);
    p.end();
    return QIcon(pm);
}

// ---- App: showing the menus and the enabling pass ----

void App::App11Menuitems() {
    // These four menu actions exist from build, so item() returns an action for each of them.
    MenuBidding* mb = MenuBidding::instance();
    for (const char* name : {"MenuFile", "MenuEdit", "MenuWindow", "MenuHelp"})
        mb->item(QString::fromLatin1(name))->setVisible(true);
    mb->requestPass();
}

// Gathers the state the rules need, lets the rules in menus::menuPass decide, and applies the
// result; wintab is kept only when the pass applies.
void App::enableMenuItems() {
    MenuBidding* mb = MenuBidding::instance();
    const QList<QWidget*> windows = mb->windowList();
    menus::MenuSnapshot s;
    // Titles and minimised flags keep the window-list order, because menuPass refers back to
    // windows by their position here.
    for (QWidget* w : windows) s.windows.push_back({w->windowTitle(), platform::isMinimised(w)});
    s.wMain = wMain;
    s.wPrefs = wPrefs;
    s.wHints = wHints;
    s.wAbout = wAbout;
    s.wSwitch = wSwitch;
    s.fBidding = fBidding;
    s.fPlanner = fPlanner;
    s.fAdmin = fAdmin;
    s.fConnect = fConnect;
    s.fConf = fConf;
    s.fNewVers = fNewVers;
    s.pDebug = pDebug;
    // The main window's save button counts only while the shown month is open for bidding.
    if (fBidding) {
        // saveEnabled keeps its default when bidding is off or no main window exists.
        if (QWidget* main = mainWin_.data()) {
            auto* save = main->findChild<QWidget*>(QStringLiteral("PushSave"));
            s.saveEnabled = save && save->isEnabled();
        }
    }
    // The operator list and the clipboard count only with the preferences window in front.
    if (!windows.isEmpty() && windows.front()->windowTitle() == windownames::prefsTitle()) {
        // rows stays 0 when there is no operator list, which disables the text commands in
        // menuPass.
        int rows = 0;
        if (QLineEdit* cell = MenuBidding::opsEditCell(windows.front(), &rows)) {
            s.editText = cell->text();
            s.editSelectionLength = static_cast<int>(cell->selectedText().size());
        }
        s.opsRows = rows;
        // The clipboard is read only when the preferences window is in front, the only case in
        // which Paste can be enabled.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        s.clipboardHasText = data && data->hasText() && !data->text().isEmpty();
    }
    const menus::MenuPass pass = menus::menuPass(s);
    if (pass.applies) wintab = pass.wintab;
    mb->apply(pass);
}
