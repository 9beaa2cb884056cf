// The preferences window's operations: filling, saving and resetting it, and the operator registry.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "core/app.h"
#include "core/exchange.h"
#include "core/seams.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"
#include "core/windownames.h"
#include "prefs/prefsdb.h"
#include "prefs/prefsrules.h"
#include "prefs/windowprefs.h"

namespace {

// The most operators the start-up load reads, and so the most the registry stores.
constexpr qint64 kMaxOperators = exchange::kMaxOperators;

QStringList statusNames(const App& a) {
    QStringList names;
    for (const QString& s : a.statustab) names << s;
    return names;
}

// The main window's month pop-up, when the main window exists.
QComboBox* mainMonthPopup(const App& a) {
    return a.mainWin_ ? a.mainWin_->findChild<QComboBox*>(windownames::monthPopup()) : nullptr;
}

void clearRows(QComboBox* popup) {
    const QSignalBlocker quiet(popup);  // emptying a pop-up runs no handler
    popup->clear();
}

// Selects a row; an index that is already selected is selected anew, so its handler runs as on a choice.
void selectRow(QComboBox* popup, int row) {
    if (popup->currentIndex() == row) {
        emit popup->currentIndexChanged(row);
        return;
    }
    popup->setCurrentIndex(row);
}

// Sets the radio button of a group whose digit equals the value; a value without a button sets none.
void setRadio(const QList<std::pair<int, QRadioButton*>>& group, qint64 value) {
    for (const auto& [digit, button] : group)
        if (digit == value) button->setChecked(true);
}

int radioDigit(const QList<std::pair<int, QRadioButton*>>& group) {
    for (const auto& [digit, button] : group)
        if (button->isChecked()) return digit;
    return 0;
}

QList<std::pair<int, QRadioButton*>> amountGroup(WindowPrefs* w) {
    return {{1, w->RadioAmt1}, {2, w->RadioAmt2}, {3, w->RadioAmt3}, {4, w->RadioAmt4}, {5, w->RadioAmt5}};
}
QList<std::pair<int, QRadioButton*>> weekendGroup(WindowPrefs* w) {
    return {{1, w->RadioWkd1}, {2, w->RadioWkd2}, {5, w->RadioWkd5}};
}
QList<std::pair<int, QRadioButton*>> intervalGroup(WindowPrefs* w) {
    return {{1, w->RadioInt1}, {2, w->RadioInt2}, {5, w->RadioInt5}};
}
QList<std::pair<int, QRadioButton*>> eveningGroup(WindowPrefs* w) {
    return {{1, w->RadioEve1}, {2, w->RadioEve2}, {5, w->RadioEve5}};
}

// Keeps fFIll set from the outermost fill's start to its end, also when a fill runs inside another.
class FillScope {
public:
    explicit FillScope(App* a) : a_(a) {
        ++a_->prefsFillDepth;
        a_->fFIll = true;
    }
    ~FillScope() {
        if (--a_->prefsFillDepth <= 0) {
            a_->prefsFillDepth = 0;
            a_->fFIll = false;
        }
    }

private:
    App* a_;
};

// An operator record as stored (texts encoded).
struct OperatorRecord {
    QString id, name, email, data;
};

// What the preferences window shows of the database, read on one snapshot through the transaction guard.
struct PrefsData {
    QList<OperatorRecord> operators;  // ordered by ID
    QString specials;                 // of the month asked for, as stored; empty without a record
};

// The operators (and, when a month is named, its special shows). False when they could not be read: a server
// that could not be reached again has been reported with the plain message (a database error with the fatal one).
bool readPrefsData(App* a, PrefsData& out, const QString& month = QString()) {
    const TxResult read = runSnapshot(a->zorviDB, [&](Transaction& tx) {
        out = PrefsData{};
        a->rso = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"));
        if (a->zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error reading Zorvi Operator records."));
        for (; !a->rso.eof(); a->rso.next())
            out.operators << OperatorRecord{a->rso.field(QStringLiteral("ZorviID")),
                                            a->rso.field(QStringLiteral("ZorviName")),
                                            a->rso.field(QStringLiteral("ZorviEmail")),
                                            a->rso.field(QStringLiteral("ZorviData"))};
        if (month.isEmpty()) return TxStep::Commit;
        a->rsp = a->zorviDB.select(QStringLiteral("SELECT * FROM ZorviPeriodTable WHERE ZorviYearMonth = ") +
                                   a->q(month));
        if (a->zorviDB.errorCode() != 0) return tx.fail(QStringLiteral("Error getting Zorvi Period data."));
        if (!a->rsp.eof()) out.specials = a->rsp.field(QStringLiteral("ZorviSpecials"));
        return TxStep::Commit;
    });
    return !a->reportRead(read);
}

// The per-operator arrays as the start-up loads them: the operators ordered by ID, numbered from 1, at most 20.
// Not read (reported): the arrays keep what they held.
void reloadOperatorArrays(App* a) {
    PrefsData read;
    if (!readPrefsData(a, read)) return;
    a->usernr = 0;
    qint64 n = 0;
    for (const OperatorRecord& op : read.operators) {
        if (n >= kMaxOperators) break;
        // A faulty string loads what it holds of valid fields, as at start-up nothing else is known of it.
        OperatorSettings s;
        settingsstring::decode(a->setSQLin(op.data), op.id, s);
        ++n;
        a->pops.at(n) = s.status;
        a->radioAmt.at(n) = s.amount;
        a->radioWkd.at(n) = s.weekend;
        a->radioInt.at(n) = s.interval;
        a->radioEve.at(n) = s.evening;
        a->checkLang.at(n) = s.languages;
        a->opids.at(n) = op.id;
        if (a->sameOperatorId(op.id, a->userid)) a->usernr = n;
    }
    // Slots no operator holds any more are cleared, their IDs too.
    a->clearOperatorSettings(n + 1);
}

// Fills the operator list anew from the records read (the demonstration operator alone without a connection).
void fillOpsList(App* a, WindowPrefs* w, const QList<OperatorRecord>& operators) {
    OpsList* l = w->ListOps;
    l->closeEditCell();
    l->setRowCount(0);
    l->horizontalHeader()->setSortIndicatorShown(false);
    // Below the last row the list shows grey.
    QPalette below = l->viewport()->palette();
    below.setColor(QPalette::Base, a->colgrey);
    below.setColor(QPalette::Window, a->colgrey);
    l->viewport()->setPalette(below);
    a->prefsOwnData.clear();
    const QStringList names = statusNames(*a);
    if (!a->fConnect) {
        l->addRow(QStringLiteral("LV"), QStringLiteral("Lena Vossberg"), QStringLiteral("lena.vossberg@example.org"),
                  a->statustab[4], true);
    } else {
        for (const OperatorRecord& op : operators) {
            const QString data = a->setSQLin(op.data);
            l->addRow(op.id, a->convertEncodeUTF8(a->setSQLin(op.name)), a->convertEncodeUTF8(a->setSQLin(op.email)),
                      prefsrules::statusText(data, names), true);
            if (a->sameOperatorId(op.id, a->userid)) a->prefsOwnData = data;
        }
    }
    w->PushNew->setEnabled(true);
    w->setDefaultFlag(w->PushNew, true);
    for (QPushButton* b : {w->PushEdit, w->PushDelete, w->PushUpdate, w->PushAbort}) b->setEnabled(false);
    QApplication::processEvents();
    a->fOpsNew = false;
    a->fOpsEdit = false;
}

// A row of the operator list as a change of its record: the texts it shows (without outer blanks) and which of
// them differ from what the row was filled with.
prefsdb::SaveRow changeOf(const OpsList* l, int r, const QStringList& statusNames) {
    prefsdb::SaveRow row;
    row.id = l->storedId(r);
    row.name = l->cell(r, 1).trimmed();
    row.email = l->cell(r, 2).trimmed();
    row.status = prefsrules::statusDigit(l->cell(r, 3), statusNames);
    row.nameChanged = row.name != l->filledText(r, 1).trimmed();
    row.emailChanged = row.email != l->filledText(r, 2).trimmed();
    row.statusChanged = l->cell(r, 3) != l->filledText(r, 3);
    // The record the row listed: a change acts on it alone.
    row.listedName = l->filledText(r, 1);
    row.listedEmail = l->filledText(r, 2);
    return row;
}

// A row added by "Neu" stands for no record until "Sichern" has stored it.
bool isNewRow(const OpsList* l, int r) { return l->storedId(r).isEmpty(); }

// Whether a new row holds anything typed (its status is preset).
bool holdsTyping(const OpsList* l, int r) {
    for (int c = 0; c <= 2; ++c)
        if (!l->cell(r, c).trimmed().isEmpty()) return true;
    return false;
}

// How a message names a new row's operator: by his name, else by what else was typed.
QString newRowLabel(const OpsList* l, int r) {
    for (int c : {1, 0, 2})
        if (!l->cell(r, c).trimmed().isEmpty()) return prefsrules::operatorLabel(QString(), l->cell(r, c));
    return QStringLiteral("''");
}

// Before the list is built anew from the table: says which typing the rebuild drops (of every row but the one
// just handled), so that nothing vanishes without a word.
void sayWhatARebuildDrops(App* a, const OpsList* l, int handled) {
    const QStringList names = statusNames(*a);
    QStringList lines;
    for (int r = 0; r < l->rowCount(); ++r) {
        if (r == handled) continue;
        if (isNewRow(l, r)) {
            if (holdsTyping(l, r))
                lines << QStringLiteral("Sorry, the new operator ") + newRowLabel(l, r) +
                             QStringLiteral(" was not stored...");
            continue;
        }
        const prefsdb::SaveRow row = changeOf(l, r, names);
        if (row.nameChanged || row.emailChanged || row.statusChanged)
            lines << QStringLiteral("Sorry, the changes of the operator ") +
                         prefsrules::operatorLabel(row.id, l->filledText(r, 1)) + QStringLiteral(" were not stored...");
    }
    if (!lines.isEmpty()) a->notify(lines.join(a->lf));
}

// The message for operators that another copy deleted while the list showed them.
QString missingMessage(const QStringList& ids) {
    QStringList lines;
    for (const QString& id : ids)
        lines << QStringLiteral("Sorry, the operator '") + id + QStringLiteral("' does not exist any more...");
    return lines.join(QLatin1Char('\n'));
}

// What "Abspeichern" says of the operators whose rows held a change (and of the user's own record) when their
// records were deleted meanwhile (missing) or their IDs name other records now (replaced): each named as the list was
// filled, then what was stored. Empty when none of them held one. Asked before the list counts as filled.
QString deletedMeanwhileMessage(const App& a, const OpsList* l, const prefsdb::Result& result,
                                const QStringList& statusNames) {
    if (result.missing.isEmpty() && result.replaced.isEmpty()) return QString();
    QStringList others;
    QStringList replacedOthers;
    QString own;
    bool ownReplaced = false;
    bool ownListed = false;
    bool wishesStored = false;
    bool changesStored = false;
    for (int r = 0; r < l->rowCount(); ++r) {
        if (isNewRow(l, r)) continue;
        const prefsdb::SaveRow row = changeOf(l, r, statusNames);
        const bool isOwn = !a.userid.isEmpty() && a.sameOperatorId(row.id, a.userid);
        const bool gone = result.missing.contains(row.id);
        const bool replaced = result.replaced.contains(row.id);
        const QString who = prefsrules::operatorLabel(row.id, l->filledText(r, 1));
        if (isOwn) {
            ownListed = true;
            if (gone || replaced) {
                own = who;
                ownReplaced = replaced;
            }
            wishesStored = wishesStored || !(gone || replaced);
        } else if (row.nameChanged || row.emailChanged || row.statusChanged) {
            if (gone)
                others << who;
            else if (replaced)
                replacedOthers << who;
            else
                changesStored = true;
        }
    }
    // No row listed the user's own record: his wishes had none to go to.
    if (!ownListed && !a.userid.isEmpty()) {
        if (result.missing.contains(a.userid) || result.replaced.contains(a.userid))
            own = prefsrules::operatorLabel(a.userid, QString());
        ownReplaced = result.replaced.contains(a.userid);
    }
    return prefsrules::deletedMeanwhileMessage(others, own, wishesStored, changesStored, replacedOthers, ownReplaced);
}

// A registry change that a check refused in a try after a COMMIT whose answer was lost: the first try may have
// stored it, and another copy changed the record since. Says so; true when it did.
bool refusedAfterLostCommit(App* a, const prefsdb::Result& result) {
    if (!result.tx.afterLostCommit) return false;
    a->notify(App::mayBeStoredBeforeText());
    return true;
}

// The values a change writes into columns that hold text of the user's, as they are stored, with the cell each
// comes from.
struct WrittenValues {
    QList<prefsdb::ColumnValue> values;
    struct From {
        int row;
        prefsrules::OperatorField field;
    };
    QList<From> from;

    void add(int row, prefsrules::OperatorField field, const QString& value) {
        const char* column = field == prefsrules::OperatorField::Id     ? "ZorviID"
                             : field == prefsrules::OperatorField::Name ? "ZorviName"
                                                                        : "ZorviEmail";
        values.append({QString::fromLatin1(column), value});
        from.append({row, field});
    }
    // The changed name and address of a row (a new one: also its ID).
    void add(int row, const prefsdb::SaveRow& change, const QString& newId = QString()) {
        if (!newId.isEmpty()) add(row, prefsrules::OperatorField::Id, newId);
        if (change.nameChanged) add(row, prefsrules::OperatorField::Name, sqltext::encode(change.name));
        if (change.emailChanged) add(row, prefsrules::OperatorField::Email, sqltext::encode(change.email));
    }
};

int columnOf(prefsrules::OperatorField field) {
    switch (field) {
        case prefsrules::OperatorField::Id:
            return 0;
        case prefsrules::OperatorField::Name:
            return 1;
        case prefsrules::OperatorField::Email:
            return 2;
    }
    return 1;
}

// Asks the server whether its columns' character sets hold every value written. False when one does not (said
// with a message naming the operator and the field, the cell opened) or when the server could not be asked
// (reported): nothing may be written then.
bool charactersFit(App* a, WindowPrefs* w, const WrittenValues& written) {
    const prefsdb::Result r = prefsdb::checkCharacterSets(a->zorviDB, written.values);
    if (a->reportTx(r.tx)) return false;
    if (r.outcome != prefsdb::Outcome::Unstorable) return true;
    OpsList* l = w->ListOps;
    const WrittenValues::From from = written.from.at(r.unstorable);
    // A listed operator is named as the list was filled, a new one by what was typed.
    const QString who = l->storedId(from.row).isEmpty()
                            ? prefsrules::operatorLabel(QString(), l->cell(from.row, 1))
                            : prefsrules::operatorLabel(l->storedId(from.row), l->filledText(from.row, 1));
    seams().beep();
    w->PanelPrefs->setCurrentIndex(1);
    a->notify(prefsrules::unstorableMessage(who, from.field, r.lostCharacter, r.characterSet));
    l->openCell(from.row, columnOf(from.field));
    return false;
}

// The name of a change (TxRetry::change): the same for the same change tried again, so that a try after a COMMIT
// whose answer was lost recognises what it stored.
TxRetry namedChange(const QString& change) {
    TxRetry retry;
    retry.change = change;
    return retry;
}

// A new operator's name as a change: his ID and what is written of him.
QString newOperatorChange(const QString& id, const prefsdb::SaveRow& row) {
    return QStringLiteral("operator new %1 %2 <%3>").arg(id, row.name, row.email);
}

void refuseWithoutConnection(App* a, WindowPrefs* w) {
    a->errorMsg(QString::fromUtf8("Sorry, aber die Internet-Verbindung nist nicht verfügbaer.") + a->lf +
                QString::fromUtf8("Dehslb werden die geänderten Infos nicht gesichert..."));
    w->PushAbort_Action();
}

// Stores the new operator of row r with "Sichern" (insertOperator). True when he is stored; false when a check
// refused him (said, the row kept for correction) or the transaction did not end (reported). When rows still carry
// his ID, asks whether he is that former operator come back: Yes stores him with it (the checks made again under
// the insert's lock), No asks for another ID. The question comes after the rollback, with no lock held.
bool storeNewOperator(App* a, WindowPrefs* w, int r, const QString& newId, const prefsdb::SaveRow& change) {
    OpsList* l = w->ListOps;
    // One name for both tries of the insert: a try after a COMMIT whose answer was lost finds its record either way.
    const TxRetry retry = namedChange(newOperatorChange(newId, change));
    bool comesBack = false;
    for (;;) {
        const prefsdb::Result result =
            prefsdb::insertOperator(a->zorviDB, newId, change.name, change.email, a->datadef, retry, comesBack);
        switch (result.outcome) {
            case prefsdb::Outcome::Busy:
            case prefsdb::Outcome::Disconnected:
            case prefsdb::Outcome::Failed:
                a->reportTx(result.tx);  // after the rollback; the row keeps what was typed
                return false;
            case prefsdb::Outcome::Stored:
                return true;
            default:
                break;
        }
        if (refusedAfterLostCommit(a, result)) return false;
        seams().beep();
        switch (result.outcome) {
            case prefsdb::Outcome::NameExists:
                a->errorMsg(QStringLiteral("Sorry, this operator already exists..."));
                return false;
            case prefsdb::Outcome::IdExists:
                a->notify(prefsrules::idExistsMessage(newId, result.existingId));
                l->openCell(r, 0);
                return false;
            case prefsdb::Outcome::IdInRows: {
                // Return answers No: the rows are given to him only by a click on Yes.
                QuestionStyle noByDefault;
                noByDefault.noIsDefault = true;
                if (!comesBack &&
                    seams().question(prefsrules::formerOperatorQuestion(newId, result.existingId, change.name),
                                     noByDefault)) {
                    comesBack = true;
                    continue;
                }
                a->notify(prefsrules::idInRowsMessage(newId, result.existingId));
                l->openCell(r, 0);
                return false;
            }
            case prefsdb::Outcome::Full:
                a->notify(prefsrules::tooManyOperatorsMessage(result.operators, static_cast<int>(kMaxOperators)));
                return false;
            default:
                return false;
        }
    }
}

}  // namespace

// ---- Filling ----

void App::PrefsPrep() {
    // What the window shows of the database is read before it opens: a server that cannot be reached (reported)
    // opens no window, and an open one keeps what it shows, typing included. The fill that the window's open event
    // runs inside this one, when the first reference creates the window, takes the same read.
    static const PrefsData* shared = nullptr;
    PrefsData fresh;
    if (!shared && fConnect && !readPrefsData(this, fresh, pYearMt)) return;
    struct Share {
        const PrefsData*& read;
        bool outermost;
        ~Share() {
            if (outermost) read = nullptr;
        }
    } share{shared, shared == nullptr};
    if (share.outermost) shared = &fresh;
    const PrefsData& read = *shared;

    FillScope fill(this);
    WindowPrefs* w = windowPrefs();
    if (!w) return;

    w->CheckUpgrade->setChecked(pUpgrade);
    // The flag follows the box as filled even when setting it changed nothing, so that a flag left by a
    // window closed without saving never reaches the next save.
    w->CheckUpgrade_Action();
    fillOpsList(this, w, read.operators);

    // The greeting: the current operator's first name from his row of the main grid; an operator without a
    // row there (a planner only) is found in the operator list by his ID.
    QString ownName;
    if (auto* grid = qobject_cast<QTableWidget*>(biddingGrid ? biddingGrid() : nullptr)) {
        const QTableWidgetItem* cell = userrow > 0 ? grid->item(static_cast<int>(userrow), 0) : nullptr;
        if (cell) ownName = cell->text();
    }
    for (int r = 0; ownName.trimmed().isEmpty() && r < w->ListOps->rowCount(); ++r)
        if (sameOperatorId(w->ListOps->storedId(r), userid)) ownName = w->ListOps->cell(r, 1);
    // The form's text holds "£" for the name; a window filled again keeps the greeting of its first fill, unless that
    // had no name to greet.
    const QString form = w->LabelBidName->property("form").toString();
    if (w->LabelBidName->text() == form || w->LabelBidName->text() == prefsrules::greeting(form, QString()))
        w->LabelBidName->setText(prefsrules::greeting(form, ownName));

    // Own wishes and languages: with a connection from his stored settings string, as the list read it, field by
    // field (a field that cannot be read leaves its group as it is, the others show what is stored).
    settingsstring::ReadableFields own;
    if (fConnect) {
        own = settingsstring::readableFields(prefsOwnData);
    } else if (usernr >= 0 && usernr <= kMaxOperators) {
        own.amount = static_cast<int>(radioAmt.at(usernr));
        own.weekend = static_cast<int>(radioWkd.at(usernr));
        own.interval = static_cast<int>(radioInt.at(usernr));
        own.evening = static_cast<int>(radioEve.at(usernr));
        own.languages = static_cast<int>(checkLang.at(usernr));
    }
    if (own.amount) setRadio(amountGroup(w), *own.amount);
    if (own.weekend) setRadio(weekendGroup(w), *own.weekend);
    if (own.interval) setRadio(intervalGroup(w), *own.interval);
    if (own.evening) setRadio(eveningGroup(w), *own.evening);
    if (own.languages) {
        const prefsrules::Languages l = prefsrules::languageBoxes(*own.languages);
        if (l.french) w->CheckLang4->setChecked(true);
        if (l.italian) w->CheckLang3->setChecked(true);
        if (l.english) w->CheckLang2->setChecked(true);
    }
    w->CheckLang1->setChecked(true);

    // The open months, the month last chosen in the main window preselected.
    QComboBox* main = mainMonthPopup(*this);
    QString preselected;
    if (fillOpenMonths(w->PopupXMtYear, pYearMt) > 0) {
        preselected = pYearMt;
        w->PopupXDay->setEnabled(true);
    }

    QComboBox* days = w->PopupXDay;
    clearRows(days);
    days->addItem(QStringLiteral("Tag"));
    WindowPrefs::addSeparator(days);
    const int dayCount = preselected.isEmpty() ? 31 : static_cast<int>(getDaysofMonth(preselected));
    for (const QString& row : prefsrules::dayRows(dayCount)) {
        if (row == QLatin1String("-"))
            WindowPrefs::addSeparator(days);
        else
            days->addItem(row);
    }
    selectRow(days, 0);

    QComboBox* languages = w->PopupXLang;
    clearRows(languages);
    languages->addItem(QStringLiteral("Sprachen"));
    WindowPrefs::addSeparator(languages);
    for (const char* l : {"E", "I", "F"}) languages->addItem(QString::fromLatin1(l));
    w->RoundRectangleX->setFill(colmint);
    w->RoundRectangleY->setFill(colperu);
    selectRow(languages, 0);

    w->SliderA->setValue(static_cast<int>(pSliderA));
    w->SliderE->setValue(static_cast<int>(pSliderE));
    w->SliderL->setValue(static_cast<int>(pSliderL));
    w->SliderN->setValue(static_cast<int>(pSliderN));
    w->SliderW->setValue(static_cast<int>(pSliderW));

    for (QComboBox* p : {w->PopupPeriodUnfix, w->PopupPeriodFix}) {
        clearRows(p);
        p->addItem(QStringLiteral("Periode"));
        WindowPrefs::addSeparator(p);
    }

    if (fConnect) {
        // The special shows of the month preselected above: the list the period page's handlers work on.
        spl.clear();
        if (!preselected.isEmpty()) spl = read.specials;  // the preselected month is pYearMt
        w->LabelXList->setText(prefsrules::shownSpecials(spl));
        for (int i = 0; main && i < main->count(); ++i) {
            const QString text = main->itemText(i);
            if (text == QLatin1String("-")) continue;
            const QString tag = main->itemData(i, Qt::UserRole).toString();
            QComboBox* p = tag.mid(6, 1) == QLatin1String("Y") ? w->PopupPeriodUnfix : w->PopupPeriodFix;
            p->addItem(text, tag);
        }
    }

    selectRow(w->PopupPeriodUnfix, 0);
    selectRow(w->PopupPeriodFix, 0);
    w->PushOkay->setEnabled(false);
    w->PanelPrefs->setCurrentIndex(static_cast<int>(std::clamp<qint64>(pPanel, 0, 4)));
    w->show();
}

// ---- Saving ----

bool App::PrefsSave() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return false;
    OpsList* l = w->ListOps;
    const QStringList names = statusNames(*this);
    QList<prefsdb::SaveRow> rows;
    WrittenValues written;
    if (fConnect) {
        // What the list would store passes the checks of "Sichern" first; a refusal stores nothing at all.
        for (int r = 0; r < l->rowCount(); ++r) {
            if (isNewRow(l, r)) continue;  // stored by "Sichern" alone
            const prefsdb::SaveRow row = changeOf(l, r, names);
            QString refusal;
            int column = 1;
            const prefsrules::OperatorCheck name =
                row.nameChanged ? prefsrules::checkName(row.name) : prefsrules::OperatorCheck::Ok;
            const prefsrules::OperatorCheck email =
                row.emailChanged ? prefsrules::checkEmail(row.email) : prefsrules::OperatorCheck::Ok;
            const QString who = prefsrules::operatorLabel(row.id, l->filledText(r, 1));
            if (name != prefsrules::OperatorCheck::Ok || email != prefsrules::OperatorCheck::Ok) {
                column = name != prefsrules::OperatorCheck::Ok ? 1 : 2;
                refusal = prefsrules::checkMessage(column == 1 ? name : email) + lf + QStringLiteral("The operator ") +
                          who + QStringLiteral(": nothing was saved.");
            } else if (const auto o =
                           prefsrules::oversized(row.nameChanged ? std::optional(row.name) : std::nullopt,
                                                 row.emailChanged ? std::optional(row.email) : std::nullopt)) {
                column = o->field == prefsrules::OperatorField::Name ? 1 : 2;
                refusal = prefsrules::oversizeMessage(who, *o);
            }
            if (refusal.isEmpty()) {
                rows << row;
                written.add(r, row);
                continue;
            }
            seams().beep();
            w->PanelPrefs->setCurrentIndex(1);
            notify(refusal);
            l->openCell(r, column);
            return false;
        }
        // Every character fits its column, else nothing is written.
        if (!charactersFit(this, w, written)) return false;
    }
    if (fConnect) {
        prefsdb::OwnWishes own;
        own.id = userid;
        own.idsTellCase = idsTellCase;
        own.amount = radioDigit(amountGroup(w));
        own.weekend = radioDigit(weekendGroup(w));
        own.interval = radioDigit(intervalGroup(w));
        own.evening = radioDigit(eveningGroup(w));
        own.languages = prefsrules::languageDigit(w->CheckLang2->isChecked(), w->CheckLang3->isChecked(),
                                                  w->CheckLang4->isChecked());
        const prefsdb::Result result =
            prefsdb::saveOperators(zorviDB, rows, own, namedChange(QStringLiteral("operators save ") + userid));
        // Nothing stored when it reports: the window keeps everything, the version option too, for another try.
        if (reportTx(result.tx)) return false;
        reloadOperatorArrays(this);
        const QString deleted = deletedMeanwhileMessage(*this, l, result, names);
        // The list now stands for what is stored: its texts count as filled.
        for (int r = 0; r < l->rowCount(); ++r)
            if (!isNewRow(l, r))
                for (int c = 1; c <= 3; ++c) l->item(r, c)->setData(OpsList::FilledRole, l->cell(r, c));
        if (!result.missing.isEmpty() || !result.passedOver.isEmpty() || !result.replaced.isEmpty()) {
            // Only the operators whose rows held a change of this user's are named; the list shows the table anew.
            if (!deleted.isEmpty()) notify(deleted);
            sayWhatARebuildDrops(this, l, -1);
            PrefsOpsList();
        } else {
            for (int r = 0; r < l->rowCount(); ++r)
                if (isNewRow(l, r) && holdsTyping(l, r))
                    notify(QStringLiteral("The new operator ") + newRowLabel(l, r) +
                           QStringLiteral(" is not stored yet: \"Sichern\" stores it..."));
        }
    }
    // The version option takes effect with the store.
    pUpgrade = w->CheckUpgrade->isChecked();
    if (fUpgrade) {
        if (pUpgrade) {
            LogOpen();
            verifyVersion();
        } else {
            LogClose();
        }
    }
    pSliderA = w->SliderA->value();
    pSliderE = w->SliderE->value();
    pSliderL = w->SliderL->value();
    pSliderN = w->SliderN->value();
    pSliderW = w->SliderW->value();
    return true;
}

