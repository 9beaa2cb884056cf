// The swap window.

#include "swaps/windowswitching.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/windownames.h"

namespace {

// Places are given as the form gives them, from the content area's corner (below the menu bar), also for
// the controls inside a group box.
void place(QWidget* w, int left, int top, int width, int height) {
    // Takes the form's coordinates, measured from the content area's corner, and turns them into
    // coordinates relative to the control's parent. When the parent's parent is a window, the
    // parent is the content area and the numbers are used as given. Otherwise the parent is a
    // group box, and its position is subtracted. For example, LabelR1 at (40, 61) inside
    // GroupBoxRequest at (20, 25) is placed at (20, 36).
    const QWidget* parent = w->parentWidget();
    const bool onContent = parent && parent->parentWidget() && parent->parentWidget()->isWindow();
    const QPoint origin = onContent ? QPoint() : parent->pos();
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, 20);
    // Labels are only sentence parts, so their text can be neither selected nor clicked.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, int left, int top) {
    auto* b = new QPushButton(text, parent);
    place(b, left, top, 100, 20);
    // Without auto-default, focusing a button does not make it the default button; the default is
    // set only through setDefaultButton and radioRule.
    b->setAutoDefault(false);
    return b;
}

QComboBox* popup(QWidget* parent, int left, int top, int width) {
    auto* p = new QComboBox(parent);
    place(p, left, top, width, 20);
    // Each pop-up starts with only the untagged row " -". Signals are blocked while it is filled,
    // so no handler runs during construction.
    WindowSwitching::clearPopup(p);
    return p;
}

QRadioButton* radio(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* r = new QRadioButton(text, parent);
    place(r, left, top, width, 20);
    // Radio buttons start disabled.
    r->setEnabled(false);
    return r;
}

QLineEdit* field(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* f = new QLineEdit(text, parent);
    place(f, left, top, width, height);
    f->setReadOnly(true);
    // Fields only show values set from code: the user can neither type in them nor tab into them.
    f->setFocusPolicy(Qt::NoFocus);
    // Black on white while enabled; a disabled field keeps the style's disabled look.
    QPalette p = f->palette();
    // Only the Active and Inactive colour groups are changed, so the Disabled group keeps the
    // style's greyed look.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::Text, Qt::black);
    }
    f->setPalette(p);
    // Fields start disabled; radioRule enables those of the chosen radio's line.
    f->setEnabled(false);
    return f;
}

QGroupBox* group(QWidget* parent, const QString& title, int left, int top, int width, int height) {
    auto* g = new QGroupBox(title, parent);
    // Group boxes sit on the content area, so their form coordinates need no shift, unlike the
    // controls placed by place().
    g->setGeometry(left, top, width, height);
    return g;
}

// The blanks leave a gap in a radio's sentence where a pop-up or field is laid over it. For
// example, the 25 blanks in RadioReq1's text make room for PopupReqDay1 at left 185.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

constexpr int kFormWidth = 585;
constexpr int kFormHeight = 698;

// "-" is what a field shows when it holds no value, and it keeps the depending action button
// disarmed.
bool readsDash(const QLineEdit* f) { return f->text() == QStringLiteral("-"); }

}  // namespace

