// The operations of the period pages: adding and removing a special show of a month, fixing an open
// month and unfixing a published one. Each change runs in one transaction (periodsdb); these operations
// read the page's controls, say what came of it and bring the page and the main window up to date.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/app.h"
#include "core/seams.h"
#include "core/windownames.h"
#include "periods/periodcontrols.h"
#include "periods/periodsdb.h"
#include "periods/periodsread.h"
#include "periods/specialsrules.h"
#include "platform/platform.h"

namespace {

QComboBox* mainMonthPopup() {
    App* a = app();
    return a->mainWin_ ? a->mainWin_->findChild<QComboBox*>(windownames::monthPopup()) : nullptr;
}

void setDefault(const PeriodControls& c, QPushButton* button, bool on) {
    if (!button) return;
    if (c.setDefault)
        c.setDefault(button, on);
    else
        button->setDefault(on);
}

// The month of a pop-up's selected row: the first six characters of its tag; empty on a heading row.
QString chosenMonth(const QComboBox* popup) {
    if (popup->currentIndex() <= 0) return QString();
    return popup->currentData(Qt::UserRole).toString().left(6);
}

// The day of the day pop-up's selected row; 0 on its heading or a separator.
int chosenDay(const QComboBox* popup) {
    if (popup->currentIndex() <= 0) return 0;
    return specials::dayOfRow(popup->currentText());
}

void addSeparator(QComboBox* popup) {
    popup->insertSeparator(popup->count());
    popup->setItemText(popup->count() - 1, QStringLiteral("-"));
}

// Fills a pop-up of the group "Plan korrigieren" anew from the main window's month pop-up: the published
// months for unfixing, the others for fixing; the heading row "Periode" selected.
void rebuildPeriodPopup(QComboBox* popup, bool published) {
    popup->clear();
    popup->addItem(QStringLiteral("Periode"));
    addSeparator(popup);
    if (QComboBox* months = mainMonthPopup()) {
        for (int i = 0; i < months->count(); ++i) {
            const QString text = months->itemText(i);
            const QString tag = months->itemData(i, Qt::UserRole).toString();
            if (text == QLatin1String("-")) continue;
            if (published ? specials::isOpen(tag) : specials::isPublished(tag)) continue;
            popup->addItem(text, tag);
        }
    }
    popup->setCurrentIndex(0);
}

// The main window anew from the period table: its month pop-up, then the grid.
void rebuildMainWindow() {
    App* a = app();
    if (!a->mainWin_) return;
    if (a->App21Popup()) a->App22Listbox();
}

// Another copy changed a month's state since the page's lists were filled: the main window and the lists anew
// from the period table. "Plan korrigieren" holds no month then; on "Änderungen" the month stays chosen while it
// is open, else the page has no month, as when the user chooses none.
void monthListsAnew(const PeriodControls& c) {
    rebuildMainWindow();
    if (c.hasFixGroup()) {
        rebuildPeriodPopup(c.PopupPeriodUnfix, true);
        rebuildPeriodPopup(c.PopupPeriodFix, false);
        c.PushOkay->setEnabled(false);
    }
    if (c.hasSpecialsPage() && app()->fillOpenMonths(c.PopupXMtYear, chosenMonth(c.PopupXMtYear)) == 0) {
        c.PopupXDay->setCurrentIndex(0);
        c.PopupXDay->setEnabled(false);
        c.PopupXLang->setEnabled(false);
        c.PushXAdd->setEnabled(false);
        c.PushXRemove->setEnabled(false);
    }
}

// After a special show was added or removed: the page at rest for the same month, the main window's copy
// of the period record, a plan computed from the old list dropped, the grid, the window in front.
void finishSpecials(const PeriodControls& c, const QString& month, const QString& list) {
    App* a = app();
    c.LabelXList->setText(specials::shownForm(list));
    c.PopupXDay->setCurrentIndex(0);
    c.PopupXLang->setCurrentIndex(0);
    c.PopupXLang->setEnabled(false);
    c.PushXAdd->setEnabled(false);
    c.PushXRemove->setEnabled(false);

    if (QComboBox* months = mainMonthPopup()) {
        for (int i = 0; i < months->count(); ++i) {
            const QString tag = months->itemData(i, Qt::UserRole).toString();
            if (!tag.isEmpty() && tag.left(6) == month) months->setItemData(i, tag.left(7) + list, Qt::UserRole);
        }
    }
    // The planner's plan of this month was computed for the old special shows: publishing it is refused.
    if (a->planYmt == month) a->planYmt.clear();
    if (a->mainWin_) a->App22Listbox();
    if (c.window) platform::bringToFront(c.window);
}

// Arms the page for the chosen day by the shown list: "Entfernen" for a listed day, "Hinzufügen" and the
// language for another; nothing without a day.
void armForDay(const PeriodControls& c) {
    const int day = chosenDay(c.PopupXDay);
    const bool listed = day > 0 && specials::dayListed(c.LabelXList->text(), day);
    c.PopupXLang->setEnabled(day > 0 && !listed);
    c.PushXAdd->setEnabled(day > 0 && !listed);
    c.PushXRemove->setEnabled(listed);
}

// Says why a change of the special shows wrote nothing; true when it was stored. A refused change first
// shows the list as it is stored now, which another copy may have changed since the page showed it ("-"
// when the month has no record any more), and arms the page by it; the day and language stay chosen. A server
// that could not be reached leaves the page as it is.
bool specialsStored(const PeriodControls& c, const QString& month, const periodsdb::SpecialsChange& change) {
    App* a = app();
    if (change.result != periodsdb::SpecialsChange::Stored && change.result != periodsdb::SpecialsChange::Unreached) {
        if (const periodsread::StoredSpecials now = periodsread::storedSpecials(month); now.read)
            periodsread::showList(c.LabelXList, now.list);
        armForDay(c);
    }
    switch (change.result) {
        case periodsdb::SpecialsChange::Stored:
            return true;
        case periodsdb::SpecialsChange::NoRecord:
            a->notify(QStringLiteral("The month %1 has no period record any more. Nothing was stored.")
                          .arg(a->monthName(month)));
            monthListsAnew(c);
            return false;
        case periodsdb::SpecialsChange::Published:
            a->notify(QStringLiteral("The month %1 has been published meanwhile: its special shows can no longer "
                                     "be changed. Nothing was stored.")
                          .arg(a->monthName(month)));
            monthListsAnew(c);
            return false;
        case periodsdb::SpecialsChange::Busy:
        case periodsdb::SpecialsChange::Unreached:
            return false;  // reported
        case periodsdb::SpecialsChange::Full:
            seams().beep();
            a->notify(QStringLiteral("This date cannot be added anymore, sorry."));
            return false;
    }
    return false;
}

// The question before fixing or unfixing; on any answer but Yes "Okay" loses the default flag.
bool confirmed(const PeriodControls& c, const QString& rowText, const QString& ending) {
    seams().beep();
    QuestionStyle untitled;
    untitled.titled = false;
    if (seams().question(
            QStringLiteral("Willst du wirklich den Zorvi Monat ") + app()->convertEncodeUTF8(rowText) + ending,
            untitled))
        return true;
    setDefault(c, c.PushOkay, false);
    return false;
}

// The month was no longer in the state its pop-up showed, or had no record any more: nothing written; the main
// window and the pages' month lists show the months as they are now.
void periodMoved(const PeriodControls& c, const QString& month, const QString& state) {
    app()->notify(QStringLiteral("Der Zorvi Monat ") + app()->monthName(month) + state +
                  QString::fromUtf8(". Es wurde nichts geändert."));
    monthListsAnew(c);
}

// What a fix or an unfix came to: true when it was stored. A refusal says why; a failure was reported already
// and leaves the choice for a later press.
bool flagStored(const PeriodControls& c, const QString& month, periodsdb::FlagChange change, const QString& moved) {
    switch (change) {
        case periodsdb::FlagChange::Done:
            return true;
        case periodsdb::FlagChange::NotInThatState:
            periodMoved(c, month, moved);
            return false;
        case periodsdb::FlagChange::NoRecord:
            periodMoved(c, month, QStringLiteral(" existiert nicht mehr"));
            return false;
        case periodsdb::FlagChange::Busy:
            return false;
    }
    return false;
}

// After fixing or unfixing: "Okay" and "Abspeichern" disabled without the default flag, "Schliessen"
// holds it; the window counts as unchanged.
void closeOperation(const PeriodControls& c) {
    c.PushOkay->setEnabled(false);
    setDefault(c, c.PushOkay, false);
    c.PushSave->setEnabled(false);
    setDefault(c, c.PushSave, false);
    setDefault(c, c.PushClose, true);
    if (c.window) c.window->update();
}

}  // namespace

