#pragma once
// The application object: the one store of the program's shared state, and its operations. Each
// operation is defined in the folder of the subsystem that owns it.

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFileInfo>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "core/appstate.h"
#include "core/config.h"
#include "core/database.h"

class QPrinter;
class QPainter;
class QTimer;
class QTranslator;
class QWidget;
class QMenu;
class QAction;

class MenuBidding;
class LogThread;
class WindowMain;
class WindowPrefs;
class WindowHints;
class WindowOptimizer;
class WindowAbout;
class WindowSwitching;
class WindowIntro;


class App : public QApplication, public AppState {
    Q_OBJECT

public:
    App(int& argc, char** argv);
    ~App() override;

    static App* instance();

    // ---- Database ----
    Database zorviDB;
    RecordSet rso, rss, rsp, rsw;

    // ---- Usage log and version check (shared with the log thread) ----
    Database logDB;
    RecordSet rsl;
    LogThread* logThread = nullptr;
    QTimer* logTimer = nullptr;
    QString logOKValue() const;
    void setLogOK(const QString& v);
    QString logProgVersValue() const;
    void setLogProgVers(const QString& v);

    // ---- Printing ----
    std::unique_ptr<QPrinter> ps;
    std::unique_ptr<QPageLayout> pss;  // the set-up kept after the page-set-up dialog was confirmed
    QPainter* pg = nullptr;

    // Puts the plain state back as a freshly constructed App has it (tests start from it).
    void resetState() { static_cast<AppState&>(*this) = AppState{}; }

    // ---- Windows: the first reference creates and opens a window ----
    WindowMain* windowMain();
    WindowPrefs* windowPrefs();
    WindowHints* windowHints();
    WindowOptimizer* windowOptimizer();
    WindowAbout* windowAbout();
    WindowSwitching* windowSwitching();
    WindowIntro* windowIntro();
    // The window if it exists, without creating it (the windows delete themselves when closed).
    WindowMain* existingWindowMain() const;
    WindowPrefs* existingWindowPrefs() const;
    WindowHints* existingWindowHints() const;
    WindowOptimizer* existingWindowOptimizer() const;
    WindowAbout* existingWindowAbout() const;
    WindowSwitching* existingWindowSwitching() const;
    WindowIntro* existingWindowIntro() const;
    QPointer<QWidget> mainWin_, prefsWin_, hintsWin_, optWin_, aboutWin_, switchWin_, introWin_;

    MenuBidding* menuBidding = nullptr;

    // ---- Data core ----
    void App02Definitions();
    // Shows every message and error to the user. The last character decides what follows: a text that
    // ends with "!" is fatal (beep, the two closing lines "Bitte melden Sie ..." and "Das Programm muss
    // abgebrochen werden - Sorry.", then the process ends at once without any shutdown step); any other
    // text is shown in a plain box and the program goes on. Prefer fatal() and notify(), which say which.
    void errorMsg(const QString& text);
    // A fatal message: "!" is added when the text lacks it. Ends the process (in tests: throws FatalExit).
    void fatal(const QString& text);
    // An ordinary message, shown in a plain box even when it ends with "!".
    void notify(const QString& text);
    // The fatal message of a failed statement on the main connection: what failed, code, joint, message.
    void dbFatal(const QString& what, const QString& joint = QStringLiteral(" / "));
    // The end of a transaction that did not store, reported after its rollback: a failure is fatal; other
    // copies that kept the rows locked give the plain message busyText() (busyMayBeStoredText() when a COMMIT's
    // answer was lost before), a connection that could not be made again disconnectedText() (mayBeStoredText()
    // when a COMMIT's answer was lost), and the program goes on with what the user typed still in place. Nothing for a
    // commit or a rollback the body asked for. True when it reported: the transaction did not end as its body decided.
    bool reportTx(const TxResult& result);
    static QString busyText();
    static QString disconnectedText();
    // The plain message of a change whose COMMIT was sent and not answered, when no later try could learn whether
    // it was stored (TxResult::commitUnknown): never "nothing stored". The next try of the change recognises it.
    static QString mayBeStoredText();
    // The same when the connection was made again and other copies then kept the rows locked past the lock wait:
    // busy, not a broken connection, and never "nothing changed".
    static QString busyMayBeStoredText();
    // The plain message of a change that a check refused in a try after a COMMIT whose answer was lost
    // (TxResult::afterLostCommit), when the check cannot tell the first try's own result from another copy's change
    // since: the first try may have been stored. Never "nicht gespeichert", never success.
    static QString mayBeStoredBeforeText();
    // The plain message of an import whose swap of the tables was not answered, when the tables that stand could
    // not be read since (exchange::StoreEnd::MayBeReplaced): the imported data may have replaced the old. Never
    // "nichts gespeichert", never success.
    static QString mayBeReplacedText();
    // The end of a read that fills a window (a snapshot or a transaction that only reads), reported as
    // reportTx does, except that a server that cannot be reached again gets unreadableText(): nothing was
    // going to be stored. True when it reported: the window is not filled (or keeps what it showed).
    bool reportRead(const TxResult& result);
    static QString unreadableText();
    // The plain message of a load or a save that has no month to work on (the pop-up names none, none is shown).
    static QString noMonthText();
    QString setSQLout(const QString& text) const;
    QString setSQLin(const QString& text) const;
    QString convertEncodeUTF8(const QString& text) const;
    // A month as messages name it, as the month pop-up reads: its name from mttab, a blank and the year
    // ("Januar 2027"); a month number outside 01-12 stands as its two digits.
    QString monthName(const QString& yearMonth) const;
    qint64 count(const QString& text, const QString& pattern) const;
    QString convertTabData(qint64 n) const;
    void convertDataTab(qint64 n);
    void TablesOpen();
    void TablesCreate();
    bool TablesDrop();
    void TablesClose();
    void App31Import();
    // Whether the login holds the rights the import needs, as the server's grants show them; when not (or when the
    // server cannot be asked) the user has been told so.
    bool importRightsHeld();
    void App32Export();
    // The crash report for an exception that nothing handled. Does not return.
    [[noreturn]] void unhandledException(std::exception_ptr error);
    // Quotes a value for SQL text (the one quoting function).
    QString q(const QString& value) const { return zorviDB.quote(value); }

