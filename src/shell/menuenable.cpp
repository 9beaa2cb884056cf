#include "shell/menuenable.h"
#include "core/windownames.h"

#include <algorithm>

namespace menus {

namespace {
const QString mainTitle = windownames::mainTitle();
const QString prefsTitle = windownames::prefsTitle();
}  // namespace

QString windowKey(const QString& title, int index) {
    return (title == mainTitle ? QStringLiteral("0") : QStringLiteral("9")) + title + QString::number(index);
}

MenuPass menuPass(const MenuSnapshot& s) {
    MenuPass pass;
    if (s.windows.empty()) return pass;
    pass.applies = true;
    auto& it = pass.items;
    auto enable = [&it](const char* name, bool on) { it[QString::fromLatin1(name)].enabled = on; };

    // The application's own items (placed in "Datei").
    enable("MenuAppAbout", !s.wAbout);
    enable("MenuAppPrefs", !s.wPrefs);
    enable("MenuAppQuit", true);

    // File menu. "Ausdrucken..." is only ever enabled here.
    enable("MenuFileSave", s.fBidding && s.saveEnabled);
    enable("MenuFilePlanning", s.fBidding && s.fPlanner);
    enable("MenuFileImport", s.fAdmin && s.fConnect);
    enable("MenuFileExport", s.fAdmin && s.fConnect);
    enable("MenuFileSetup", true);
    if (s.wMain) enable("MenuFilePrint", true);

    // Edit menu: the month and swap commands.
    enable("MenuEditFree", s.fConnect && s.fBidding);
    enable("MenuEditRandom", s.fConnect && s.fBidding);
    enable("MenuEditSwitch", s.fConnect && !s.fBidding && !s.wSwitch);
    enable("MenuEditConfirm", s.fConnect && !s.fBidding && !s.wSwitch && s.fConf);

    // Edit menu: the text commands act on the operator list's edit cell of the preferences window in front.
    const bool prefsInFront = s.windows.front().title == prefsTitle && s.opsRows > 0;
    const int textLength = static_cast<int>(s.editText.size());
    const bool selection = prefsInFront && s.editSelectionLength > 0;
    enable("MenuEditPaste", prefsInFront && s.clipboardHasText);
    enable("MenuEditAll", prefsInFront && textLength > 0 && s.editSelectionLength != textLength);
    enable("MenuEditCopy", selection);
    enable("MenuEditCut", selection);
    enable("MenuEditClear", selection);

    // Window menu: one entry per open window, the main window first, the others by title.
    // A key carries its window's index as one digit, so the list serves the ten front windows.
    pass.wintab = QStringList{QString()};
    const int count = std::min(static_cast<int>(s.windows.size()), 10);
    for (int i = 0; i < count; ++i) pass.wintab.append(windowKey(s.windows[i].title, i));
    std::sort(pass.wintab.begin() + 1, pass.wintab.end());
    const QString& frontTitle = s.windows.front().title;
    bool anyShown = false, anyMinimised = false;
    for (qsizetype k = 1; k < pass.wintab.size(); ++k) {
        const QString& key = pass.wintab[k];
        WindowEntry e;
        e.caption = key.mid(1, key.size() - 2);
        e.index = key.back().digitValue();
        e.name = QStringLiteral("MenuWindow") + key.back();
        const bool minimised = s.windows[static_cast<size_t>(e.index)].minimised;
        if (minimised) {
            e.checked = true;
            e.diamond = true;
            anyMinimised = true;
        } else {
            e.checked = e.caption == frontTitle;
            anyShown = true;
        }
        pass.entries.push_back(e);
    }
    enable("MenuWindowClose", anyShown);
    enable("MenuWindowShow", anyMinimised);

    // Help menu. Without administrator mode "Debug" keeps its check mark.
    enable("MenuHelpHints", !s.wHints);
    enable("MenuHelpFeedback", true);
    enable("MenuHelpUpgrade", s.fNewVers);
    enable("MenuHelpDebug", s.fAdmin);
    if (s.fAdmin) it[QStringLiteral("MenuHelpDebug")].checked = s.pDebug;
    return pass;
}

}  // namespace menus