// ---- Resetting ----

void App::PrefsReset() {
    WindowPrefs* w = existingWindowPrefs();
    if (w) {
        w->CheckUpgrade->setChecked(true);
        w->RadioAmt3->setChecked(true);
        w->RadioWkd5->setChecked(true);
        w->RadioInt2->setChecked(true);
        w->RadioEve5->setChecked(true);
        w->CheckLang2->setChecked(true);
        for (QSlider* s : {w->SliderA, w->SliderE, w->SliderL, w->SliderN, w->SliderW}) s->setValue(55);
    }
    wmt = 0;
    wpt = 0;
    wht = 0;
    wot = 0;
    if (w) w->PanelPrefs->setCurrentIndex(0);
    if (QComboBox* main = mainMonthPopup(*this)) {
        QStringList texts;
        for (int i = 0; i < main->count(); ++i) texts << main->itemText(i);
        if (!texts.isEmpty()) main->setCurrentIndex(prefsrules::resetRow(texts));
    }
}

// ---- The operator registry ----

void App::PrefsOpsList() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    PrefsData read;
    // Not read (reported): the list keeps its rows and what was typed in them.
    if (fConnect && !readPrefsData(this, read)) return;
    fillOpsList(this, w, read.operators);
}

void App::PrefsOpsEdit() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    OpsList* l = w->ListOps;
    const int r = static_cast<int>(w->pr);
    const int c = static_cast<int>(w->pc);
    if (r < 0 || r >= l->rowCount()) return;  // no row to edit
    fOpsEdit = true;
    for (int col : {1, 2}) l->item(r, col)->setFlags(l->item(r, col)->flags() | Qt::ItemIsEditable);
    if (c == 1 || c == 2)
        l->openCell(r, c);
    else if (c == 3)
        PrefsOpsPopup(r, 3);
    w->PushNew->setEnabled(false);
    w->setDefaultFlag(w->PushEdit, false);
    w->PushEdit->setEnabled(false);
    w->PushDelete->setEnabled(false);
    if (fConnect) w->PushSave->setEnabled(true);
    w->PushAbort->setEnabled(true);
    w->setDefaultFlag(w->PushAbort, true);
    QApplication::processEvents();
}

