// Duty swaps: answering the requests that wait for the current operator in the swap window's lower group.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app.h"
#include "platform/platform.h"
#include "swaps/swaprules.h"
#include "swaps/swapsdb.h"
#include "swaps/windowswitching.h"

void App::App70Confirm() {
    if (!fConnect) return;
    // Read before the window opens. Not read (the server could not be reached again, which has been reported): no
    // window opens, and an open one keeps what it shows.
    const std::optional<QStringList> months = swapsdb::monthsWithRequestsFor(userid);
    if (!months) return;
    WindowSwitching* w = windowSwitching();
    w->GroupBoxRequest->setEnabled(false);
    w->LabelR1->setEnabled(false);
    w->LabelR2->setEnabled(false);
    w->GroupBoxConfirm->setEnabled(true);
    w->LabelC1->setEnabled(true);
    w->LabelC2->setEnabled(true);
    WindowSwitching::clearPopup(w->PopupConfMonth);
    for (const QString& month : *months)
        WindowSwitching::addRow(w->PopupConfMonth, convertEncodeUTF8(swaprules::monthText(month, mttab)), month);
    w->choose(w->PopupConfMonth, w->PopupConfMonth->count() - 1);
}

void App::App71ConfMt() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w || !fConnect) return;
    if (w->PopupConfMonth->count() <= 1) {
        WindowSwitching::clearPopup(w->PopupConfDay);
        w->listedConfMonth.clear();
        w->choose(w->PopupConfDay, 0);
        return;
    }
    // Not read (reported): the requests of the month listed before stay, and the pop-up names that month again.
    const QString month = WindowSwitching::selectedTag(w->PopupConfMonth);
    const std::optional<QList<swapsdb::StoredRequest>> offered = swapsdb::requestsFor(userid, month);
    if (!offered) {
        WindowSwitching::nameRow(w->PopupConfMonth, w->listedConfMonth);
        return;
    }
    w->listedConfMonth = month;
    WindowSwitching::clearPopup(w->PopupConfDay);
    for (const swapsdb::StoredRequest& r : *offered) {
        // Addressed to the user: his own day that the requester wants; to anyone: the day to be taken over.
        const QString shown = sameOperatorId(r.addressee, userid) ? r.day2 : r.day1;
        WindowSwitching::addRow(w->PopupConfDay, swaprules::dayText(shown),
                                swaprules::joinKey({r.requester, r.addressee, r.day1, r.day2}));
    }
    w->choose(w->PopupConfDay, w->PopupConfDay->count() > 1 ? 1 : 0);
}

void App::App72ConfDay() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w) return;
    if (w->PopupConfDay->currentIndex() <= 0) {
        for (QRadioButton* r : {w->RadioConf1, w->RadioConf2, w->RadioConf3}) r->setEnabled(false);
        w->choose(w->RadioConf1);
        // Without a request there is nothing to answer, whatever the fields still show; with none listed at all
        // (the last one answered), they show none either.
        if (w->PopupConfDay->count() <= 1)
            for (QLineEdit* f : {w->FieldConfDay1, w->FieldConfUser1, w->FieldConfUser2}) {
                f->setEnabled(false);
                f->setText(QStringLiteral("-"));
            }
        w->PushConf->setEnabled(false);
        w->setDefaultButton(w->PushClose);
        return;
    }
    const swaprules::RequestKey key = swaprules::splitKey(WindowSwitching::selectedTag(w->PopupConfDay));
    const bool giveAway = key.addressee == swaprules::anyone();
    w->RadioConf1->setEnabled(!giveAway);
    w->RadioConf2->setEnabled(giveAway);
    w->RadioConf3->setEnabled(!giveAway);
    w->choose(giveAway ? w->RadioConf2 : w->RadioConf1);

    w->FieldConfDay1->setEnabled(false);
    w->FieldConfDay1->setText(QStringLiteral("-"));
    w->FieldConfUser1->setEnabled(false);
    w->FieldConfUser1->setText(QStringLiteral("-"));
    w->FieldConfUserID->clear();
    w->FieldConfUserEM->clear();
    w->FieldConfUser2->setEnabled(false);
    w->FieldConfUser2->setText(QStringLiteral("-"));
    w->PushConf->setEnabled(false);
    w->setDefaultButton(w->PushClose);

    if (fConnect) {
        const swapsdb::LookUp found = swapsdb::operatorById(key.requester);
        if (!found.read) {
            // Not read (reported): no request is chosen, so nothing is answered on a requester not looked up.
            w->choose(w->PopupConfDay, 0);
            return;
        }
        if (const std::optional<swapsdb::Operator>& requester = found.found) {
            if (giveAway) {
                w->FieldConfUser2->setEnabled(true);
                w->FieldConfUser2->setText(requester->name);
            } else {
                w->FieldConfDay1->setEnabled(true);
                w->FieldConfDay1->setText(swaprules::dayText(key.day1));
                w->FieldConfUser1->setEnabled(true);
                w->FieldConfUser1->setText(requester->name);
            }
            w->FieldConfUserID->setText(key.addressee);
            w->FieldConfUserEM->setText(requester->email);
        }
    }
    w->PushConf->setEnabled(true);
    w->setDefaultButton(w->PushConf);
}

