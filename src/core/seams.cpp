#include "core/seams.h"

#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::unique_ptr<Seams>& current() {
    static std::unique_ptr<Seams> s = std::make_unique<QtSeams>();
    return s;
}
}  // namespace

Seams& seams() { return *current(); }

std::unique_ptr<Seams> installSeams(std::unique_ptr<Seams> s) {
    std::unique_ptr<Seams> old = std::move(current());
    current() = std::move(s);
    return old;
}

QtSeams::QtSeams() : state_(QRandomGenerator::system()->generate64() | 1) {}

void QtSeams::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zorvix"), text, QMessageBox::Ok);
    box.exec();
}

bool QtSeams::question(const QString& text, const QuestionStyle& style) {
    const QMessageBox::Icon icon =
        style.icon == QuestionStyle::Icon::Caution ? QMessageBox::Warning : QMessageBox::Question;
    QMessageBox box(icon, style.titled ? QStringLiteral("Zorvix") : QString(), text,
                    QMessageBox::Yes | QMessageBox::No);
    // A dialog makes its first auto-default button the default one when it shows, and a focused auto-default
    // button takes the default: either would let Return answer Yes. Only the button named here answers Return.
    for (QAbstractButton* b : box.buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    if (style.noIsDefault) {
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::No)->setFocus();
    } else {
        box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    }
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer QtSeams::saveQuestion(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvix"), text);
    // The yes role, not the accept role: the button box would make the first accept button the default one.
    QPushButton* save = box.addButton(QStringLiteral("Sichern"), QMessageBox::YesRole);
    QPushButton* discard = box.addButton(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    // As with the yes/no questions, Return answers nothing: only a click (or Escape) does.
    box.setDefaultButton(static_cast<QPushButton*>(nullptr));
    for (QPushButton* b : {save, discard, cancel}) b->setAutoDefault(false);
    box.exec();
    if (box.clickedButton() == save) return SaveAnswer::Save;
    if (box.clickedButton() == discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

namespace {
// Qt's own file dialog (the platform's native one has no room for a prompt): the prompt as a label above
// everything else, the action button with its caption.
QString runFileDialog(QFileDialog& dialog, const FileDialogTexts& texts) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!texts.accept.isEmpty()) dialog.setLabelText(QFileDialog::Accept, texts.accept);
    if (!texts.prompt.isEmpty()) {
        auto* label = new QLabel(texts.prompt, &dialog);
        label->setObjectName(QStringLiteral("FilePrompt"));
        label->setWordWrap(true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            // Every row moves down one, so the prompt is the first thing the dialog says.
            struct Placed {
                QLayoutItem* item;
                int row, column, rows, columns;
            };
            std::vector<Placed> placed;
            for (int i = grid->count() - 1; i >= 0; --i) {
                Placed p{nullptr, 0, 0, 0, 0};
                grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
                p.item = grid->takeAt(i);
                placed.push_back(p);
            }
            const int columns = std::max(grid->columnCount(), 1);
            for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
            grid->addWidget(label, 0, 0, 1, columns);
        } else if (dialog.layout()) {
            dialog.layout()->addWidget(label);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}
}  // namespace

QString QtSeams::fileToOpen(const FileDialogTexts& texts, const QString& folder, const QString& filter) {
    QFileDialog dialog(nullptr, texts.caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, texts);
}

QString QtSeams::fileToSave(const FileDialogTexts& texts, const QString& folder, const QString& suggestedName) {
    QFileDialog dialog(nullptr, texts.caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggestedName);
    return runFileDialog(dialog, texts);
}

bool QtSeams::pageSetupDialog(QPrinter& printer) {
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

bool QtSeams::printDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

void QtSeams::beep() { QApplication::beep(); }

void QtSeams::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

void QtSeams::exitProcess(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

QDateTime QtSeams::now() { return QDateTime::currentDateTime(); }

int QtSeams::random(int lo, int hi) {
    if (hi <= lo) return lo;
    // xorshift64*, mapped to the range by our own arithmetic.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const quint64 r = state_ * 2685821657736338717ULL;
    const quint64 span = static_cast<quint64>(hi) - static_cast<quint64>(lo) + 1;
    return lo + static_cast<int>(r % span);
}
