// Messages to the user and the crash report for exceptions that nothing handled.

#include <cxxabi.h>
#include <dlfcn.h>

#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ios>
#include <new>
#include <regex>
#include <stdexcept>
#include <typeinfo>

#include "core/app.h"
#include "core/crashreport.h"
#include "core/errors.h"
#include "core/seams.h"

#include "core/throwhook.h"

namespace {

// The name of the function that holds a return address. The address is taken one byte back, since a
// call to a function that never returns can be the last instruction of its caller.
QString frameNameAt(void* address) {
    Dl_info info{};
    // Without a symbol name the frame is shown as its object file and its offset from that
    // object's load base: a return address 0x401234 in an object loaded at 0x400000 reads
    // "(+0x1234)". When dladdr fails, the zeroed info gives "?" and the raw address.
    if (!dladdr(static_cast<char*>(address) - 1, &info) || !info.dli_sname) {
        const char* object = info.dli_fname ? info.dli_fname : "?";
        return QStringLiteral("%1(+0x%2)")
            .arg(QString::fromLocal8Bit(object))
            .arg(reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase), 0, 16);
    }
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer and status 0 on success; otherwise the mangled name
    // is used as it is. free() accepts the null that a failed demangling leaves.
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(info.dli_sname);
    std::free(demangled);
    return crashreport::frameName(name);
}

QStringList lastThrowFrames() {
    QStringList frames;
    void* const* frameAddresses = nullptr;
    // lastThrowStack hands out the addresses recorded at the last throw; a count of 0 or 1 gives
    // an empty list.
    const int count = lastThrowStack(&frameAddresses);
    // Frame 0 is the throw hook itself.
    for (int i = 1; i < count; ++i) frames << frameNameAt(frameAddresses[i]);
    return frames;
}

// number stays 0 for every exception classify() handles; kind stays empty for a plain
// std::exception and for anything not derived from it.
struct Classified {
    qint64 number = 0;
    QString message;
    QString kind;
};

Classified classify(std::exception_ptr error) {
    Classified c;
    // The handlers run in order, so each library type listed above std::exception gets its own
    // kind before the general std::exception handler can catch it.
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& e) {
        c.kind = QStringLiteral("Database");
        c.message = QString::fromUtf8(e.what());
    } catch (const NilObjectError& e) {
        c.kind = QStringLiteral("Nil object");
        c.message = QString::fromUtf8(e.what());
    } catch (const UnsupportedFormatError& e) {
        c.kind = QStringLiteral("Unsupported format");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::bad_cast& e) {
        c.kind = QStringLiteral("Illegal cast");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::ios_base::failure& e) {
        c.kind = QStringLiteral("I/O");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::regex_error& e) {
        c.kind = QStringLiteral("Reg Ex");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::out_of_range& e) {
        c.kind = QStringLiteral("Out of bounds");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc& e) {
        c.kind = QStringLiteral("Out of memory");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::invalid_argument& e) {
        c.kind = QStringLiteral("Type mismatch");
        c.message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        c.message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return c;
}

}  // namespace

void App::errorMsg(const QString& text) {
    // The blocking queued call waits until the user-interface thread has shown the message, so the
    // calling thread goes on only after the user has seen it. Calling it on the user-interface
    // thread itself would deadlock, hence the thread check.
    if (QThread::currentThread() != thread()) {
        // Messages arising on the log thread are shown on the user-interface thread.
        QMetaObject::invokeMethod(this, [this, text] { errorMsg(text); }, Qt::BlockingQueuedConnection);
        return;
    }
    // A trailing "!" marks a fatal text: "Gespeichert." is only shown and the call returns, while
    // "DB error!" beeps, gets the request to report it appended and ends the process.
    if (!text.endsWith(QLatin1Char('!'))) {
        seams().message(convertEncodeUTF8(text));
        return;
    }
    seams().beep();
    const QString full = text + lf + lf + QStringLiteral("Bitte melden Sie diesen unerwarteten Fehler, danke.") + lf +
                         QStringLiteral("Das Programm muss abgebrochen werden - Sorry.");
    seams().message(convertEncodeUTF8(full));
    // A fatal stop is a failure: the process ends with status 1 and runs no shutdown step.
    seams().exitProcess(1);
}

// Adds the "!" that sends errorMsg down its fatal path: "Error" becomes "Error!", and "Error!"
// stays as it is.
void App::fatal(const QString& text) { errorMsg(text.endsWith(QLatin1Char('!')) ? text : text + QLatin1Char('!')); }

// Unlike errorMsg, this never ends the program, even for a text that ends in "!".
void App::notify(const QString& text) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, text] { notify(text); }, Qt::BlockingQueuedConnection);
        return;
    }
    seams().message(convertEncodeUTF8(text));
}

