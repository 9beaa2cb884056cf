/*
 * Builds the crash report text from frames, and turns demangled C++ names into the
 * Class.method%signature form those frames use. build copies every frame into the stack text,
 * takes the first own frame, cut at its "%", as the method, and phrases the error by its number or
 * else by its kind.
 */
#include "core/crashreport.h"

namespace crashreport {

bool isOwnFrame(const QString& frame) {
    return frame.startsWith(QLatin1String("Zorvix")) || frame.startsWith(QLatin1String("App.")) ||
           frame.startsWith(QLatin1String("Window"));
}

Report build(const QStringList& frames, qint64 errorNumber, const QString& message, const QString& kind) {
    Report r;
    r.stack = QStringLiteral("Zorvix methods stack:\n\n");
    for (const QString& frame : frames) {
        if (isOwnFrame(frame) && r.method.isEmpty()) {
            const qsizetype cut = frame.indexOf(QLatin1Char('%'));
            r.method = cut < 0 ? frame : frame.left(cut);
        }
        r.stack += frame + QLatin1Char('\n');
    }
    QString k;
    if (errorNumber != 0) {
        k = QString::number(errorNumber) + QStringLiteral(" / '") + message + QLatin1Char('\'');
    } else {
        // With neither a number nor a kind the text reads "Unhandled exception".
        k = kind.isEmpty() ? QStringLiteral("Unhandled") : kind;
        k += QStringLiteral(" exception");
    }
    r.fatalText = QStringLiteral("Zorvix bug in the subroutine '") + r.method + QStringLiteral("':\r") + k + QLatin1Char('!');
    return r;
}

QString frameName(const QString& demangled) {
    // Split off the argument list at the first "(" that follows the name, then turn the last "::" of the
    // qualified name into ".".
    QString name = demangled;
    QString signature;
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren > 0) {
        signature = name.mid(paren);
        name = name.left(paren);
    }
    const qsizetype sep = name.lastIndexOf(QLatin1String("::"));
    if (sep >= 0) {
        QString cls = name.left(sep);
        const qsizetype outer = cls.lastIndexOf(QLatin1String("::"));
        // Example: "ns::App::run(int)" keeps only "App", giving "App.run%(int)"; a class with
        // template arguments keeps its whole qualified name, since its "::" may sit inside the
        // angle brackets.
        if (outer >= 0 && !cls.contains(QLatin1Char('<'))) cls = cls.mid(outer + 2);
        name = cls + QLatin1Char('.') + name.mid(sep + 2);
    }
    return signature.isEmpty() ? name : name + QLatin1Char('%') + signature;
}

}  // namespace crashreport
