#pragma once
// The seams of a test: answers are queued in advance, everything shown is recorded, and the fatal end
// of the process becomes a FatalExit exception.

#include <QStringList>
#include <deque>
#include <functional>

#include "core/seams.h"

class ScriptedSeams : public Seams {
public:
    // Recorded
    QStringList messages;   // every message box text, in order
    QStringList questions;  // every question text, in order (yes/no and save questions alike)
    QList<QuestionStyle> questionStyles;  // the style of each yes/no question, in the same order
    QStringList dialogs;    // "open: caption", "save: caption", "pagesetup", "print"
    QList<QUrl> openedUrls;
    // What each file dialog said (title, prompt, action button), in order.
    QList<FileDialogTexts> fileDialogs;
    int beeps = 0;

    // Scripted
    std::deque<bool> answers;           // next question answers; No when empty
    std::deque<SaveAnswer> saveAnswers;  // next save question answers; Abbrechen (Cancel) when empty
    std::deque<QString> fileNames;      // next file dialog results; cancelled when empty
    std::deque<bool> printAnswers;      // next page-set-up / print dialog results; cancelled when empty
    std::deque<int> randoms;            // next random results; lo when empty
    QDateTime clock;                    // the current time; the real one when invalid
    std::function<void(const QString&)> onMessage;  // called for each message box
    std::function<void(const QString&)> onQuestion;  // called for each yes/no question, before it is answered

    void message(const QString& text) override;
    using Seams::question;
    bool question(const QString& text, const QuestionStyle& style) override;
    SaveAnswer saveQuestion(const QString& text) override;
    QString fileToOpen(const FileDialogTexts& texts, const QString& folder, const QString& filter) override;
    QString fileToSave(const FileDialogTexts& texts, const QString& folder, const QString& suggestedName) override;
    bool pageSetupDialog(QPrinter& printer) override;
    bool printDialog(QPrinter& printer) override;
    void beep() override;
    void openUrl(const QUrl& url) override;
    [[noreturn]] void exitProcess(int status) override;
    QDateTime now() override;
    int random(int lo, int hi) override;

    QString lastFolder;  // the folder the last file dialog was opened in
    std::function<void(QPrinter&)> onPrint;  // runs when the print dialog is confirmed
};

// The seams installed for the running test (installed fresh by the test main before each test).
ScriptedSeams& scripted();
// Fresh seams for the next test.
void resetScriptedSeams();