namespace {

// The confirmation group listed anew from the stored requests, with the month and request that were chosen chosen
// again where they are still listed.
void listAnew(App* a) {
    WindowSwitching* w = a->existingWindowSwitching();
    if (!w) return;
    const QString month = WindowSwitching::selectedTag(w->PopupConfMonth);
    const QString key = WindowSwitching::selectedTag(w->PopupConfDay);
    a->App70Confirm();
    if (const int row = w->PopupConfMonth->findData(month); !month.isEmpty() && row > 0) {
        if (row != w->PopupConfMonth->currentIndex()) w->choose(w->PopupConfMonth, row);
        if (const int request = w->PopupConfDay->findData(key); !key.isEmpty() && request > 0)
            w->choose(w->PopupConfDay, request);
    }
}

}  // namespace

void App::App74ConfPB() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w || !fConnect || w->PopupConfDay->currentIndex() <= 0) return;
    const QString month = WindowSwitching::selectedTag(w->PopupConfMonth);
    const swaprules::RequestKey key = swaprules::splitKey(WindowSwitching::selectedTag(w->PopupConfDay));
    const QString address = w->FieldConfUserEM->text();
    const QString code = swaprules::actionCode(QLatin1Char('C'), w->PushConf->text());
    const QString refused = QStringLiteral("Dieser Abtauschwunsch ist nicht mehr gültig...");
    const QString othersOnly = QStringLiteral("Diesen Abtauschwunsch kann nur jemand anders übernehmen...");

    QString excludedRequester, excludedDay;
    if (swaprules::sameCode(code, QStringLiteral("CA"))) {
        // Declined: nothing is stored or mailed; the request stays open.
        excludedRequester = key.requester;
        excludedDay = key.day1;
    } else {
        const bool swap = swaprules::sameCode(code, QStringLiteral("CB"));
        // The grid is loaded again: input of the own row not stored is asked about before anything is stored.
        if (!mayRebuildGrid()) return;
        // An answer that did not store is followed by the list as it is stored now; only one that could not reach
        // the server leaves the window as it is, so that pressing again later answers.
        switch (swapsdb::answerRequest(swap, month, key, userid)) {
            case swapsdb::Answer::Disconnected:
                return;  // reported; nothing changed
            case swapsdb::Answer::Busy:
                listAnew(this);  // reported; nothing changed
                return;
            case swapsdb::Answer::NoLongerValid:
                notify(refused);
                listAnew(this);
                return;
            case swapsdb::Answer::TakerOnDuty:
                notify(QStringLiteral("An diesem Tag hast du selbst einen Einsatz.") + lf + othersOnly);
                listAnew(this);
                return;
            case swapsdb::Answer::TakerWithoutRow:
                notify(QStringLiteral("In diesem Monat hast du keine Zeile im Einsatzplan.") + lf + othersOnly);
                listAnew(this);
                return;
            case swapsdb::Answer::AnswererGone:
                notify(QStringLiteral("Du bist als Operator '") + userid +
                       QStringLiteral("' nicht mehr im Einsatzplan.") + lf +
                       QStringLiteral("Deine Antwort wurde deshalb nicht gespeichert..."));
                listAnew(this);
                return;
            case swapsdb::Answer::Removed:
                // It could never be granted and is gone: the lists and the grid show the rest.
                notify(refused + lf + QStringLiteral("Er wurde deshalb gelöscht."));
                if (existingWindowMain()) App22Listbox();
                if (!existingWindowSwitching()) return;
                platform::bringToFront(w);
                listAnew(this);
                return;
            case swapsdb::Answer::Unproven:
                // A COMMIT whose answer was lost, and another copy's change since: the answer may have been stored.
                // Nothing is mailed for it; the grid and the lists show what is stored now.
                notify(mayBeStoredBeforeText());
                if (existingWindowMain()) App22Listbox();
                if (!existingWindowSwitching()) return;
                platform::bringToFront(w);
                listAnew(this);
                return;
            case swapsdb::Answer::Done:
                if (existingWindowMain()) App22Listbox();
                platform::bringToFront(w);
                App80Emails(swap ? QStringLiteral("CB") : QStringLiteral("CÜ"), address);
                break;
        }
    }

    switch (swapsdb::remainingRequest(userid, excludedRequester, excludedDay)) {
        case swapsdb::Remaining::NotRead:
            break;  // reported; the window stays as it is
        case swapsdb::Remaining::NoRows:
            // Nothing is left to answer: the window lists nothing, and nothing can be pressed.
        case swapsdb::Remaining::Found:
            App70Confirm();
            break;
        case swapsdb::Remaining::NoneForUser:
            w->close();
            break;
    }
}