void App::App50Add() { App50Add(periodControls()); }
void App::App51Remove() { App51Remove(periodControls()); }
void App::App52Unfix() { App52Unfix(periodControls()); }
void App::App53Fix() { App53Fix(periodControls()); }

void App::App50Add(const PeriodControls& c) {
    if (!fConnect || !c.hasSpecialsPage()) return;
    // Only a chosen month and a chosen day: a group of day 0 would stop the grid's marks of that month.
    const QString month = chosenMonth(c.PopupXMtYear);
    const int day = chosenDay(c.PopupXDay);
    if (month.isEmpty() || day < 1 || day > 31) return;
    QChar letter = QLatin1Char(' ');
    if (c.PopupXLang->currentIndex() > 0 && !c.PopupXLang->currentText().isEmpty())
        letter = c.PopupXLang->currentText().at(0);
    // The grid is loaded again: input of the own row not stored is asked about before anything is stored.
    if (!mayRebuildGrid()) return;

    const periodsdb::SpecialsChange change = periodsdb::addSpecial(month, day, letter);
    if (!specialsStored(c, month, change)) return;
    if (change.tenth) notify(QStringLiteral("This is the 10th addional date added, and the maximum! "));
    finishSpecials(c, month, change.list);
}

void App::App51Remove(const PeriodControls& c) {
    if (!fConnect || !c.hasSpecialsPage()) return;
    const QString month = chosenMonth(c.PopupXMtYear);
    const int day = chosenDay(c.PopupXDay);
    if (month.isEmpty() || day < 1 || day > 31) return;
    if (!mayRebuildGrid()) return;

    const periodsdb::SpecialsChange change = periodsdb::removeSpecial(month, day);
    if (!specialsStored(c, month, change)) return;
    finishSpecials(c, month, change.list);
}

