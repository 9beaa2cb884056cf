// zorvix-load: stores an exchange file in the database of a configuration, the way the import command does,
// without a window and without asking. scripts/run fills a new local database with the demo data set by it.
//
//   zorvix-load --config FILE [--template] [--write OUT] [--replace] EXCHANGEFILE
//
// --template  the file is the demo template: its months are filled in relative to today's month
// --write     also writes the (filled) exchange file to OUT, for a later import from the program
// --replace   replaces operator rows that are already stored (refused otherwise)

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "core/config.h"
#include "core/database.h"
#include "core/exchange.h"
#include "core/exchangedb.h"

namespace {

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

int usage() {
    say(QStringLiteral("usage: zorvix-load --config FILE [--template] [--write OUT] [--replace] EXCHANGEFILE"));
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString configPath, writePath, input;
    bool isTemplate = false, replace = false;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--config") && i + 1 < args.size())
            configPath = args[++i];
        else if (a == QLatin1String("--write") && i + 1 < args.size())
            writePath = args[++i];
        else if (a == QLatin1String("--template"))
            isTemplate = true;
        else if (a == QLatin1String("--replace"))
            replace = true;
        else if (!a.startsWith(QLatin1String("--")) && input.isEmpty())
            input = a;
        else
            return usage();
    }
    if (configPath.isEmpty() || input.isEmpty()) return usage();

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("Cannot read ") + input + QStringLiteral(": ") + in.errorString());
        return 1;
    }
    QByteArray bytes = in.readAll();
    if (isTemplate) bytes = exchange::fillTemplate(QString::fromUtf8(bytes), QDate::currentDate()).toUtf8();
    if (!writePath.isEmpty()) {
        QFile out(writePath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            say(QStringLiteral("Cannot write ") + writePath + QStringLiteral(": ") + out.errorString());
            return 1;
        }
    }

    const exchange::Text text = exchange::decode(bytes);
    if (text.mixedLine > 0) {
        say(exchange::mixedEncodingMessage(text.mixedLine));
        return 2;
    }
    switch (exchange::check(text.lines)) {
        case exchange::FileCheck::WrongFormat:
            say(exchange::wrongFormatMessage());
            return 2;
        case exchange::FileCheck::Corrupted:
            say(exchange::corruptedMessage());
            return 2;
        case exchange::FileCheck::Ok:
            break;
    }

    std::vector<exchange::LineOutcome> records = exchange::readRecords(text.lines);
    const Config config = Config::load(configPath);
    const bool admin = !config.adminUser.isEmpty();
    if (const QString refusal = config.refusal(admin); !refusal.isEmpty()) {
        say(refusal);
        return 1;
    }
    Database db;
    if (!db.connect(config.connection(admin))) {
        say(QStringLiteral("Cannot connect: %1 / %2").arg(db.errorCode()).arg(db.errorMessage()));
        return 1;
    }
    if (!replace) {
        RecordSet rs = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM ZorviOperatorTable"));
        if (db.errorCode() == 0 && rs.fieldInt(QStringLiteral("n")) > 0) {
            say(QStringLiteral("The database holds operators already; nothing was loaded (--replace replaces them)."));
            return 3;
        }
    }

    if (const std::optional<QStringList> missing = exchange::missingImportRights(db); !missing || !missing->isEmpty()) {
        if (!missing)
            say(QStringLiteral("Cannot read the login's rights: %1 / %2").arg(db.errorCode()).arg(db.errorMessage()));
        else
            say(QStringLiteral("The login lacks rights the import needs on the database: %1; nothing was loaded.")
                    .arg(missing->join(QStringLiteral(", "))));
        return 1;
    }

    // Records the database cannot hold or takes for an earlier one, and operators past those the start-up load
    // reads, are refused as the import command refuses them.
    if (const auto failure = exchange::refuseRecords(db, records)) {
        say(exchange::failureText(*failure));
        return failure->tooLarge ? 2 : 1;  // a file too large to check is refused as a file
    }
    std::vector<exchange::Insert> rows;
    qint64 refused = 0;
    for (const exchange::LineOutcome& record : records) {
        if (record.insert) {
            rows.push_back(*record.insert);
        } else {
            ++refused;
            say(record.rejection);
        }
    }
    if (rows.empty()) {
        say(exchange::nothingToImportMessage());
        return 2;
    }

    qint64 imported = 0;
    if (const auto failure = exchange::replaceTables(db, rows, imported)) {
        say(exchange::failureText(*failure));
        return 1;
    }
    say(exchange::importedMessage(imported));
    return refused > 0 ? 4 : 0;
}
