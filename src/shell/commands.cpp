// The menu commands. Each returns whether it handled the command.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QUrl>

#include "core/app.h"
#include "core/windownames.h"
#include "core/seams.h"
#include "platform/platform.h"
#include "shell/menubar.h"

namespace {

const QString debugMark = QStringLiteral(" DEBUG");

// A named label of a window, or nullptr when the window or the label does not exist.
QLabel* labelOf(QWidget* window, const char* name) {
    return window ? window->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
}

// The front window when it is the preferences window.
QWidget* prefsInFront() {
    const QList<QWidget*> windows = MenuBidding::instance()->windowList();
    if (windows.isEmpty() || windows.front()->windowTitle() != windownames::prefsTitle()) return nullptr;
    return windows.front();
}

// The edit cell of the operator list, when the preferences window is in front and a cell is being edited.
QLineEdit* opsCell() { return MenuBidding::opsEditCell(prefsInFront()); }

// Removes the selected text of an edit cell and leaves the cursor where the selection began.
void clearSelection(QLineEdit* cell) {
    const int start = cell->selectionStart();
    if (start < 0) return;
    const QString text = cell->text();
    const int length = static_cast<int>(cell->selectedText().size());
    cell->setText(text.left(start) + text.mid(start + length));
    cell->setCursorPosition(start);
}

}  // namespace

// ---- Application items ----

bool App::_MenuAppAbout_Action() {
    windowAbout();
    if (aboutWin_) platform::bringToFront(aboutWin_);
    return true;
}

bool App::_MenuAppPrefs_Action() {
    PrefsPrep();
    return false;
}

bool App::_MenuAppQuit_Action() {
    quitApp(0);
    return false;
}

// ---- File ----

bool App::_MenuFileSave_Action() {
    App30Save();
    return false;
}

bool App::_MenuFilePlanning_Action() {
    windowOptimizer();
    if (optWin_) platform::bringToFront(optWin_);
    return true;
}

bool App::_MenuFileImport_Action() {
    // The main window is built again, also after a cancelled import: input of the own row not stored is asked
    // about first, once the login is known to hold the rights the import needs.
    if (fConnect && importRightsHeld() && mayRebuildGrid()) {
        App31Import();
        App20Window();
    }
    return false;
}

bool App::_MenuFileExport_Action() {
    if (fConnect) App32Export();
    return false;
}

bool App::_MenuFileSetup_Action() {
    // Every run starts from landscape; a cancelled dialog leaves that landscape set-up for later prints.
    if (!ps) ps = std::make_unique<QPrinter>();
    ps->setPageOrientation(QPageLayout::Landscape);
    pss = std::make_unique<QPageLayout>(ps->pageLayout());
    if (seams().pageSetupDialog(*ps)) *pss = ps->pageLayout();
    return false;
}

bool App::_MenuFilePrint_Action() {
    App81Print();
    return false;
}

// ---- Edit: text commands on the operator list's edit cell ----

bool App::_MenuEditCut_Action() {
    cb = QGuiApplication::clipboard();
    if (QLineEdit* cell = opsCell()) {
        cb->setText(cell->selectedText());
        clearSelection(cell);
    }
    return false;
}

bool App::_MenuEditCopy_Action() {
    cb = QGuiApplication::clipboard();
    if (QLineEdit* cell = opsCell()) cb->setText(cell->selectedText());
    return false;
}

bool App::_MenuEditPaste_Action() {
    cb = QGuiApplication::clipboard();
    if (QLineEdit* cell = opsCell()) cell->insert(cb->text());
    return false;
}

bool App::_MenuEditClear_Action() {
    if (QLineEdit* cell = opsCell()) clearSelection(cell);
    return false;
}

bool App::_MenuEditAll_Action() {
    if (QLineEdit* cell = opsCell()) cell->selectAll();
    return false;
}

// ---- Edit: swaps ----

bool App::_MenuEditSwitch_Action() {
    App60Request();
    return false;
}

bool App::_MenuEditConfirm_Action() {
    App70Confirm();
    return false;
}

// ---- Window ----

bool App::_MenuWindowClose_Action() {
    const QList<QWidget*> windows = MenuBidding::instance()->windowList();
    if (!windows.isEmpty()) windows.front()->close();
    return false;
}

bool App::_MenuWindowShow_Action() {
    // The minimised window furthest back comes back first.
    const QList<QWidget*> windows = MenuBidding::instance()->windowList();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (platform::isMinimised(windows[i])) {
            platform::bringToFront(windows[i]);
            break;
        }
    }
    return false;
}

// ---- Help ----

bool App::_MenuHelpHints_Action() {
    windowHints();
    if (hintsWin_) platform::bringToFront(hintsWin_);
    return false;
}

bool App::_MenuHelpUpgrade_Action() {
    if (logProgVersValue().right(2) == QLatin1String("99")) {
        errorMsg(QStringLiteral("Eine traurige Meldung:") + lf +
                 QString::fromUtf8("Zorvix wird nicht mehr unterstützt!") + lf +
                 QStringLiteral("Bitte brauche noch diese Version, schrieb ein Feedback, oder besuche die "
                                "Download-Webseite..."));
    } else {
        seams().openUrl(QUrl(itsite));
    }
    return false;
}

bool App::_MenuHelpFeedback_Action() {
    seams().openUrl(QUrl(emailaddr));
    return false;
}

bool App::_MenuHelpDebug_Action() {
    seams().beep();
    QLabel* version = labelOf(mainWin_, "LabelVersion");
    if (!pDebug) {
        if (version) version->setText(version->text() + debugMark);
        pDebug = true;
    } else {
        if (version) {
            QString text = version->text();
            const qsizetype at = text.indexOf(debugMark);
            if (at >= 0) text.remove(at, debugMark.size());
            version->setText(text);
        }
        // Only open windows are touched, so none is created here.
        const std::pair<bool, QWidget*> traced[] = {
            {wMain, mainWin_}, {wPrefs, prefsWin_}, {wOpt, optWin_}, {wHints, hintsWin_}};
        for (const auto& [open, window] : traced) {
            if (!open) continue;
            if (QLabel* trace = labelOf(window, "LabelTrace")) trace->clear();
        }
        pDebug = false;
    }
    if (QAction* item = MenuBidding::instance()->item(QStringLiteral("MenuHelpDebug"))) item->setChecked(pDebug);
    return false;
}
