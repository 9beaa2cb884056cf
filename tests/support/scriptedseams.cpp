/*
 * Keeps one ScriptedSeams object as the active test seams. scripted() makes and installs it on
 * first use, and resetScriptedSeams replaces it. Each override records what would have been shown
 * and takes the next queued answer, falling back to a cancelling or lowest answer when its queue
 * is empty.
 */
#include "support/scriptedseams.h"

#include "core/errors.h"

namespace {
// Raw pointer to the object handed to installSeams; ownership lies with installSeams, not here.
ScriptedSeams* active = nullptr;
}

ScriptedSeams& scripted() {
    if (!active) resetScriptedSeams();
    return *active;
}

void resetScriptedSeams() {
    auto s = std::make_unique<ScriptedSeams>();
    // The pointer is taken before the move, since s is empty afterwards.
    active = s.get();
    installSeams(std::move(s));
}

void ScriptedSeams::message(const QString& text) {
    messages << text;
    if (onMessage) onMessage(text);
}

bool ScriptedSeams::question(const QString& text, const QuestionStyle& style) {
    questions << text;
    questionStyles << style;
    // The callback runs before the queue is read, so it can still push the answer this very
    // question gets.
    if (onQuestion) onQuestion(text);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

SaveAnswer ScriptedSeams::saveQuestion(const QString& text) {
    // Save questions share the questions list but add no entry to questionStyles, so the two lists
    // line up only when no save question was asked.
    questions << text;
    if (saveAnswers.empty()) return SaveAnswer::Cancel;
    const SaveAnswer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

QString ScriptedSeams::fileToOpen(const FileDialogTexts& texts, const QString& folder, const QString&) {
    dialogs << QStringLiteral("open: ") + texts.caption;
    fileDialogs << texts;
    lastFolder = folder;
    if (fileNames.empty()) return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedSeams::fileToSave(const FileDialogTexts& texts, const QString& folder, const QString&) {
    dialogs << QStringLiteral("save: ") + texts.caption;
    fileDialogs << texts;
    lastFolder = folder;
    if (fileNames.empty()) return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

bool ScriptedSeams::pageSetupDialog(QPrinter&) {
    dialogs << QStringLiteral("pagesetup");
    if (printAnswers.empty()) return false;
    const bool a = printAnswers.front();
    printAnswers.pop_front();
    return a;
}

bool ScriptedSeams::printDialog(QPrinter& printer) {
    dialogs << QStringLiteral("print");
    if (printAnswers.empty()) return false;
    const bool a = printAnswers.front();
    printAnswers.pop_front();
    // The print hook runs only for a confirmed print dialog, never for page set-up.
    if (a && onPrint) onPrint(printer);
    return a;
}

void ScriptedSeams::beep() { ++beeps; }

void ScriptedSeams::openUrl(const QUrl& url) { openedUrls << url; }

// Throws instead of ending the process, so a test can catch the status.
void ScriptedSeams::exitProcess(int status) { throw FatalExit{status}; }

QDateTime ScriptedSeams::now() { return clock.isValid() ? clock : QDateTime::currentDateTime(); }

int ScriptedSeams::random(int lo, int hi) {
    if (randoms.empty()) return lo;
    int r = randoms.front();
    randoms.pop_front();
    // Clamps the queued value into the range: random(1, 6) with 9 queued gives 6, and with 0
    // queued gives 1.
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return r;
}