WindowSwitching::WindowSwitching()
    : AppWindow({&AppState::wSwitch, &AppState::wst, &AppState::wsl, &AppState::wsh, &AppState::wsw},
                &app()->switchWin_) {
    setObjectName(QStringLiteral("WindowSwitching"));
    setWindowTitle(windownames::switchingTitle());
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // The controls stand on a content area of the form's size; the shared menu bar goes above it, into the
    // layout's menu-bar slot, when the window is first shown (the opening then makes the window taller by the
    // bar's height).
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    // The content area keeps at least the form's size and is pinned top-left, so the form-measured
    // places hold when the window grows.
    Content = new QWidget(this);
    Content->setMinimumSize(kFormWidth, kFormHeight);
    frame->addWidget(Content, 0, Qt::AlignLeft | Qt::AlignTop);
    QWidget* content = Content;
    resize(kFormWidth, kFormHeight);

    PushClose = button(content, QStringLiteral("Schliessen"), 243, 648);
    GroupBoxRequest = group(content, QStringLiteral("Abtausch-Wunsch"), 20, 25, 545, 286);
    QWidget* r = GroupBoxRequest;
    LabelR1 = label(r, QStringLiteral("Ich möchte im"), 40, 61, 100);
    PushReq = button(r, QStringLiteral("Tauschen"), 243, 266);
    PushReq->setEnabled(false);
    PopupReqMonth = popup(r, 138, 63, 160);
    PopupReqDay = popup(r, 410, 62, 60);
    LabelR2 = label(r, QStringLiteral("meinen Tag"), 320, 61, 77);
    RadioReq1 = radio(r, QStringLiteral(" tauschen mit dem") + blanks(25) + QStringLiteral("von"), 40, 124, 258);
    RadioReq1->setChecked(true);
    RadioReq2 = radio(r, QStringLiteral(" abgeben an"), 40, 169, 138);
    // FieldReqUser1 starts as "-", so the "Tauschen" condition in radioRule is false until a
    // partner is filled in.
    FieldReqUser1 = field(r, QStringLiteral("-"), 305, 124, 205, 22);
    RadioReq3 = radio(r, QStringLiteral(" Doch diesen Tag nicht mehr tauschen oder abgeben!"), 40, 214, 505);
    PopupReqUser2 = popup(r, 185, 171, 205);
    PopupReqUser2->setEnabled(false);
    PopupReqDay1 = popup(r, 185, 126, 60);
    PopupReqDay1->setEnabled(false);
    // The ID and e-mail fields stay hidden; they hold values beside the shown name without
    // displaying them.
    FieldReqUser1ID = field(r, QString(), 305, 143, 40, 23);
    FieldReqUser1ID->setVisible(false);
    FieldReqUser1EM = field(r, QString(), 350, 143, 160, 23);
    FieldReqUser1EM->setVisible(false);

    GroupBoxConfirm = group(content, QStringLiteral("Abtausch bestätigen"), 20, 340, 545, 285);
    // The confirmation group starts disabled as a whole.
    GroupBoxConfirm->setEnabled(false);
    QWidget* c = GroupBoxConfirm;
    LabelC1 = label(c, QStringLiteral("Ich bin einverstanden, im"), 40, 375, 161);
    PushConf = button(c, QStringLiteral("Bestätigen"), 243, 578);
    PushConf->setEnabled(false);
    PopupConfMonth = popup(c, 203, 376, 160);
    LabelC2 = label(c, QStringLiteral("den Tag"), 380, 374, 59);
    PopupConfDay = popup(c, 445, 376, 60);
    RadioConf1 = radio(c, QStringLiteral(" abzutauschen gegen den") + blanks(22) + QStringLiteral("von"), 40, 433, 288);
    RadioConf1->setChecked(true);
    RadioConf2 = radio(c, QStringLiteral(" von") + blanks(62) + QStringLiteral("zu übernehmen."), 40, 478, 500);
    RadioConf3 = radio(c, QStringLiteral("Sorry, kann diesen Tag nicht abgeben!"), 40, 523, 274);
    FieldConfUser1 = field(c, QStringLiteral("-"), 335, 432, 205, 22);
    FieldConfUserEM = field(c, QString(), 380, 452, 160, 23);
    FieldConfUserEM->setVisible(false);
    FieldConfUserID = field(c, QString(), 335, 452, 40, 23);
    FieldConfUserID->setVisible(false);
    FieldConfDay1 = field(c, QStringLiteral("-"), 230, 432, 50, 22);
    FieldConfUser2 = field(c, QStringLiteral("-"), 96, 477, 205, 22);
    setDefaultButton(PushClose);

    // The three radio buttons of each group exclude each other.
    auto* requestChoices = new QButtonGroup(this);
    // A QButtonGroup is exclusive by default, so checking one radio of a group unchecks the
    // others.
    for (QRadioButton* each : {RadioReq1, RadioReq2, RadioReq3}) requestChoices->addButton(each);
    auto* answerChoices = new QButtonGroup(this);
    for (QRadioButton* each : {RadioConf1, RadioConf2, RadioConf3}) answerChoices->addButton(each);

    connect(PushClose, &QPushButton::clicked, this, &WindowSwitching::PushClose_Action);
    connect(PushReq, &QPushButton::clicked, this, &WindowSwitching::PushReq_Action);
    connect(PushConf, &QPushButton::clicked, this, &WindowSwitching::PushConf_Action);
    for (QComboBox* p : {PopupReqMonth, PopupReqDay, PopupReqDay1, PopupReqUser2, PopupConfMonth, PopupConfDay})
        connect(p, &QComboBox::currentIndexChanged, this, [this, p] { popupChanged(p); });
    for (QRadioButton* each : {RadioReq1, RadioReq2, RadioReq3, RadioConf1, RadioConf2, RadioConf3})
        connect(each, &QRadioButton::clicked, this, [this, each] { radioClicked(each); });
}

