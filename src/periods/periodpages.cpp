// The handlers of the preferences window's pages "Änderungen" and "Optimierung" (group "Plan korrigieren").
// They arm and disarm the pages' controls; the changes themselves are App's operations (periods.cpp).

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/app.h"
#include "core/windownames.h"
#include "periods/periodcontrols.h"
#include "periods/periodsread.h"
#include "periods/specialsrules.h"
#include "prefs/windowprefs.h"

PeriodControls periodControls() {
    WindowPrefs* w = app()->existingWindowPrefs();
    if (!w) return {};
    PeriodControls c;
    c.window = w;
    c.PopupXMtYear = w->PopupXMtYear;
    c.PopupXDay = w->PopupXDay;
    c.PopupXLang = w->PopupXLang;
    c.LabelXList = w->LabelXList;
    c.PushXAdd = w->PushXAdd;
    c.PushXRemove = w->PushXRemove;
    c.PopupPeriodUnfix = w->PopupPeriodUnfix;
    c.PopupPeriodFix = w->PopupPeriodFix;
    c.PushOkay = w->PushOkay;
    c.PushSave = w->PushSave;
    c.PushClose = w->PushClose;
    c.setDefault = [w](QPushButton* button, bool on) { w->setDefaultFlag(button, on); };
    return c;
}

// ---- "Änderungen" ----

int App::fillOpenMonths(QComboBox* months, const QString& month) {
    const QSignalBlocker quiet(months);
    months->clear();
    months->addItem(QStringLiteral("Jahr & Monat"));
    WindowPrefs::addSeparator(months);
    int chosen = 0;
    const QComboBox* main = mainWin_ ? mainWin_->findChild<QComboBox*>(windownames::monthPopup()) : nullptr;
    for (int i = 0; main && i < main->count(); ++i) {
        const QString text = main->itemText(i);
        const QString tag = main->itemData(i, Qt::UserRole).toString();
        if (text == QLatin1String("-") || specials::isPublished(tag)) continue;
        months->addItem(QStringLiteral(" ") + text, tag);
        const int row = months->count() - 1;
        setPopupIcon(months, row, colmint);
        if (!month.isEmpty() && tag.left(6) == month) chosen = row;
    }
    months->setCurrentIndex(chosen);
    return chosen;
}

void WindowPrefs::PopupXMtYear_Change() {
    App* a = app();
    if (a->fFIll || !a->fConnect) return;
    if (PopupXMtYear->currentIndex() <= 0) {
        // No month: the label and the day rows of the last month stay.
        PopupXDay->setEnabled(false);
        PopupXLang->setEnabled(false);
        PopupXDay->setCurrentIndex(0);
        PushXAdd->setEnabled(false);
        PushXRemove->setEnabled(false);
        return;
    }
    const QString month = PopupXMtYear->currentData(Qt::UserRole).toString().left(6);
    const periodsread::StoredSpecials stored = periodsread::storedSpecials(month);
    if (!stored.read) {
        // Not read (reported): the choice is not made; the label and the day rows of the last month stay.
        PopupXMtYear->setCurrentIndex(0);
        return;
    }
    if (!stored.found) {
        // Deleted since the window was filled: nothing to show or change.
        a->notify(QStringLiteral("The month %1 has no period record any more.").arg(a->monthName(month)));
        PopupXMtYear->setCurrentIndex(0);
        return;
    }
    periodsread::showList(LabelXList, stored.list);

    PopupXDay->clear();
    for (const QString& row : specials::dayRows(specials::daysOfMonth(month))) {
        if (row == QLatin1String("-"))
            addSeparator(PopupXDay);
        else
            PopupXDay->addItem(row);
    }
    PopupXDay->setEnabled(true);
    PushXAdd->setEnabled(false);
    PushXRemove->setEnabled(false);
    setDefaultFlag(PushClose, true);
    PopupXDay->setCurrentIndex(0);
    // The language is chosen only once a day to add is.
    PopupXLang->setEnabled(false);
}

void WindowPrefs::PopupXDay_Change() {
    if (app()->fFIll) return;
    if (PopupXDay->currentIndex() <= 0) {
        PopupXLang->setEnabled(false);
        PushXAdd->setEnabled(false);
        PushXRemove->setEnabled(false);
        return;
    }
    const bool listed = specials::dayListed(LabelXList->text(), specials::dayOfRow(PopupXDay->currentText()));
    PopupXLang->setEnabled(!listed);
    PushXAdd->setEnabled(!listed);
    PushXRemove->setEnabled(listed);
}

void WindowPrefs::PushXAdd_Action() {
    defaultMove();
    app()->App50Add();
}

void WindowPrefs::PushXRemove_Action() {
    defaultMove();
    app()->App51Remove();
}

// The training group has no behaviour: its controls stay disabled.
void WindowPrefs::PopupYMtYear_Change() {}
void WindowPrefs::PopupYDay_Change() {}

// ---- "Optimierung", group "Plan korrigieren" ----

namespace {

// A month chosen in one pop-up sends the other back to "Periode"; "Okay" is armed while either holds one.
void periodPopupChanged(QComboBox* self, QComboBox* other, QPushButton* okay) {
    if (self->currentIndex() > 0) {
        other->setCurrentIndex(0);
        okay->setEnabled(true);
    } else if (other->currentIndex() == 0) {
        okay->setEnabled(false);
    }
}

}  // namespace

void WindowPrefs::PopupPeriodUnfix_Change() { periodPopupChanged(PopupPeriodUnfix, PopupPeriodFix, PushOkay); }

void WindowPrefs::PopupPeriodFix_Change() { periodPopupChanged(PopupPeriodFix, PopupPeriodUnfix, PushOkay); }

void WindowPrefs::PushOkay_Action() {
    defaultMove();
    if (PopupPeriodUnfix->currentIndex() > 0)
        app()->App52Unfix();
    else
        app()->App53Fix();
}