void App::PrefsOpsNew() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    OpsList* l = w->ListOps;
    fOpsNew = true;
    const int r = l->addRow(QString(), QString(), QString(), QString(), false);
    l->openCell(r, 0);  // selects the row, so that "Sichern" finds it
    l->setCell(r, 2, QString());
    l->setCell(r, 3, statustab[2]);
    for (QPushButton* b : {w->PushNew, w->PushEdit, w->PushDelete}) b->setEnabled(false);
    w->PushSave->setEnabled(true);
    w->PushAbort->setEnabled(true);
    w->setDefaultFlag(w->PushAbort, true);
    QApplication::processEvents();
}

void App::PrefsOpsPopup(qint64 row, qint64 column) {
    if (!fOpsEdit) return;
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    OpsList* l = w->ListOps;
    const int r = static_cast<int>(row);
    if (r < 0 || r >= l->rowCount()) return;
    QMenu menu(w);
    menu.setObjectName(QStringLiteral("StatusMenu"));
    for (int i = 0; i < static_cast<int>(statustab.size()); ++i)
        menu.addAction(prefsrules::menuText(statustab[i]))->setData(i);
    // The top left corner of the covered cell, 4 pixels right and down.
    const QRect cell = l->visualRect(l->model()->index(r, static_cast<int>(column)));
    const QPoint at = l->viewport()->mapToGlobal(cell.topLeft()) + QPoint(4, 4);

    struct PopupFlag {
        App* a;
        ~PopupFlag() { a->fOpsPopup = false; }
    } flag{this};
    fOpsPopup = true;
    QAction* chosen = menu.exec(at);
    if (chosen) {
        const QString name = statustab[chosen->data().toInt()];
        if (l->cell(r, 3) != name) {
            w->PushNew->setEnabled(false);
            w->setDefaultFlag(w->PushNew, false);
            w->PushUpdate->setEnabled(true);
            w->setDefaultFlag(w->PushUpdate, true);
            w->setDefaultFlag(w->PushAbort, false);
        }
        l->setCell(r, 3, name);
    }
    l->openCell(r, 1);
    QApplication::processEvents();
}

