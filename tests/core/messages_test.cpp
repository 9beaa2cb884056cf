/*
 * Tests how the App's messages reach the user: through scripted seams that record each message and
 * beep, and through the real Qt dialogs. Each case first calls App02Definitions on the shared
 * app() and resets the scripted seams, so that earlier messages and beeps don't count. The dialog
 * tests arm a zero-delay timer before the blocking call. The timer fires inside the modal dialog's
 * event loop, reads the active modal widget, presses keys or buttons on it and closes it. The
 * crash tests throw from inside App and check the report that unhandledException builds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/app.h"
#include "core/errors.h"
#include "support/scriptedseams.h"

namespace {

// Appended after every fatal text; the expected messages below are built as the fatal text plus
// this suffix.
const char* kClosing =
    "\n\nBitte melden Sie diesen unerwarteten Fehler, danke.\nDas Programm muss abgebrochen werden - Sorry.";

// fatal() always ends the program, with "!" added where the text lacks it; notify() never does.
TEST(Messages, FatalAndNotifySayWhichTheyAre) {
    App* a = app();
    a->App02Definitions();
    for (const QString& text : {QStringLiteral("Error getting Zorvi Period data."), QStringLiteral("Kaputt!")}) {
        resetScriptedSeams();
        EXPECT_THROW(a->fatal(text), FatalExit);
        // "Kaputt!" already ends in "!" and stays as it is; "Error getting Zorvi Period data."
        // becomes "...data.!".
        const QString shown = text.endsWith(QLatin1Char('!')) ? text : text + QLatin1Char('!');
        EXPECT_EQ(scripted().messages, QStringList{shown + QString::fromUtf8(kClosing)});
        EXPECT_EQ(scripted().beeps, 1);

        resetScriptedSeams();
        a->notify(text);
        EXPECT_EQ(scripted().messages, QStringList{text});
        EXPECT_EQ(scripted().beeps, 0);
    }
}

// errorMsg treats a text as fatal only when its last character is "!". "Achtung! " ends in a space
// and is only shown; the lone "!" ends the program.
TEST(Messages, OrdinaryAndFatalTexts) {
    App* a = app();
    a->App02Definitions();
    struct Case {
        QString text;
        bool fatal;
    } cases[] = {{"", false},
                 {"Gespeichert.", false},
                 {"Achtung! ", false},
                 {"!", true},
                 {"Error getting Zorvi Operator data.\n1146: Table missing!", true}};
    for (const auto& c : cases) {
        resetScriptedSeams();
        if (c.fatal) {
            try {
                a->errorMsg(c.text);
                // Reached only if errorMsg returned instead of throwing FatalExit for a fatal
                // text.
                ADD_FAILURE() << "a fatal text returned";
            } catch (const FatalExit& e) {
                EXPECT_EQ(e.status, 1);
            }
            EXPECT_EQ(scripted().beeps, 1);
            ASSERT_EQ(scripted().messages.size(), 1);
            EXPECT_EQ(scripted().messages[0], c.text + QString::fromUtf8(kClosing));
        } else {
            a->errorMsg(c.text);
            EXPECT_EQ(scripted().beeps, 0);
            EXPECT_EQ(scripted().messages, QStringList{c.text});
        }
    }
}

// The real seams end the process: with status 1, after showing the text and the closing lines.
TEST(MessagesDeathTest, FatalTextEndsTheProcessWithStatusOne) {
    // Threadsafe style runs the statement in a freshly started child process, so the Qt
    // application and seams start new there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Printing : QtSeams {
                // Writes the message to stderr in BOX[...] so that the exit regex can find the
                // text together with the closing lines.
                void message(const QString& text) override { fprintf(stderr, "BOX[%s]\n", qPrintable(text)); }
            };
            installSeams(std::make_unique<Printing>());
            app()->App02Definitions();
            app()->errorMsg("Error opening Zorvix database.\n1045 / denied!");
        },
        ::testing::ExitedWithCode(1),
        "BOX\\[Error opening Zorvix database.*Das Programm muss abgebrochen werden - Sorry.\\]");
}

// The real file dialogs show the prompt and the action button's caption that the seam is given.
TEST(FileDialogs, ShowTheirPromptAndActionCaption) {
    QTemporaryDir dir;
    const struct {
        bool save;
        FileDialogTexts texts;
    } cases[] = {
        {false, {"Import all operators and schedules", "Please select a file...", "Import"}},
        {true, {"Zorvix - Export Data", "Where to?", "Export"}},
    };
    for (const auto& c : cases) {
        QString title, prompt, accept;
        // The timer fires only once the blocking dialog call runs its own event loop, so
        // activeModalWidget is the dialog. If no file dialog appears, the captured strings stay
        // empty and the checks below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            // The prompt is looked up by the object name "FilePrompt", so that label must keep
            // this name.
            if (auto* label = dialog->findChild<QLabel*>("FilePrompt")) prompt = label->text();
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b->text();
            // Rejecting the dialog makes fileToOpen or fileToSave return an empty path, which the
            // check below expects.
            dialog->reject();
        });
        QtSeams real;
        const QString chosen = c.save ? real.fileToSave(c.texts, dir.path(), "Zorvix Data")
                                      : real.fileToOpen(c.texts, dir.path(), "All files (*)");
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_EQ(title, c.texts.caption);
        EXPECT_EQ(prompt, c.texts.prompt);
        EXPECT_EQ(accept, c.texts.accept);
    }
}

// The real save question: its three German buttons answer as they say, Escape stays, and Return answers nothing.
TEST(SaveQuestion, ItsButtonsAnswerAndReturnDoesNot) {
    const QString text = QStringLiteral(
        "Deine Eingaben für den Februar 2024 sind noch nicht abgespeichert.\nWillst du sie sichern oder verwerfen?");
    const struct {
        const char* press;  // a button's caption, or "Escape"
        SaveAnswer answer;
    } cases[] = {
        {"Sichern", SaveAnswer::Save},
        {"Verwerfen", SaveAnswer::Discard},
        {"Abbrechen", SaveAnswer::Cancel},
        {"Escape", SaveAnswer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        QStringList captions;
        QString shown;
        // Starts true and openAfterReturn starts false, so a box that never appears fails both
        // checks instead of passing them.
        bool anyDefault = true;
        bool openAfterReturn = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->text();
            // Saves a picture of the box only when ZORVIX_SHOT_DIR is set and not empty.
            if (!qEnvironmentVariableIsEmpty("ZORVIX_SHOT_DIR"))
                box->grab().save(qEnvironmentVariable("ZORVIX_SHOT_DIR") + QStringLiteral("/save-question.png"));
            anyDefault = false;
            for (QAbstractButton* b : box->buttons()) {
                captions << b->text();
                if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault()) anyDefault = true;
            }
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            // With no default button, neither Return nor Enter may close the box. It must still be
            // visible afterwards.
            for (int k : {Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &press);
            }
            openAfterReturn = box->isVisible();
            // For the Escape case, Escape alone has to close the box, and it must answer Cancel.
            if (QLatin1String(c.press) == QLatin1String("Escape")) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String(c.press)) b->click();
        });
        QtSeams real;
        EXPECT_EQ(real.saveQuestion(text), c.answer);
        EXPECT_EQ(shown, text);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{"Abbrechen", "Sichern", "Verwerfen"}));
        EXPECT_FALSE(anyDefault);
        EXPECT_TRUE(openAfterReturn);
    }
}

// The real question boxes look as their style asks, and Return presses only the button named as the default:
// in a caution box "No", in a plain one none.
TEST(QuestionBoxes, LookAsAskedAndReturnNeverAnswersYes) {
    const struct {
        const char* what;
        QuestionStyle style;
        QMessageBox::Icon icon;
        const char* title;
        bool returnAnswersNo;
    } cases[] = {
        {"plain", {}, QMessageBox::Question, "Zorvix", false},
        {"untitled", {QuestionStyle::Icon::Question, false, false}, QMessageBox::Question, "", false},
        {"caution, No by default", {QuestionStyle::Icon::Caution, true, false}, QMessageBox::Warning, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // A placeholder that no case expects, so a box that never appears fails the title check.
        QString title = QStringLiteral("(not shown)");
        bool closedByReturn = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            icon = box->icon();
            title = box->windowTitle();
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            // If Return left the box open, clicking Yes ends it, and question then returns true.
            // In the caution case, Return must close it with No, so question returns false.
            closedByReturn = !box->isVisible();
            if (!closedByReturn) box->button(QMessageBox::Yes)->click();
        });
        QtSeams real;
        const bool yes =
            real.question(QStringLiteral("Do you really want to delete the operator 'Dana Dorn'?"), c.style);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(closedByReturn, c.returnAnswersNo);
        EXPECT_EQ(yes, !c.returnAnswersNo) << "Return answered No, or a click answered Yes";
    }
}

// A wrapper around the App call. The test expects the crash report to name 'App.convertTabData' as
// the method where the bug occurred.
struct Thrower {
    // An App method that indexes an array out of its bounds.
    static void outOfBounds() { app()->convertTabData(25); }
};

// Runs the out-of-bounds crash through unhandledException, as a plain user or as an admin. It
// hands back the one recorded message and the clipboard text.
void crashWith(bool admin, QString& fatalText, QString& clipboard) {
    App* a = app();
    a->App02Definitions();
    a->fAdmin = admin;
    // A known clipboard value, so the caller can tell whether the crash report replaced it.
    QGuiApplication::clipboard()->setText("before");
    try {
        try {
            Thrower::outOfBounds();
        } catch (...) {
            // current_exception passes whatever was thrown, of any type, on to the report. The
            // report must end with FatalExit, so reaching ADD_FAILURE is an error.
            a->unhandledException(std::current_exception());
        }
        ADD_FAILURE() << "the crash report returned";
    } catch (const FatalExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    fatalText = scripted().messages.value(0);
    clipboard = QGuiApplication::clipboard()->text();
    // Resetting admin mode keeps later tests from inheriting it.
    a->fAdmin = false;
}

TEST(Messages, CrashReportForOutOfRangeInAnAppMethod) {
    QString text, clip;
    crashWith(false, text, clip);
    EXPECT_TRUE(text.startsWith("Zorvix bug in the subroutine 'App.convertTabData':\rOut of bounds exception!\n\n"))
        << text.toStdString();
    // A plain user's crash leaves the clipboard unchanged.
    EXPECT_EQ(clip, "before");

    resetScriptedSeams();
    crashWith(true, text, clip);
    EXPECT_TRUE(text.startsWith("Zorvix bug in the subroutine 'App.convertTabData':\rOut of bounds exception!"));
    // An admin's crash puts the methods stack on the clipboard, with the failing method in it.
    EXPECT_TRUE(clip.startsWith("Zorvix methods stack:\n\n")) << clip.toStdString();
    EXPECT_TRUE(clip.contains("App.convertTabData%(long long) const\n")) << clip.toStdString();
}

// Each kind of thrown value must be named in the report. Exception types not listed here, and
// non-exception values such as an int, fall back to "Unhandled exception!".
TEST(Messages, CrashKinds) {
    App* a = app();
    a->App02Definitions();
    struct Case {
        std::function<void()> thrower;
        const char* kind;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory exception!"},
        {[] { throw DatabaseError(0, "x"); }, "Database exception!"},
        {[] { throw NilObjectError("x"); }, "Nil object exception!"},
        {[] { throw std::ios_base::failure("x"); }, "I/O exception!"},
        {[] { throw std::runtime_error("x"); }, "Unhandled exception!"},
        {[] { throw 42; }, "Unhandled exception!"},
    };
    for (const auto& c : cases) {
        resetScriptedSeams();
        try {
            try {
                c.thrower();
            } catch (...) {
                a->unhandledException(std::current_exception());
            }
        } catch (const FatalExit&) {
        }
        // FatalExit is swallowed above, so each crash must still have left exactly one message.
        ASSERT_EQ(scripted().messages.size(), 1);
        EXPECT_TRUE(scripted().messages[0].contains(QString::fromUtf8(c.kind))) << scripted().messages[0].toStdString();
    }
}

}  // namespace