// The built text goes to errorMsg unchanged, so it ends the program only if databaseErrorText
// returns a text that ends in "!".
void App::dbFatal(const QString& what, const QString& joint) { errorMsg(databaseErrorText(what, zorviDB, joint)); }

QString App::busyText() {
    return QString::fromUtf8("Eine andere Kopie von Zorvix ändert gerade dieselben Daten.") + QStringLiteral("\n") +
           QString::fromUtf8("Es wurde nichts verändert: bitte versuche es in einem Moment noch einmal...");
}

QString App::disconnectedText() {
    return QString::fromUtf8("Die Verbindung zur Zorvix Datenbank ist unterbrochen.") + QStringLiteral("\n") +
           QString::fromUtf8("Es wurde nichts gespeichert: bitte versuche es später noch einmal...");
}

QString App::mayBeStoredText() {
    return QString::fromUtf8("Die Verbindung zur Zorvix Datenbank ist unterbrochen.") + QStringLiteral("\n") +
           QString::fromUtf8("Die Änderung wurde vielleicht schon gespeichert: bitte prüfe es, sobald die Datenbank "
                             "wieder erreichbar ist...");
}

QString App::busyMayBeStoredText() {
    return QString::fromUtf8("Eine andere Kopie von Zorvix ändert gerade dieselben Daten.") + QStringLiteral("\n") +
           QString::fromUtf8("Die Änderung wurde vielleicht schon gespeichert: bitte prüfe es in einem Moment...");
}

QString App::mayBeStoredBeforeText() {
    return QString::fromUtf8(
               "Die Verbindung zur Zorvix Datenbank war beim Speichern kurz unterbrochen, und "
               "inzwischen hat eine andere Kopie von Zorvix dieselben Daten geändert.") +
           QStringLiteral("\n") +
           QString::fromUtf8("Die Änderung wurde vielleicht schon gespeichert: bitte prüfe es...");
}

QString App::mayBeReplacedText() {
    return QString::fromUtf8("Die Verbindung zur Zorvix Datenbank ist unterbrochen.") + QStringLiteral("\n") +
           QString::fromUtf8(
               "Die importierten Daten haben die bisherigen vielleicht schon ersetzt: bitte prüfe es, "
               "sobald die Datenbank wieder erreichbar ist...");
}

QString App::unreadableText() {
    return QString::fromUtf8("Die Verbindung zur Zorvix Datenbank ist unterbrochen.") + QStringLiteral("\n") +
           QString::fromUtf8("Die Daten konnten nicht gelesen werden: bitte versuche es später noch einmal...");
}

QString App::noMonthText() {
    return QString::fromUtf8("Es ist kein Monat gewählt: bitte wähle zuerst einen Monat aus...");
}

// A read that lost its connection wrote nothing, so it gets unreadableText whatever commitUnknown
// says. Every other end is handled as reportTx handles it.
bool App::reportRead(const TxResult& result) {
    if (result.end == TxEnd::Disconnected) {
        notify(unreadableText());
        return true;
    }
    return reportTx(result);
}

// Returns true when a message was shown and the caller must stop; false when the transaction
// committed or rolled back. For Busy and Disconnected, commitUnknown chooses between "may already
// be stored" and "nothing was changed".
bool App::reportTx(const TxResult& result) {
    switch (result.end) {
        case TxEnd::Committed:
        case TxEnd::RolledBack:
            return false;
        case TxEnd::Busy:
            notify(result.commitUnknown ? busyMayBeStoredText() : busyText());
            return true;
        case TxEnd::Disconnected:
            notify(result.commitUnknown ? mayBeStoredText() : disconnectedText());
            return true;
        case TxEnd::Failed:
            fatal(result.failureText);
            return true;
    }
    // Reached only for a value outside the enumerators listed above.
    return false;
}

void App::unhandledException(std::exception_ptr error) {
    // The recorded frames are read before classify() rethrows the exception.
    const QStringList frames = lastThrowFrames();
    const Classified c = classify(error);
    const crashreport::Report report = crashreport::build(frames, c.number, c.message, c.kind);
    // Only an admin session gets the stack on the clipboard, and only when a clipboard exists.
    if (fAdmin && QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(report.stack);
    errorMsg(report.fatalText);
    seams().exitProcess(1);  // errorMsg does not return for a fatal text; this keeps the promise if a seam does
    // Guarantees that the process ends even if exitProcess returned.
    std::abort();
}

bool App::notify(QObject* receiver, QEvent* event) {
    try {
        // Every exception thrown while an event is dispatched ends up here. FatalExit is passed on
        // so that an intended exit is not turned into a crash report; any other exception becomes
        // one, and unhandledException does not return.
        return QApplication::notify(receiver, event);
    } catch (const FatalExit&) {
        throw;
    } catch (...) {
        unhandledException(std::current_exception());
    }
}
