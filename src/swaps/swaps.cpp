// Duty swaps: the check for requests that wait for the current operator, composing and sending a request in
// the swap window, and the swap mails.

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>

#include "core/app.h"
#include "core/seams.h"
#include "swaps/swaprules.h"
#include "swaps/swapsdb.h"
#include "swaps/windowswitching.h"

void App::App23Check() {
    if (!fConnect) return;
    // A server that cannot be reached again has been reported; the start goes on without the check.
    const std::optional<QList<swapsdb::StoredRequest>> waiting = swapsdb::requestsFor(userid);
    if (!waiting) return;
    fConf = !waiting->isEmpty();
    if (fConf) App70Confirm();
}

void App::App60Request() {
    if (!fConnect) return;
    // The months are read before the window opens: a server that cannot be reached (reported) opens none, and an
    // open window keeps what it shows.
    const std::optional<QStringList> published = swapsdb::publishedMonths();
    if (!published) return;
    const std::optional<QList<swapsdb::StoredRequest>> own = swapsdb::requestsBy(userid);
    if (!own) return;
    WindowSwitching* w = windowSwitching();
    w->GroupBoxRequest->setEnabled(true);
    w->LabelR1->setEnabled(true);
    w->LabelR2->setEnabled(true);
    w->GroupBoxConfirm->setEnabled(false);
    w->LabelC1->setEnabled(false);
    w->LabelC2->setEnabled(false);
    WindowSwitching::clearPopup(w->PopupReqMonth);
    // The published months, and those of the user's own stored requests, so that he can withdraw each of them.
    // Those of requests only come first, so that the last published month stays the one chosen.
    QStringList months;
    for (const swapsdb::StoredRequest& r : *own)
        if (!published->contains(r.month) && !months.contains(r.month)) months << r.month;
    months << *published;
    for (const QString& month : months)
        WindowSwitching::addRow(w->PopupReqMonth, convertEncodeUTF8(swaprules::monthText(month, mttab)), month);
    w->choose(w->PopupReqMonth, w->PopupReqMonth->count() - 1);
}

void App::App61ReqMt() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w || !fConnect) return;
    const QString month = WindowSwitching::selectedTag(w->PopupReqMonth);
    // Everything the group lists of the month is read first. Not read (reported): the rows of the month listed
    // before stay, and the pop-up names that month again.
    const std::optional<QString> bidding = swapsdb::ownBidding(month, userid);
    const std::optional<QList<swapsdb::StoredRequest>> stored =
        bidding ? swapsdb::requestsBy(userid) : std::nullopt;
    const std::optional<QList<swapsdb::Operator>> others =
        stored ? swapsdb::colleagues(month, userid) : std::nullopt;
    if (!others) {
        WindowSwitching::nameRow(w->PopupReqMonth, w->listedReqMonth);
        return;
    }
    w->listedReqMonth = month;
    WindowSwitching::clearPopup(w->PopupReqDay);
    WindowSwitching::clearPopup(w->PopupReqDay1);
    // The month's days only: a stored string longer than its month offers no day it does not have, and one shorter
    // than its month has blank days at its end. Without an own row there is no day to offer or to want.
    const swaprules::DaySplit days = bidding->isEmpty()
                                         ? swaprules::DaySplit{}
                                         : swaprules::splitDays(*bidding, static_cast<int>(getDaysofMonth(month)));
    // Besides the duty days and the other days, the days of the user's stored requests of the month that are
    // no longer among them: such a request can only be withdrawn.
    QList<int> ownDays = days.duty;
    QList<int> wantedDays = days.other;
    QMap<int, QStringList> storedWanted;  // a day of stored requests: the wanted days of them, in the stored order
    for (const swapsdb::StoredRequest& r : *stored) {
        if (r.month != month) continue;
        if (const int d = r.day1.toInt(); d >= 1) {
            if (!ownDays.contains(d)) ownDays << d;
            storedWanted[d] << r.day2;
        }
        if (const int d = r.day2.toInt(); d >= 1 && !wantedDays.contains(d)) wantedDays << d;
    }
    std::sort(ownDays.begin(), ownDays.end());
    std::sort(wantedDays.begin(), wantedDays.end());
    for (int d : ownDays) {
        WindowSwitching::addRow(w->PopupReqDay, QString::number(d) + QLatin1Char('.'), swaprules::dayTag(d));
        const int row = w->PopupReqDay->count() - 1;
        w->PopupReqDay->setItemData(row, days.duty.contains(d), WindowSwitching::DutyRole);
        if (storedWanted.contains(d)) {
            w->PopupReqDay->setItemData(row, storedWanted.value(d).first(), WindowSwitching::WantedRole);
            w->PopupReqDay->setItemData(row, storedWanted.value(d), WindowSwitching::StoredWantedRole);
        }
    }
    for (int d : wantedDays)
        WindowSwitching::addRow(w->PopupReqDay1, QString::number(d) + QLatin1Char('.'), swaprules::dayTag(d));

    QComboBox* colleagues = w->PopupReqUser2;
    WindowSwitching::clearPopup(colleagues);
    WindowSwitching::addRow(colleagues, QStringLiteral("irgend jemand"));
    WindowSwitching::addSeparator(colleagues);
    for (const swapsdb::Operator& op : *others) {
        WindowSwitching::addRow(colleagues, op.name);
        colleagues->setItemData(colleagues->count() - 1, op.email, WindowSwitching::AddressRole);
    }
    w->choose(colleagues, 0);
    // The day last: its choice sets the request button, which a stored request chosen with it arms for withdrawal.
    w->choose(w->PopupReqDay, w->PopupReqDay->count() > 1 ? 1 : 0);
}