void WindowSwitching::radioClicked(QRadioButton* radio) {
    // Leaving a stored request chosen for withdrawal for a new swap or give-away starts without its wanted day.
    if (wantedFromStored && (radio == RadioReq1 || radio == RadioReq2)) choose(PopupReqDay1, 0);
    radioRule(radio);
}

void WindowSwitching::Event_Open() {
    // As large as the form, and as much taller as the menu bar above it takes.
    resize(kFormWidth, kFormHeight + menuBarHeight());
    placeByRule();
}

void WindowSwitching::choose(QComboBox* popup, int row) {
    {
        // The blocker is scoped, so setCurrentIndex emits nothing. popupChanged then runs the
        // handler exactly once, even when the row was already selected.
        const QSignalBlocker quiet(popup);
        popup->setCurrentIndex(row);
    }
    popupChanged(popup);
}

void WindowSwitching::choose(QRadioButton* radio) {
    {
        // The toggle signal is suppressed here; radioRule then applies the rule exactly once.
        const QSignalBlocker quiet(radio);
        radio->setChecked(true);
    }
    radioRule(radio);
}

void WindowSwitching::nameRow(QComboBox* popup, const QString& tag) {
    const QSignalBlocker quiet(popup);
    // findData returns -1 for a tag no row holds. Row 0 holds no tag, so only rows above 0 count.
    // For example, an empty or unlisted tag selects row 0, " -".
    const int row = tag.isEmpty() ? -1 : popup->findData(tag);
    popup->setCurrentIndex(row > 0 ? row : 0);
}

void WindowSwitching::clearPopup(QComboBox* popup) {
    const QSignalBlocker quiet(popup);
    popup->clear();
    popup->addItem(QStringLiteral(" -"));
    popup->setCurrentIndex(0);
}

void WindowSwitching::addRow(QComboBox* popup, const QString& text, const QString& tag) {
    const QSignalBlocker quiet(popup);
    // A row added without a tag has invalid user data, so selectedTag yields an empty text for it;
    // colleague rows of PopupReqUser2 are added this way.
    if (tag.isEmpty())
        popup->addItem(text);
    else
        popup->addItem(text, tag);
}

void WindowSwitching::addSeparator(QComboBox* popup) {
    const QSignalBlocker quiet(popup);
    // The separator is appended as the last row and then given the text "-". It takes a row index,
    // so later rows' indexes count it.
    popup->insertSeparator(popup->count());
    popup->setItemText(popup->count() - 1, QStringLiteral("-"));
}

QString WindowSwitching::selectedTag(const QComboBox* popup) {
    // Row 0 (" -") and -1 (no row) both give an empty tag.
    return popup->currentIndex() > 0 ? popup->currentData(Qt::UserRole).toString() : QString();
}

void WindowSwitching::popupChanged(QComboBox* popup) {
    // Every change of the wanted day, whether made by the user or through choose(), ends
    // wantedFromStored before the handler runs. Code that marks a stored wanted day must therefore
    // set the flag after choosing the row.
    if (popup == PopupReqDay1) wantedFromStored = false;
    if (popup == PopupReqMonth) PopupReqMonth_Change();
    if (popup == PopupReqDay) PopupReqDay_Change();
    if (popup == PopupReqDay1) PopupReqDay1_Change();
    if (popup == PopupReqUser2) PopupReqUser2_Change();
    if (popup == PopupConfMonth) PopupConfMonth_Change();
    if (popup == PopupConfDay) PopupConfDay_Change();
}

