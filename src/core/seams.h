#pragma once
// Everything that a test must answer or observe goes through this one interface: message boxes, yes/no
// questions, file, page-set-up and print dialogs, the beep, opening a URL, ending the process, the clock
// and the random source. The program installs QtSeams; tests install a scripted implementation.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

class QPrinter;
class QWidget;

// What a file dialog says: its window title, the prompt shown in it and the caption of its action button
// (empty: the dialog's own).
struct FileDialogTexts {
    QString caption;
    QString prompt;
    QString accept;
};

// The answers to a question about input that is not stored yet.
enum class SaveAnswer {
    Save,     // "Sichern": store it, then go on
    Discard,  // "Verwerfen": go on without it
    Cancel,   // "Abbrechen": go on with nothing, the input stays where it is
};

// How a Yes/No question box looks and what Return answers in it.
struct QuestionStyle {
    enum class Icon { Question, Caution };
    Icon icon = Icon::Question;
    // "No" is the default button, so Return answers No; otherwise no button is the default and Return answers
    // nothing.
    bool noIsDefault = false;
    // The program's name as the box's title; false: no title (as far as the platform allows).
    bool titled = true;
    bool operator==(const QuestionStyle&) const = default;
};

class Seams {
public:
    virtual ~Seams() = default;

    // A plain modal message box with its OK button.
    virtual void message(const QString& text) = 0;
    // A Yes/No question box in the given style; true for Yes.
    virtual bool question(const QString& text, const QuestionStyle& style) = 0;
    // The plain question box: question icon, no default button, the program's name as title.
    bool question(const QString& text) { return question(text, QuestionStyle{}); }
    // A question about input not stored yet, with the buttons "Sichern", "Verwerfen" and "Abbrechen" (question
    // icon, no default button; Escape answers "Abbrechen").
    virtual SaveAnswer saveQuestion(const QString& text) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString fileToOpen(const FileDialogTexts& texts, const QString& folder, const QString& filter) = 0;
    virtual QString fileToSave(const FileDialogTexts& texts, const QString& folder, const QString& suggestedName) = 0;
    // The same with a title alone.
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) {
        return fileToOpen({caption, {}, {}}, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& folder, const QString& suggestedName) {
        return fileToSave({caption, {}, {}}, folder, suggestedName);
    }
    // Page set-up and print dialogs on the given printer; true when the user confirmed.
    virtual bool pageSetupDialog(QPrinter& printer) = 0;
    virtual bool printDialog(QPrinter& printer) = 0;
    virtual void beep() = 0;
    virtual void openUrl(const QUrl& url) = 0;
    // Ends the process at once with the given status; runs no shutdown step. Does not return.
    [[noreturn]] virtual void exitProcess(int status) = 0;
    // The current local date and time.
    virtual QDateTime now() = 0;
    // A whole number from lo to hi, both included.
    virtual int random(int lo, int hi) = 0;
};

// The real dialogs, beep, browser, clock and random source.
class QtSeams : public Seams {
public:
    QtSeams();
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

private:
    quint64 state_;
};

Seams& seams();
// Installs the implementation every later call uses; returns the one it replaced.
std::unique_ptr<Seams> installSeams(std::unique_ptr<Seams> s);