    // ---- Application shell ----
    void App00Init();
    void App03Intro();
    void App10Start();
    void App11Menuitems();
    void App20Window();
    void App90End();
    void PrefsRead();
    void PrefsDefaults();
    void PrefsWrite();
    QString getWindowCorners(const QString& name, qint64 top, qint64 left, qint64 height, qint64 width);
    void LogOpen();
    void LogClose();
    void LogVersion();
    void verifyVersion();
    QString getOSversion() const;
    void setPopupIcon(QAction* item, const QColor& colour);
    void enableMenuItems();  // the menu-enabling rules, run before a menu shows and on state changes
    // The platform's quit: runs the close path once. Asks first about input of the own row not stored
    // (settleOwnRow) and returns without quitting when the user stays.
    void quitApp(int code);

    // Menu commands, bound by the item's name to "_" + item name + "_Action"; true when handled.
    Q_INVOKABLE bool _MenuAppAbout_Action();
    Q_INVOKABLE bool _MenuAppPrefs_Action();
    Q_INVOKABLE bool _MenuAppQuit_Action();
    Q_INVOKABLE bool _MenuFileSave_Action();
    Q_INVOKABLE bool _MenuFilePlanning_Action();
    Q_INVOKABLE bool _MenuFileImport_Action();
    Q_INVOKABLE bool _MenuFileExport_Action();
    Q_INVOKABLE bool _MenuFileSetup_Action();
    Q_INVOKABLE bool _MenuFilePrint_Action();
    Q_INVOKABLE bool _MenuEditCut_Action();
    Q_INVOKABLE bool _MenuEditCopy_Action();
    Q_INVOKABLE bool _MenuEditPaste_Action();
    Q_INVOKABLE bool _MenuEditClear_Action();
    Q_INVOKABLE bool _MenuEditAll_Action();
    Q_INVOKABLE bool _MenuEditFree_Action();
    Q_INVOKABLE bool _MenuEditRandom_Action();
    Q_INVOKABLE bool _MenuEditSwitch_Action();
    Q_INVOKABLE bool _MenuEditConfirm_Action();
    Q_INVOKABLE bool _MenuWindowClose_Action();
    Q_INVOKABLE bool _MenuWindowShow_Action();
    Q_INVOKABLE bool _MenuHelpHints_Action();
    Q_INVOKABLE bool _MenuHelpUpgrade_Action();
    Q_INVOKABLE bool _MenuHelpFeedback_Action();
    Q_INVOKABLE bool _MenuHelpDebug_Action();

    // ---- Bidding grid ----
    // Lists the period records in the month pop-up (creating the records of the coming months); false when they
    // could not be read (said with a plain message): the pop-up then keeps its rows and the month it names.
    bool App21Popup();
    // Loads the month chosen in the pop-up into the grid; false when the database could not be read (the user
    // was told, and the grid goes on showing the month it showed), or when the user chose to stay with input of
    // the own row not stored (asked here only when the caller has not asked: mayRebuildGrid).
    bool App22Listbox();
    // Checks and stores the own row of the shown month; true when it was stored.
    bool App30Save();
    void App81Print();
    qint64 getDaysofMonth(const QString& yearMonth) const;

    // ---- Month planning ----
    void App40Planning();
    void App41Store();
    void optTrace(const QString& line);
    qint64 getUserNum(const QString& id);