void App::App62ReqDay() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w) return;
    const bool dayChosen = w->PopupReqDay->currentIndex() > 0;
    // A day of a stored request that is no duty day any more: the request can only be withdrawn.
    const QVariant dutyDay = w->PopupReqDay->currentData(WindowSwitching::DutyRole);
    const bool duty = dayChosen && (!dutyDay.isValid() || dutyDay.toBool());
    w->RadioReq1->setEnabled(duty);
    w->RadioReq2->setEnabled(duty);
    w->RadioReq3->setEnabled(dayChosen);
    if (const QVariant wanted = w->PopupReqDay->currentData(WindowSwitching::WantedRole);
        dayChosen && wanted.isValid()) {
        // A day of stored requests: the first of them is chosen with the wanted day that the withdrawal matches,
        // ready to withdraw; on a duty day the swap and the give-away stay open to choose. When the partner on that
        // wanted day cannot be looked up (reported), no wanted day is chosen, and "Annullieren" stays off rather
        // than withdraw another request than the one stored (withdrawsWhatIsShown).
        const QString day = wanted.toString();
        w->choose(w->PopupReqDay1, day.isEmpty() ? 0 : std::max(w->PopupReqDay1->findData(day), 0));
        w->wantedFromStored = true;
        w->choose(w->RadioReq3);
        return;
    }
    w->choose(w->RadioReq1);
    w->PopupReqDay1->setEnabled(dayChosen);
    w->choose(w->PopupReqDay1, 0);
    w->PushReq->setEnabled(false);
    w->PushReq->setDefault(false);
}

void App::App63ReqDay1() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w || !fConnect) return;
    std::optional<swapsdb::Operator> partner;
    if (w->PopupReqDay1->currentIndex() > 0) {
        const swapsdb::LookUp found = swapsdb::partnerOn(WindowSwitching::selectedTag(w->PopupReqMonth), userid,
                                                         WindowSwitching::selectedTag(w->PopupReqDay1).toInt());
        if (!found.read) {
            // Not read (reported): no wanted day is chosen, so nothing is asked of a partner not looked up.
            w->choose(w->PopupReqDay1, 0);
            return;
        }
        partner = found.found;
    }
    if (partner) {
        w->FieldReqUser1->setEnabled(true);
        w->FieldReqUser1->setText(partner->name);
        w->FieldReqUser1ID->setText(partner->id);
        w->FieldReqUser1EM->setText(partner->email);
        w->PushReq->setEnabled(true);
        w->setDefaultButton(w->PushReq);
    } else {
        w->FieldReqUser1->setText(QStringLiteral("-"));
        w->FieldReqUser1->setEnabled(false);
        w->FieldReqUser1ID->clear();
        w->FieldReqUser1EM->clear();
        w->PushReq->setEnabled(false);
        w->setDefaultButton(w->PushClose);
    }
}

void App::App64ReqUser1() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w) return;
    const bool chosen = w->PopupReqUser2->currentIndex() > 0;
    w->PushReq->setEnabled(chosen);
    if (chosen)
        w->setDefaultButton(w->PushReq);
    else
        w->PushReq->setDefault(false);
}