void App::App52Unfix(const PeriodControls& c) {
    if (!c.hasFixGroup()) return;
    const QString month = chosenMonth(c.PopupPeriodUnfix);
    if (month.isEmpty()) return;
    const QString text = c.PopupPeriodUnfix->currentText();
    if (!confirmed(c, text, QStringLiteral(" wieder frei geben?"))) return;
    // The main window is built again: input of the own row not stored is asked about before anything changes.
    if (!mayRebuildGrid()) return;

    if (!flagStored(c, month, periodsdb::unfixMonth(month), QStringLiteral(" ist inzwischen nicht mehr fixiert")))
        return;
    rebuildMainWindow();
    rebuildPeriodPopup(c.PopupPeriodUnfix, true);
    closeOperation(c);
}

void App::App53Fix(const PeriodControls& c) {
    if (!c.hasFixGroup()) return;
    const QString month = chosenMonth(c.PopupPeriodFix);
    if (month.isEmpty()) return;
    const QString text = c.PopupPeriodFix->currentText();
    if (!confirmed(c, text, QStringLiteral(" blockieren?"))) return;
    if (!mayRebuildGrid()) return;

    if (!flagStored(c, month, periodsdb::fixMonth(month), QStringLiteral(" ist inzwischen nicht mehr offen"))) return;
    rebuildMainWindow();
    rebuildPeriodPopup(c.PopupPeriodFix, false);
    closeOperation(c);
}