    // ---- Duty swaps ----
    void App23Check();
    void App60Request();
    void App70Confirm();

    // ---- Preferences and operator administration ----
    void PrefsPrep();
    void PrefsReset();
    // False when nothing was stored (a refused row, or other copies busy): the window keeps everything.
    bool PrefsSave();

    // ---- Period administration ----
    // On the pages of the open preferences window; nothing while it is closed.
    void App50Add();
    void App51Remove();
    void App52Unfix();
    void App53Fix();
    // Fills a month pop-up of the page "Änderungen" anew: its heading "Jahr & Monat", a separator, then the open
    // months of the main window's month pop-up, each with its colour dot; no handler runs. The row of the given
    // month is selected, or the heading when that month is not listed; returns the row selected.
    int fillOpenMonths(class QComboBox* months, const QString& month);
    // The same on any set of controls laid out like those pages (periods/periodcontrols.h).
    void App50Add(const struct PeriodControls& page);
    void App51Remove(const struct PeriodControls& page);
    void App52Unfix(const struct PeriodControls& page);
    void App53Fix(const struct PeriodControls& page);

    // ---- More state and operations: data core ----
    // How the start-up load's read of the operators ended.
    enum class OperatorsRead { Read, NoTable, ServerAway, LoginRefused };
    // Runs the operator SELECT into rso (with the column zorvixOwn: whether the server takes the row's ID for the
    // configured one). A connection lost on the way is made again once and the SELECT sent again; a server that
    // stays away is ServerAway, a missing operator table NoTable, a login that got in but may do nothing (an expired
    // password: Config::connectRefusal names it) LoginRefused; any other error is fatal.
    OperatorsRead selectOperators();
    // The start-up load's end when the server went away and could not be reached again: the plain message of an
    // unreachable server, then the demonstration mode.
    void serverAwayAtStart();
    // The start-up load's end after a read of the operators that did not read them: a server that stays away or a
    // login it refuses is its plain message and the demonstration mode (true: the start ends there).
    bool operatorsRefusedAtStart(OperatorsRead read);
    // The configured operator ID (operator/id) and the spelling of the stored record it names, as the start-up load
    // found it: the record whose ID is the same, else the one the server takes for it (its collation), else the one
    // that differs only in case; empty when no record names it. The join settles the own ID from it.
    struct StoredOwnId {
        QString configured;
        QString stored;
        bool unusable = false;  // the ID holds a character the database cannot store: it names no row
    } ownStoredId;
    // Set by selectOperators: the configured ID holds a character the operator table cannot store.
    bool ownIdUnholdable = false;
    // The own ID for the run: the stored spelling of the configured ID, or the configured text; none for an ID the
    // database cannot store.
    QString ownOperatorId() const;
    // The demonstration fallback: the connection closed, "LV" with the default settings the only operator.
    void startDemonstration();
    // The question before the database is emptied (TablesDrop's); true for Yes.
    bool askDropTables();
    // Whether all four planning tables exist in the database (false when the server cannot be reached).
    bool planningTablesExist();
    // Puts an operator's settings string into slot n of the per-operator arrays and his ID into opids; a string
    // that does not decode is reported naming that operator. Slots beyond 20 are not kept.
    void storeOperatorSettings(qint64 n, const QString& id, const QString& settings);
    // Clears the slots from the given one to 20: no operator holds them any more.
    void clearOperatorSettings(qint64 from);
    // The slot of the operator with this ID (compared as sameOperatorId does), 0 when no slot holds it.
    qint64 operatorSlot(const QString& id) const;
    // Whether two operator IDs name one operator, as the database compares them (idsTellCase).
    bool sameOperatorId(const QString& a, const QString& b) const;
    // Reads anew how the database compares operator IDs (idsTellCase): at the start and after an import, whose new
    // tables take the database's default collation. False when the read failed (the connection's error says why);
    // the value stays as it was then.
    bool readIdComparison();
    // (end of data core)

    // ---- More state and operations: shell: start-up and preferences file ----
    // The build's version data: version text ("2023.1.0": year in characters 1 to 4, release from
    // character 6), development stage code (2 beta, 3 final) and the notice text.
    static QString versionText();
    static qint64 stageCode();
    static QString noticeText();
    // SIGTERM and SIGINT quit through quitApp, like every other way of quitting.
    void installQuitSignals();
    // Qt's own texts (the standard buttons of questions and messages, the print and file dialogs) in German,
    // as the program speaks: Qt's German catalogue, installed once at start-up before any window. False
    // when the catalogue cannot be loaded; Qt then speaks English.
    bool installQtTranslations();
    QTranslator* qtTranslator = nullptr;
    // (end of shell: start-up and preferences file)