// Each handler only forwards to the App, which holds the logic behind each control.
void WindowSwitching::PushClose_Action() { close(); }
void WindowSwitching::PushReq_Action() { app()->App65ReqPB(); }
void WindowSwitching::PushConf_Action() { app()->App74ConfPB(); }
void WindowSwitching::PopupReqMonth_Change() { app()->App61ReqMt(); }
void WindowSwitching::PopupReqDay_Change() { app()->App62ReqDay(); }
void WindowSwitching::PopupReqDay1_Change() { app()->App63ReqDay1(); }
void WindowSwitching::PopupReqUser2_Change() { app()->App64ReqUser1(); }
void WindowSwitching::PopupConfMonth_Change() { app()->App71ConfMt(); }
void WindowSwitching::PopupConfDay_Change() { app()->App72ConfDay(); }

bool WindowSwitching::withdrawsWhatIsShown() const {
    // No own day chosen (row 0 or none) disarms withdrawal.
    if (PopupReqDay->currentIndex() <= 0) return false;
    const QVariant stored = PopupReqDay->currentData(StoredWantedRole);
    // A row without StoredWantedRole arms withdrawal. Otherwise the shown wanted day's tag must be
    // one of the stored ones, where an empty tag matches " -". For example, with a stored list of
    // "" and "12", " -" arms it and "07" does not.
    return !stored.isValid() || stored.toStringList().contains(selectedTag(PopupReqDay1));
}

void WindowSwitching::radioRule(QRadioButton* radio) {
    struct Rule {
        QRadioButton* radio;
        std::initializer_list<QWidget*> enables;
        std::initializer_list<QWidget*> disables;
        const char* caption;
        bool condition;
    };
    // Each rule's condition is evaluated from the current state of the controls every time
    // radioRule runs, before the table is searched for the radio's rule.
    const Rule rules[] = {
        {RadioReq1,
         {PopupReqDay1, FieldReqUser1},
         {PopupReqUser2},
         "Tauschen",
         PopupReqDay1->currentIndex() > 0 && !readsDash(FieldReqUser1)},
        {RadioReq2, {PopupReqUser2}, {PopupReqDay1, FieldReqUser1}, "Vergeben", PopupReqUser2->currentIndex() > 0},
        {RadioReq3, {}, {PopupReqDay1, FieldReqUser1, PopupReqUser2}, "Annullieren", withdrawsWhatIsShown()},
        {RadioConf1,
         {FieldConfDay1, FieldConfUser1},
         {FieldConfUser2},
         "Bestätigen",
         !readsDash(FieldConfDay1) && !readsDash(FieldConfUser1)},
        {RadioConf2, {FieldConfUser2}, {FieldConfDay1, FieldConfUser1}, "Übernehmen", true},
        {RadioConf3, {}, {FieldConfDay1, FieldConfUser1, FieldConfUser2}, "Ablehnen", true},
    };
    for (const Rule& rule : rules) {
        // Only the rule of the given radio is applied. A radio not in the table changes nothing.
        if (rule.radio != radio) continue;
        for (QWidget* w : rule.enables) w->setEnabled(true);
        for (QWidget* w : rule.disables) w->setEnabled(false);
        const bool request = radio == RadioReq1 || radio == RadioReq2 || radio == RadioReq3;
        // A request radio drives PushReq and an answer radio drives PushConf; each group has its
        // own action button.
        QPushButton* action = request ? PushReq : PushConf;
        // Captions are given as UTF-8 because some contain umlauts, such as "Bestätigen" and
        // "Übernehmen".
        action->setText(QString::fromUtf8(rule.caption));
        action->setEnabled(rule.condition);
        // An armed action becomes the default button, so Enter triggers it. A disarmed one loses
        // its default flag, and "Schliessen" becomes the default instead.
        if (rule.condition) {
            setDefaultButton(action);
        } else {
            action->setDefault(false);
            setDefaultButton(PushClose);
        }
    }
}

// The window is opened through openWindowOnce with switchWin_, the member the constructor also
// hands to AppWindow.
WindowSwitching* App::windowSwitching() { return openWindowOnce<WindowSwitching>(switchWin_, false); }

// Returns the window held in switchWin_ without opening one.
WindowSwitching* App::existingWindowSwitching() const { return static_cast<WindowSwitching*>(switchWin_.data()); }
