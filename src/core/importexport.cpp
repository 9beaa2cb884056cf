// Exporting the four planning tables to the data exchange file and importing such a file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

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

// The import of a login that lacks a right it needs (CREATE, DROP, ALTER): the regular login has none of them.
QString rightRefusedText(const exchange::StoreFailure& failure) {
    return QStringLiteral(
               "Der Import braucht das Login des Administrators: dem Login dieser Kopie fehlt ein Recht "
               "dafür.\n%1: %2\nEs wurde nichts verändert.")
        .arg(failure.code)
        .arg(failure.message);
}

// A login that lacks rights the import needs, told before the file dialog.
QString rightsMissingText(const QStringList& rights) {
    return QStringLiteral(
               "Der Import braucht das Login des Administrators: dem Login dieser Kopie fehlen dafür die Rechte %1 "
               "auf der Datenbank.\nEs wurde nichts verändert.")
        .arg(rights.join(QStringLiteral(", ")));
}

}  // namespace

bool App::importRightsHeld() {
    const std::optional<QStringList> missing = exchange::missingImportRights(zorviDB);
    if (!missing) {
        const unsigned code = zorviDB.errorCode();
        if (isConnectionLost(code) || isServerUnreachable(code))
            notify(unreadableText());
        else
            dbFatal(QStringLiteral("Error getting the rights of the Zorvix login."));
        return false;
    }
    if (!missing->isEmpty()) {
        notify(rightsMissingText(*missing));
        return false;
    }
    return true;
}