void App::PrefsOpsUpdate() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    if (!fConnect) {
        refuseWithoutConnection(this, w);
        return;
    }
    OpsList* l = w->ListOps;
    const int r = l->selectedRow();
    if (r < 0) return;
    prefsdb::SaveRow change = changeOf(l, r, statusNames(*this));
    const prefsrules::OperatorCheck check = prefsrules::checkOperator(change.name, change.email);
    if (check != prefsrules::OperatorCheck::Ok) {
        seams().beep();
        errorMsg(prefsrules::checkMessage(check));
        l->openCell(r, prefsrules::isNameCheck(check) ? 1 : 2);
        return;
    }
    // A record is addressed by the ID its row was filled with; a row added by "Neu" has none and is stored as a
    // new operator, also when a click has ended the new-row mode meanwhile.
    const bool fresh = isNewRow(l, r);
    if (fresh) change.nameChanged = change.emailChanged = true;
    if (const auto o = prefsrules::oversized(change.nameChanged ? std::optional(change.name) : std::nullopt,
                                             change.emailChanged ? std::optional(change.email) : std::nullopt)) {
        seams().beep();
        // A listed operator is named as the list was filled, a new one by what was typed.
        const QString who = prefsrules::operatorLabel(change.id, fresh ? change.name : l->filledText(r, 1));
        notify(prefsrules::oversizeMessage(who, *o));
        l->openCell(r, o->field == prefsrules::OperatorField::Name ? 1 : 2);
        return;
    }
    // The ID typed into a new row's ID cell, else the one taken from the name.
    const QString newId = fresh ? prefsrules::newOperatorId(l->cell(r, 0), change.name) : QString();
    if (fresh && !prefsrules::isTwoLetterId(newId)) {
        seams().beep();
        notify(prefsrules::notTwoLettersMessage(newId, !l->cell(r, 0).trimmed().isEmpty()));
        l->openCell(r, 0);
        return;
    }
    WrittenValues written;
    written.add(r, change, newId);
    if (!charactersFit(this, w, written)) return;
    if (fresh) {
        if (!storeNewOperator(this, w, r, newId, change)) return;
    } else if (change.nameChanged || change.emailChanged || change.statusChanged) {
        // Only what was changed in the list is written, into the record as it is read again under lock, and only when
        // that record is the one the row listed.
        const prefsdb::Result result =
            prefsdb::updateOperator(zorviDB, change, namedChange(QStringLiteral("operator update ") + change.id));
        if (reportTx(result.tx)) return;
        if (result.outcome == prefsdb::Outcome::Missing || result.outcome == prefsdb::Outcome::Replaced) {
            if (!refusedAfterLostCommit(this, result)) {
                if (result.outcome == prefsdb::Outcome::Missing)
                    errorMsg(missingMessage({change.id}));
                else
                    notify(prefsrules::replacedMessage(
                        change.id, prefsrules::operatorLabel(change.id, change.listedName), result.storedName, false));
            }
        }
    }
    reloadOperatorArrays(this);
    sayWhatARebuildDrops(this, l, r);
    PrefsOpsList();
}

