// Exporting the four planning tables to the data exchange file and importing such a file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <ios>

#include "buildinfo.h"
#include "core/app.h"
#include "core/exchange.h"
#include "core/exchangedb.h"
#include "core/seams.h"

namespace {

// The user's Desktop folder; where there is none (many Linux accounts have no Desktop), the home folder, so
// that the file dialogs never open in the program's working folder.
QString desktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

// Writes one line and its line feed, or raises the input/output error that the crash report names.
void writeLine(QFile& file, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size())
        throw std::ios_base::failure("cannot write the export file: " + file.errorString().toStdString());
}

}  // namespace

void App::App31Import() {
    const QString path = seams().fileToOpen(
        {QStringLiteral("Import all operators and schedules"),
         QStringLiteral("Please select an Zorvix text file to import (all current data will be overwritten!)..."),
         QStringLiteral("Import")},
        desktopFolder(), QStringLiteral("All files (*)"));
    if (path.isEmpty()) {
        fCancel = true;
        return;
    }
    fCancel = false;

    // The whole file is read and checked, and every refused record shown, before anything in the database
    // changes and outside any transaction.
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        notify(exchange::unreadableMessage());
        return;
    }
    file.close();
    const exchange::Text text = exchange::decode(bytes);
    if (text.mixedLine > 0) {
        notify(exchange::mixedEncodingMessage(text.mixedLine));
        return;
    }
    switch (exchange::check(text.lines)) {
        case exchange::FileCheck::WrongFormat:
            notify(exchange::wrongFormatMessage());
            return;
        case exchange::FileCheck::Corrupted:
            notify(exchange::corruptedMessage());
            return;
        case exchange::FileCheck::Ok:
            break;
    }
    // A database created with utf8mb3 text cannot store characters beyond U+FFFF (new tables take its default).
    RecordSet charset = zorviDB.select(QStringLiteral("SELECT @@character_set_database AS v"));
    if (zorviDB.errorCode() != 0) {
        dbFatal(QStringLiteral("Error getting Zorvi database data."));
        return;
    }
    const QString set = charset.field(QStringLiteral("v")).toLower();
    const bool wideCharacters = !(set == QLatin1String("utf8") || set == QLatin1String("utf8mb3"));
    std::vector<exchange::Insert> rows;
    for (const exchange::LineOutcome& record : exchange::readRecords(text.lines, wideCharacters)) {
        if (record.insert)
            rows.push_back(*record.insert);
        else
            notify(record.rejection);
        QThread::yieldCurrentThread();
    }
    // Replacing the tables by nothing would only lose the stored data.
    if (rows.empty()) {
        notify(exchange::nothingToImportMessage());
        return;
    }

    if (!askDropTables()) return;
    qint64 imported = 0;
    if (const auto failure = exchange::replaceTables(zorviDB, rows, imported, importWatch)) {
        fatal(exchange::failureText(*failure));
        return;
    }
    notify(exchange::importedMessage(imported));
}

void App::App32Export() {
    // The header names the moment the command was chosen.
    const QDateTime exported = seams().now();
    if (!fConnect) return;

    const QString path =
        seams().fileToSave({QStringLiteral("Zorvix - Export Data"),
                            convertEncodeUTF8(QStringLiteral("Where to do you want to export the Zorvix records?")),
                            QStringLiteral("Export")},
                           desktopFolder(), QStringLiteral("Zorvix Data"));
    if (path.isEmpty()) return;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::ios_base::failure("cannot create the export file: " + file.errorString().toStdString());

    for (const QString& line : exchange::headerLines(exported, QString::fromUtf8(ZORVIX_NOTICE))) writeLine(file, line);

    // The four tables are read as one moment of the database: a publish, a swap answer or a new operator
    // that another copy commits meanwhile is in the file whole or not at all.
    Transaction snapshot(zorviDB);
    // A failure keeps the lines written so far, rolls the snapshot back and ends the program.
    const auto failed = [&](const QString& what) {
        const unsigned code = zorviDB.errorCode();
        const QString message = zorviDB.errorMessage();
        file.flush();
        snapshot.rollback();
        errorMsg(databaseErrorText(what, code, message, QStringLiteral(": ")));
    };
    const QString allRecords = QStringLiteral("DB error reading all Zorvix records for export.");
    if (!snapshot.beginSnapshot()) failed(allRecords);
    // Reads one table.
    const auto readAll = [&](RecordSet& rs, const QString& sql, const QString& word) {
        rs = zorviDB.select(sql);
        if (zorviDB.errorCode() != 0)
            failed(QStringLiteral("DB error reading all Zorvix ") + word + QStringLiteral(" records for export."));
        writeLine(file, QString());
    };
    const auto watch = [this](exchange::Table table) {
        if (exportWatch) exportWatch(table);
    };
    qint64 count = 0;
    const auto written = [&](const QString& line) {
        writeLine(file, line);
        ++count;
        QThread::yieldCurrentThread();
    };

    readAll(rso, QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID"), QStringLiteral("Operator"));
    for (; !rso.eof(); rso.next())
        written(exchange::operatorLine(
            {rso.field(QStringLiteral("ZorviID")), convertEncodeUTF8(setSQLin(rso.field(QStringLiteral("ZorviName")))),
             setSQLin(rso.field(QStringLiteral("ZorviEmail"))), setSQLin(rso.field(QStringLiteral("ZorviData")))}));
    watch(exchange::Table::Operator);

    readAll(rsp, QStringLiteral("SELECT * FROM ZorviPeriodTable ORDER BY ZorviYearMonth"), QStringLiteral("Period"));
    for (; !rsp.eof(); rsp.next())
        written(exchange::periodLine({rsp.field(QStringLiteral("ZorviYearMonth")),
                                      rsp.field(QStringLiteral("ZorviPublished")),
                                      setSQLin(rsp.field(QStringLiteral("ZorviSpecials")))}));
    watch(exchange::Table::Period);

    readAll(rss, QStringLiteral("SELECT * FROM ZorviScheduleTable ORDER BY ZorviYearMonth, ZorviID"),
            QStringLiteral("Schedule"));
    QString previous;
    for (; !rss.eof(); rss.next()) {
        const QString month = rss.field(QStringLiteral("ZorviYearMonth"));
        if (!previous.isEmpty() && previous != month) writeLine(file, QString());
        written(exchange::scheduleLine(
            {month, rss.field(QStringLiteral("ZorviID")), setSQLin(rss.field(QStringLiteral("ZorviBidding")))}));
        previous = month;
    }
    watch(exchange::Table::Schedule);

    // Requests of one month and requester keep a fixed order, so that an export of an import is the same file.
    readAll(rsw,
            QStringLiteral("SELECT * FROM ZorviSwitchingTable ORDER BY ZorviYearMonth, ZorviID1, ZorviID2, ZorviDay1, "
                           "ZorviDay2"),
            QStringLiteral("Switching"));
    for (; !rsw.eof(); rsw.next())
        written(exchange::switchLine({rsw.field(QStringLiteral("ZorviYearMonth")),
                                      rsw.field(QStringLiteral("ZorviID1")), rsw.field(QStringLiteral("ZorviID2")),
                                      rsw.field(QStringLiteral("ZorviDay1")), rsw.field(QStringLiteral("ZorviDay2"))}));
    watch(exchange::Table::Switching);
    if (!snapshot.commit()) failed(allRecords);

    writeLine(file, QStringLiteral("/*"));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw std::ios_base::failure("cannot write the export file: " + file.errorString().toStdString());
    // Exported files get no custom icon on this platform.
    errorMsg(exchange::exportedMessage(count));
}
