#pragma once
// The text of the crash report: which of the program's own methods the error arose in, and what kind.

#include <QString>
#include <QStringList>

namespace crashreport {

struct Report {
    QString stack;      // "Zorvix methods stack:" and every frame, one a line
    QString method;     // the first own frame, without its signature
    QString fatalText;  // the fatal message handed to errorMsg
};

// A frame is the program's own when its name begins with "Zorvix", "App." or "Window".
bool isOwnFrame(const QString& frame);

// frames innermost first, spelled "Class.method%signature". errorNumber 0 means the error has none;
// kind is the kind table's text for the error ("Out of bounds"), empty when no row matches.
Report build(const QStringList& frames, qint64 errorNumber, const QString& message, const QString& kind);

// "App::App22Listbox()" -> "App.App22Listbox%()"; other demangled names the same way.
QString frameName(const QString& demangled);

}  // namespace crashreport