void App::PrefsOpsDelete() {
    WindowPrefs* w = existingWindowPrefs();
    if (!w) return;
    OpsList* l = w->ListOps;
    const int r = l->selectedRow();
    if (r < 0) return;
    if (!fConnect) {
        refuseWithoutConnection(this, w);
        return;
    }
    const QString name = l->cell(r, 1);
    // Return answers No: an operator is deleted only by a click on Yes.
    QuestionStyle caution;
    caution.icon = QuestionStyle::Icon::Caution;
    caution.noIsDefault = true;
    caution.titled = false;
    if (!seams().question(QStringLiteral("Do you really want to delete the operator '") + name + QStringLiteral("'?"),
                          caution))
        return;
    // A row added by "Neu" stands for no record: it only leaves the list.
    const QString id = l->storedId(r);
    if (!id.isEmpty()) {
        // Only the record of the name the list showed, for which the delete was confirmed, is deleted.
        const QString listed = l->filledText(r, 1);
        const prefsdb::Result result =
            prefsdb::deleteOperator(zorviDB, id, listed, namedChange(QStringLiteral("operator delete ") + id));
        if (reportTx(result.tx)) return;
        if (result.outcome == prefsdb::Outcome::Replaced && !refusedAfterLostCommit(this, result))
            notify(prefsrules::replacedMessage(id, prefsrules::operatorLabel(id, listed), result.storedName, true));
        reloadOperatorArrays(this);
    }
    sayWhatARebuildDrops(this, l, r);
    PrefsOpsList();
}

// ---- The window ----

// A window of another kind in the slot (a stand-in) is left alone: no preferences window then.
WindowPrefs* App::windowPrefs() {
    if (prefsWin_ && !qobject_cast<WindowPrefs*>(prefsWin_.data())) return nullptr;
    return openWindowOnce<WindowPrefs>(prefsWin_);
}
WindowPrefs* App::existingWindowPrefs() const { return qobject_cast<WindowPrefs*>(prefsWin_.data()); }
