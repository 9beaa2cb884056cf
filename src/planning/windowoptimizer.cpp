// The planner window.

#include "planning/windowoptimizer.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/seams.h"
#include "core/windownames.h"
#include "platform/platform.h"

namespace {

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, width, 20);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, int left, int top) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(left, top, 100, 20);
    b->setAutoDefault(false);
    return b;
}

const char* const kLabelOpt = "Start to find the best schedule of month £:";

QPlainTextEdit* textArea(QWidget* parent, int left, int top, int width, int height) {
    auto* t = new QPlainTextEdit(parent);
    t->setGeometry(left, top, width, height);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setFrameShape(QFrame::Box);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    return t;
}

}  // namespace

WindowOptimizer::WindowOptimizer()
    : AppWindow({&AppState::wOpt, &AppState::wot, &AppState::wol, &AppState::woh, &AppState::wow}, &app()->optWin_) {
    setWindowTitle(windownames::optimizerTitle());
    // The controls stand on a content area of the form's size; the shared menu bar goes above it, into the
    // layout's menu-bar slot, when the window is first shown. The window is as large as both and no larger.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    Content = new QWidget(this);
    Content->setFixedSize(600, 630);
    frame->addWidget(Content);
    QWidget* c = Content;

    LabelOpt = label(c, QString::fromUtf8(kLabelOpt), 20, 20, 427);
    PushRun = button(c, QStringLiteral("Run"), 480, 20);
    Label1 = label(c, QStringLiteral("Optimizer progress:"), 20, 64, 256);
    TextProg = textArea(c, 20, 89, 560, 195);
    Label2 = label(c, QStringLiteral("Optimizer messages:"), 20, 296, 256);
    TextMsgs = textArea(c, 20, 321, 560, 126);
    Line1 = new QFrame(c);
    Line1->setGeometry(120, 475, 360, 1);
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    Line1->setPalette(QPalette(Qt::white));
    LabelSave = label(c, QStringLiteral("Save this solution and prevent bidding:"), 20, 500, 420);
    PushSave = button(c, QStringLiteral("Save"), 480, 500);
    PushSave->setEnabled(false);
    LabelEmail =
        label(c, QStringLiteral("Send an email to all operators that the schedule is published:"), 20, 540, 420);
    PushEmails = button(c, QStringLiteral("Emailing"), 480, 540);
    PushEmails->setEnabled(false);
    PushClose = button(c, QStringLiteral("Close"), 250, 588);
    setDefaultButton(PushClose);
    LabelTrace = label(c, QStringLiteral("-"), 20, 620, 560);
    LabelTrace->setObjectName(QStringLiteral("LabelTrace"));
    LabelTrace->setVisible(false);
    QFont traceFont = LabelTrace->font();
    traceFont.setPointSize(11);
    LabelTrace->setFont(traceFont);
    LabelTrace->setStyleSheet(QStringLiteral("color: #FF2600;"));

    connect(PushRun, &QPushButton::clicked, this, &WindowOptimizer::PushRun_Action);
    connect(PushSave, &QPushButton::clicked, this, &WindowOptimizer::PushSave_Action);
    connect(PushClose, &QPushButton::clicked, this, &WindowOptimizer::PushClose_Action);
}

void WindowOptimizer::Event_Open() {
    App* a = app();
    placeByRule();
    showMonth(a->ymt);
    // A published month is closed: a plan of it could never be saved.
    PushRun->setEnabled(a->fBidding);
    Line1->setPalette(QPalette(a->collightblue));
}

void WindowOptimizer::showMonth(const QString& month) {
    month_ = month;
    LabelOpt->setText(QString::fromUtf8(kLabelOpt).replace(QStringLiteral("£"), month));
}

void WindowOptimizer::PushRun_Action() { app()->App40Planning(); }

void WindowOptimizer::PushSave_Action() {
    App* a = app();
    seams().beep();
    QString month = a->shownMonthText ? a->shownMonthText() : QString();
    if (month.isEmpty() && a->ymt.size() == 6) {
        // The month pop-up's text of a listed month: a blank, the month name, two blanks, the year.
        const int m = a->ymt.right(2).toInt();
        month =
            QStringLiteral(" ") + (m >= 1 && m <= 12 ? a->mttab[m] : QString()) + QStringLiteral("  ") + a->ymt.left(4);
    }
    const QString question = a->convertEncodeUTF8(QStringLiteral("Jawohl, der Zorvi Monat ") + month +
                                                  QStringLiteral(" soll so fixiert werden!"));
    if (seams().question(question)) a->App41Store();
}

void WindowOptimizer::PushClose_Action() { close(); }

void App::planningGridLoaded() {
    planYmt.clear();
    if (WindowOptimizer* w = existingWindowOptimizer()) {
        if (w->month() != ymt) {
            // Another month is shown (chosen, or selected after a publish): the trace of the month before goes
            // with its plan, and the window names the month that "Run" and "Save" now act on.
            w->showMonth(ymt);
            w->TextProg->clear();
            optLines.clear();
        }
        w->PushSave->setEnabled(false);
        w->PushRun->setEnabled(fBidding);
    }
}