void App::App31Import() {
    importMayBeReplaced = false;
    // A login without the rights to create and replace the tables hears so before it chooses a file.
    if (!importRightsHeld()) return;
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
    std::vector<exchange::LineOutcome> records = exchange::readRecords(text.lines);
    // Records with a character the database cannot hold, records that every copy would take for one (the same
    // operator ID as the server compares it, a month or a month's operator read twice) and operators past those the
    // start-up load reads are refused, so that what is stored can be stored and names each thing once.
    if (const auto failure = exchange::refuseRecords(zorviDB, records)) {
        switch (exchange::storeEnd(*failure)) {
            case exchange::StoreEnd::Disconnected:
                notify(disconnectedText());
                return;
            case exchange::StoreEnd::TooLarge:
                notify(exchange::failureText(*failure));
                return;
            default:
                fatal(exchange::failureText(*failure));
                return;
        }
    }
    std::vector<exchange::Insert> rows;
    for (const exchange::LineOutcome& record : records) {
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
        // Whatever ended it, the tables hold their previous rows; unless the swap of the tables was not answered
        // and what stands could not be read since.
        switch (exchange::storeEnd(*failure)) {
            case exchange::StoreEnd::MayBeReplaced:
                importMayBeReplaced = true;
                notify(mayBeReplacedText());
                return;
            case exchange::StoreEnd::Busy:
                notify(busyText());
                return;
            case exchange::StoreEnd::Disconnected:
                notify(disconnectedText());
                return;
            case exchange::StoreEnd::RightRefused:
                notify(rightRefusedText(*failure));
                return;
            case exchange::StoreEnd::TooLarge:
                notify(exchange::failureText(*failure));
                return;
            case exchange::StoreEnd::Failed:
                fatal(exchange::failureText(*failure));
                return;
        }
    }
    // The new tables compare IDs as the database's default collation does. Should that read fail, the next start
    // reads it again.
    readIdComparison();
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

    // The four tables are read as one moment of the database: a publish, a swap answer or a new operator
    // that another copy commits meanwhile is in the file whole or not at all. A connection lost on the way is made
    // again and the reads start over.
    exchange::Contents contents;
    const auto watch = [this](exchange::Table table) {
        if (exportWatch) exportWatch(table);
    };
    const TxResult read = runSnapshot(zorviDB, [&](Transaction& tx) {
        contents = {};
        tx.setCommitFailure(QStringLiteral("DB error reading all Zorvix records for export."), QStringLiteral(": "));
        // Reads one table; false when the read failed.
        const auto readAll = [&](RecordSet& rs, const QString& sql) {
            rs = zorviDB.select(sql);
            return zorviDB.errorCode() == 0;
        };
        const auto failed = [&tx](const QString& word) {
            return tx.fail(
                QStringLiteral("DB error reading all Zorvix ") + word + QStringLiteral(" records for export."),
                QStringLiteral(": "));
        };

        if (!readAll(rso, QStringLiteral("SELECT * FROM ZorviOperatorTable ORDER BY ZorviID")))
            return failed(QStringLiteral("Operator"));
        for (; !rso.eof(); rso.next()) {
            // Texts as the file holds them: the import stores them as they are stored here (exchange::fileText).
            contents.operators.push_back({rso.field(QStringLiteral("ZorviID")),
                                          convertEncodeUTF8(exchange::fileText(rso.field(QStringLiteral("ZorviName")))),
                                          exchange::fileText(rso.field(QStringLiteral("ZorviEmail"))),
                                          setSQLin(rso.field(QStringLiteral("ZorviData")))});
            QThread::yieldCurrentThread();
        }
        watch(exchange::Table::Operator);

        if (!readAll(rsp, QStringLiteral("SELECT * FROM ZorviPeriodTable ORDER BY ZorviYearMonth")))
            return failed(QStringLiteral("Period"));
        for (; !rsp.eof(); rsp.next()) {
            contents.periods.push_back({rsp.field(QStringLiteral("ZorviYearMonth")),
                                        rsp.field(QStringLiteral("ZorviPublished")),
                                        exchange::fileText(rsp.field(QStringLiteral("ZorviSpecials")))});
            QThread::yieldCurrentThread();
        }
        watch(exchange::Table::Period);

        if (!readAll(rss, QStringLiteral("SELECT * FROM ZorviScheduleTable ORDER BY ZorviYearMonth, ZorviID")))
            return failed(QStringLiteral("Schedule"));
        for (; !rss.eof(); rss.next()) {
            contents.schedules.push_back({rss.field(QStringLiteral("ZorviYearMonth")),
                                          rss.field(QStringLiteral("ZorviID")),
                                          exchange::fileText(rss.field(QStringLiteral("ZorviBidding")))});
            QThread::yieldCurrentThread();
        }
        watch(exchange::Table::Schedule);

        // Requests of one month and requester keep a fixed order, so that an export of an import is the same file.
        if (!readAll(rsw, QStringLiteral("SELECT * FROM ZorviSwitchingTable ORDER BY ZorviYearMonth, ZorviID1, "
                                         "ZorviID2, ZorviDay1, ZorviDay2")))
            return failed(QStringLiteral("Switching"));
        for (; !rsw.eof(); rsw.next()) {
            contents.switches.push_back({rsw.field(QStringLiteral("ZorviYearMonth")),
                                         rsw.field(QStringLiteral("ZorviID1")), rsw.field(QStringLiteral("ZorviID2")),
                                         rsw.field(QStringLiteral("ZorviDay1")),
                                         rsw.field(QStringLiteral("ZorviDay2"))});
            QThread::yieldCurrentThread();
        }
        watch(exchange::Table::Switching);
        return TxStep::Commit;
    });
    // A failed read is fatal; a server that stays away is a plain message. The file is not touched in either case.
    if (reportRead(read)) return;

    // The file is written beside the chosen one and takes its place only when complete: a failure (a read-only
    // folder, a full disk) leaves a file of that name as it was.
    const QByteArray bytes = exchange::write(exported, QString::fromUtf8(ZORVIX_NOTICE), contents).toUtf8();
    // Unbuffered: a write that fails (a full disk) is seen at once; QSaveFile overlooks a failure of the last
    // flush when it commits, and would put a cut file in the earlier one's place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        // The file written beside it is removed with the object.
        notify(exchange::exportNotWrittenMessage(path, file.errorString()));
        return;
    }
    // Exported files get no custom icon on this platform.
    const auto count = static_cast<qint64>(contents.operators.size() + contents.periods.size() +
                                           contents.schedules.size() + contents.switches.size());
    notify(exchange::exportedMessage(count));
}