    // ---- More state and operations: shell: menus ----
    // The colour dot of a row of a combo-box pop-up (the same dot as setPopupIcon puts on a menu item).
    void setPopupIcon(class QComboBox* popup, int row, const QColor& colour);
    // The 8 x 8 dot picture itself: a filled circle of the colour on a transparent ground.
    static class QImage popupDot(const QColor& colour);
    // (end of shell: menus)

    // ---- More state and operations: shell: usage log, help and about ----
    void ThreadLogRun();   // one pass of the log thread: opens the usage log at start, writes the record at quit
    void startTimerLog();  // starts the version-check timer (not in debug mode)
    void TimerLog_Action();  // the version-check timer's action: waits for the start pass, then checks once
    // Waits at most the given time for a running pass of the log thread; true when none runs any more.
    bool waitForLogPass(int milliseconds = 5000);
    // (end of shell: usage log, help and about)

    // ---- More state and operations: grid ----
    // Whether the own row holds input not stored yet: a day typed or test-filled since the month was loaded or
    // the row saved (also when typed back to what was stored). Only input that can be stored counts: the month
    // open, the grid with an own row, the database connected.
    bool ownRowUnsaved() const;
    // Before the own row's input would be lost (quitting, another month chosen): with input not stored, asks
    // whether to save it, discard it or stay. True when the caller may go on: nothing was unsaved, the row was
    // stored, or the input was discarded; false to stay (also when the save was refused or failed).
    bool settleOwnRow();
    // The guard of every action that loads the grid again (saving the preferences, a special show added or
    // removed, fixing and unfixing a month, a swap answered, an import, a publish and its refusals, a plan run
    // on input not stored): asks as settleOwnRow does, before the action changes anything. False: the action is
    // not done, and everything typed (in the grid and in the action's window) stays. Input given up is dropped
    // by the action's load without another question; an action that ends without a load leaves it in place,
    // still not stored.
    bool mayRebuildGrid();
    // (end of grid)

    // ---- More state and operations: planning ----
    // The main window's bidding grid (a QTableWidget) while it exists; set by the main window.
    std::function<QWidget*()> biddingGrid;
    // Shows the legend of the plan marks in the main window once a plan stands in the grid.
    std::function<void()> showPlanLegend;
    // The text of the selected row of the main window's month pop-up; set by the main window.
    std::function<QString()> shownMonthText;
    // After every grid load: the load discarded any plan, so nothing is left to publish ("Save" of the planner
    // window disabled), and "Run" is offered only while the shown month is open for bidding. An open planner
    // window names the month now shown (a choice in the pop-up or a publish may have changed it).
    void planningGridLoaded();
    // Drops the plan that the grid shows, whatever drops it (a test fill, the next run, a grid load): each cell that
    // holds the plan's mark (or that the run cleared of a wished "A") gets back the wish of its row as read
    // (shownBiddings), each day that the plan tagged "?" its tag; fSolution is cleared and nothing is left to
    // publish ("Save" of the planner window disabled).
    void dropPlan();
    // The wish as read beneath a cell of the plan shown: for a cell that holds what the plan put there (not typed
    // over), the day's character of its row's bidding string as read (a blank past its end or without a stored
    // row); nothing for any other cell.
    std::optional<QString> wishBeneathPlan(int row, int day) const;
    // (end of planning)

    // ---- More state and operations: swaps ----
    // Composing a request in the swap window's upper group: a month chosen, an own day chosen, a wanted day
    // chosen (the swap partner looked up), a colleague chosen, and the request button.
    void App61ReqMt();
    void App62ReqDay();
    void App63ReqDay1();
    void App64ReqUser1();
    void App65ReqPB();
    // Answering in the lower group: a month chosen, a request chosen, and the answer button.
    void App71ConfMt();
    void App72ConfDay();
    void App74ConfPB();
    // Opens the mail of an action code ("RT", "RV", "RA", "CB", "CÜ") to the address in the mail program,
    // quoting the swap window's choices and signed with the user's first name from the grid.
    void App80Emails(const QString& code, const QString& address);
    // (end of swaps)

    // ---- More state and operations: preferences window ----
    // The operator list of the preferences window (operator registry).
    void PrefsOpsList();
    void PrefsOpsEdit();
    void PrefsOpsNew();
    void PrefsOpsPopup(qint64 row, qint64 column);
    void PrefsOpsUpdate();
    void PrefsOpsDelete();
    // (end of preferences window)

    // ---- More state and operations: periods ----
    // (end of periods)

    // Qt's event delivery; catches what a handler leaves uncaught for the crash report.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* e) override;

private:
    friend class LogThread;
    mutable std::mutex logMutex_;
    QString logOK_;
    QString logProgVers_;
    bool endDone_ = false;

};

inline App* app() { return App::instance(); }
