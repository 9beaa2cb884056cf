// The menu commands.

#include "core/app.h"

void App::App11Menuitems() {}
void App::setPopupIcon(QAction*, const QColor&) {}
void App::enableMenuItems() {}

bool App::_MenuAppAbout_Action() { return true; }
bool App::_MenuAppPrefs_Action() { return true; }
bool App::_MenuAppQuit_Action() {
    quitApp(0);
    return true;
}
bool App::_MenuFileSave_Action() { return true; }
bool App::_MenuFilePlanning_Action() { return true; }
bool App::_MenuFileImport_Action() { return true; }
bool App::_MenuFileExport_Action() { return true; }
bool App::_MenuFileSetup_Action() { return true; }
bool App::_MenuFilePrint_Action() { return true; }
bool App::_MenuEditCut_Action() { return false; }
bool App::_MenuEditCopy_Action() { return false; }
bool App::_MenuEditPaste_Action() { return false; }
bool App::_MenuEditClear_Action() { return false; }
bool App::_MenuEditAll_Action() { return false; }
bool App::_MenuEditSwitch_Action() { return true; }
bool App::_MenuEditConfirm_Action() { return true; }
bool App::_MenuWindowClose_Action() { return true; }
bool App::_MenuWindowShow_Action() { return true; }
bool App::_MenuHelpHints_Action() { return true; }
bool App::_MenuHelpUpgrade_Action() { return true; }
bool App::_MenuHelpFeedback_Action() { return true; }
bool App::_MenuHelpDebug_Action() { return true; }