void App::App65ReqPB() {
    WindowSwitching* w = existingWindowSwitching();
    if (!w || !fConnect) return;
    const QString month = WindowSwitching::selectedTag(w->PopupReqMonth);
    const QString ownDay = WindowSwitching::selectedTag(w->PopupReqDay);
    const QString wantedDay = WindowSwitching::selectedTag(w->PopupReqDay1);
    const QString partnerId = w->FieldReqUser1ID->text();
    const QString partnerAddress = w->FieldReqUser1EM->text();
    const QString code = swaprules::actionCode(QLatin1Char('R'), w->PushReq->text());
    const bool swap = code == QStringLiteral("RT");
    // Every request concerns an own duty day of a chosen month; a swap names its partner.
    if (month.isEmpty() || ownDay.isEmpty() || (swap && partnerId.isEmpty())) return;

    const QString notStored = QString::fromUtf8("Der Abtauschwunsch wurde deshalb nicht gespeichert...");
    switch (swapsdb::sendRequest(code, month, userid, swap ? partnerId : swaprules::anyone(), ownDay, wantedDay)) {
        case swapsdb::Sent::Duplicate:
            notify(QStringLiteral("Dieser Abtauschwunsch existiert bereits..."));
            return;
        case swapsdb::Sent::NoSuchRequest:
            notify(QStringLiteral("Dieser Abtauschwunsch existiert nicht..."));
            return;
        case swapsdb::Sent::NotValid:
            notify(QString::fromUtf8("Dieser Tag ist nicht mehr dein Einsatz in einem publizierten Monat.") + lf +
                   notStored);
            App61ReqMt();
            return;
        case swapsdb::Sent::MonthGone:
            // Another copy removed the month (an import): nothing is stored, and the months are listed anew.
            notify(QStringLiteral("Der ") + w->PopupReqMonth->currentText() +
                   QStringLiteral(" existiert nicht mehr im Einsatzplan.") + lf + notStored);
            App60Request();
            return;
        case swapsdb::Sent::OwnGone:
            notify(QStringLiteral("Du bist als Operator '") + userid +
                   QStringLiteral("' nicht mehr im Einsatzplan.") + lf + notStored);
            App61ReqMt();
            return;
        case swapsdb::Sent::PartnerOffDay:
            // Another copy moved the wanted day to someone else: the window looks up who holds it now.
            notify(QStringLiteral("Der Operator '") + partnerId + QStringLiteral("' (") + w->FieldReqUser1->text() +
                   QStringLiteral(") hat am ") + swaprules::dayText(wantedDay) +
                   QStringLiteral(" keinen Einsatz mehr.") + lf + notStored);
            App63ReqDay1();
            return;
        case swapsdb::Sent::OwnOnWantedDay:
            // The wanted day is an own duty day by now: the month's days are listed anew.
            notify(QStringLiteral("Am ") + swaprules::dayText(wantedDay) +
                   QStringLiteral(" hast du selbst schon einen Einsatz.") + lf + notStored);
            App61ReqMt();
            return;
        case swapsdb::Sent::PartnerGone:
            // Listed anew, the month shows whoever else holds the wanted day.
            notify(QStringLiteral("Der Operator '") + partnerId + QStringLiteral("' (") + w->FieldReqUser1->text() +
                   QStringLiteral(") ist nicht mehr im Einsatzplan.") + lf + notStored);
            App61ReqMt();
            return;
        case swapsdb::Sent::Unproven:
            // A COMMIT whose answer was lost, and another copy's change since: the first try may have been stored.
            // Nothing is mailed for it; the window lists anew what is stored, the own requests' days included.
            notify(mayBeStoredBeforeText());
            App60Request();
            return;
        case swapsdb::Sent::Busy:
            return;  // reported; the window keeps the choices
        case swapsdb::Sent::Stored:
            break;
    }

    // The request is stored: the mails quote the window's choices, so they are prepared before it closes.
    if (code == QStringLiteral("RV")) {
        QComboBox* colleagues = w->PopupReqUser2;
        if (colleagues->currentIndex() == 1) {
            for (int i = 3; i < colleagues->count(); ++i)
                App80Emails(code, colleagues->itemData(i, WindowSwitching::AddressRole).toString());
        } else {
            App80Emails(code, colleagues->currentData(WindowSwitching::AddressRole).toString());
        }
    } else {
        App80Emails(code, partnerAddress);
    }
    w->close();
}

void App::App80Emails(const QString& code, const QString& address) {
    swaprules::MailPieces pieces;
    if (QTableWidget* grid = biddingGrid ? qobject_cast<QTableWidget*>(biddingGrid()) : nullptr) {
        if (const QTableWidgetItem* own = userrow > 0 ? grid->item(static_cast<int>(userrow), 0) : nullptr)
            pieces.ownName = own->text();
    }
    if (const WindowSwitching* w = existingWindowSwitching()) {
        pieces.partnerName = w->FieldReqUser1->text();
        pieces.ownDay = w->PopupReqDay->currentText();
        pieces.requestMonth = w->PopupReqMonth->currentText();
        pieces.colleague = w->PopupReqUser2->currentText();
        pieces.requesterDay = w->FieldConfDay1->text();
        pieces.chosenDay = w->PopupConfDay->currentText();
        pieces.answerMonth = w->PopupConfMonth->currentText();
    }
    const swaprules::Mail mail = swaprules::mailText(code, pieces);
    seams().openUrl(
        QUrl::fromEncoded(swaprules::mailtoLink(address, convertEncodeUTF8(mail.subject), convertEncodeUTF8(mail.body)),
                          QUrl::StrictMode));
}
