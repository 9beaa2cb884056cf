#pragma once
// The program's plain shared state: flags, texts, arrays and window places, each with its default value.
// App inherits it, so every name reads as before (app()->fConnect); resources (connections, record
// sets, windows, the printer, the log thread) stay in App. resetState() puts all of it back as a freshly
// constructed App has it, which is what every test starts from.

#include <QClipboard>
#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>

#include "core/config.h"

namespace exchange {
enum class StoreStep : int;
enum class Table;
}  // namespace exchange

using IntArray20 = std::array<qint64, 21>;  // indexed by operator number 0..20
using TextArray31 = std::array<QString, 32>; // indexed by day 0..31

struct AppState {
    // ---- Constants (App02Definitions) ----
    QString longvers;
    QString itsite;
    QString emailaddr;
    QString bs, tb, lf, cr, esc, arrowleft, arrowright;
    QColor colwhite, colblack, coldarkred, colgrey, colmint, colperu, colgreen, collightblue, collightgrey;
    QString zeros;
    QString spaces;
    QClipboard* cb = nullptr;
    QString osName;
    QString osUser;
    bool fAdmin = false;
    QString prefsname;
    QFileInfo prefsfile;
    std::array<QString, 13> mttab;
    std::array<QString, 5> statustab;
    QString datadef;
    Config config;

    // ---- Per-operator settings, by operator number (slot 0 stays empty) ----
    IntArray20 pops{}, radioAmt{}, radioWkd{}, radioInt{}, radioEve{}, checkLang{};
    // The operator ID of each slot, from the same read as the settings (empty: unused slot).
    std::array<QString, 21> opids{};

    // ---- Planner working data ----
    std::array<TextArray31, 21> tab;  // [grid number][day]; row 0 day tags, column 0 operator IDs
    TextArray31 st;                   // daytime duty per day: grid number as text
    TextArray31 se;                   // evening or special-show duty per day
    qint64 bids = 0;
    bool logpln = false;
    // The planner's trace of the last run, line by line, as shown in the planner window.
    QStringList optLines;
    // The month the plan in st and se was computed for; empty when there is none to publish.
    QString planYmt;
    // What the plan was computed from: per planned operator (grid number k - 1) his name and his bidding string
    // as stored when the grid was built (or as this copy stored it since), and the month's special shows as
    // stored when the grid was built. Publishing compares them with what is stored then; runs, their marks and
    // the grid's display of a row never count as a change.
    QStringList planNames, planWishes;
    QString planSpecials;
    // The stored special shows of the month the grid shows, as the grid was built with them.
    QString shownSpecials;
    // The stored bidding string of each operator shown (by his ID as stored), as the grid was built with it
    // (the own row: as this copy stored it since); an operator without a record of the month has none.
    QHash<QString, QString> shownBiddings;
    // The plan the grid shows, as the last run wrote it (while fSolution): the mark it put into each cell, by
    // (row, day), an empty text where it cleared a wished "A", and the tag each day of its "?" tags had before.
    // Dropping the plan gives back what they cover.
    QMap<std::pair<int, int>, QString> planMarks;
    QMap<int, QString> planTags;

    QStringList wintab;  // the Window menu's list of open windows

    // ---- Database ----
    bool fConnect = false;
    QString data;
    bool fCancel = false;
    // The last import's swap of the tables was sent and not answered, and what stands could not be read since: the
    // data may have been replaced (the import said so).
    bool importMayBeReplaced = false;
    // Sees each step of storing an import (tests act there as another copy of the program would).
    std::function<void(exchange::StoreStep)> importWatch;
    // Sees each table of an export once it is read and written (tests act there as another copy would).
    std::function<void(exchange::Table)> exportWatch;
    // Sees a month load once it has read the month's period record (tests act there as another copy would).
    std::function<void()> loadWatch;

    // ---- Start-up join ----
    bool fOpenDone = false;
    bool fIntroDone = false;
    bool joinDone = false;        // the join of splash end and data load has run
    bool endStarted = false;      // the close path has begun; App90End runs its steps once
    bool prefsReadDone = false;   // PrefsRead has run: only then has the quit something to write
    qint64 joinRuns = 0;          // runs of the join (menus shown, current operator settled)
    qint64 mainWindowBuilds = 0;  // runs of App20Window
    qint64 endRuns = 0;           // runs of the close steps

    // ---- Current operator and shown month ----
    QString userid;
    // Whether the database tells operator IDs apart that differ only in case (the ID column's collation): rows are
    // matched to operators exactly then, else without regard to case (App::sameOperatorId).
    bool idsTellCase = false;
    qint64 usernr = 0;
    qint64 userrow = 0;
    bool fPlanner = false;
    QString ymt;
    qint64 daynbrs = 0;
    qint64 userct = 0;
    bool fBidding = false;
    bool fRecChanged = false;
    bool fSolution = false;
    bool fFIll = false;
    bool fConf = false;

    // ---- Version check ----
    bool fNewVers = false;

    // ---- Preferences ----
    bool pDebug = false;
    bool pUpgrade = false;
    bool fUpgrade = false;
    qint64 pVisits = 0;
    QString pVersion;
    QString pLast;
    qint64 pPanel = 0;
    QString pYearMt;
    qint64 pSliderA = 0, pSliderE = 0, pSliderL = 0, pSliderN = 0, pSliderW = 0;

    // ---- Windows: open flags and places ----
    bool wMain = false, wPrefs = false, wHints = false, wOpt = false, wAbout = false, wSwitch = false;
    qint64 wmt = 0, wml = 0, wmh = 0, wmw = 0;
    qint64 wpt = 0, wpl = 0, wph = 0, wpw = 0;
    qint64 wht = 0, whl = 0, whh = 0, whw = 0;
    qint64 wot = 0, wol = 0, wow = 0, woh = 0;
    qint64 wst = 0, wsl = 0, wsh = 0, wsw = 0;
    qint64 wat = 0, wal = 0, wah = 0, waw = 0;

    // ---- Operator list of the preferences window ----
    bool fOpsEdit = false, fOpsNew = false, fOpsPopup = false;
    QString spl;

    // ---- Duty swaps ----
    // (end of duty swaps)

    // ---- Preferences window ----
    qint64 prefsFillDepth = 0;  // PrefsPrep runs nested in itself when its first reference creates the window
    QString prefsOwnData;       // the current operator's settings string as the operator list read it
    // (end of preferences window)

    // ---- Period administration ----
    // (end of period administration)
};
