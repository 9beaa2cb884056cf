// The text routines of the application object: SQL text encoding and the operator settings string.

#include "core/app.h"
#include "core/operatorids.h"
#include "core/operatorrecords.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"

// The SQL text goes through sqltext::encode on its way out; setSQLin below is its counterpart
// through sqltext::decode.
QString App::setSQLout(const QString& text) const { return sqltext::encode(text); }

QString App::setSQLin(const QString& text) const { return sqltext::decode(text); }

// Every text of this program is UTF-8 already.
QString App::convertEncodeUTF8(const QString& text) const { return text; }

QString App::monthName(const QString& yearMonth) const {
    // Characters 4 and 5 give the month number; non-digits make toInt return 0, which falls
    // outside 1..12, so those two characters are shown as they are. For example, "13" is not in
    // range and stays "13", followed by a space and the first four characters.
    const int m = yearMonth.mid(4, 2).toInt();
    return (m >= 1 && m <= 12 ? mttab[m] : yearMonth.mid(4, 2)) + QStringLiteral(" ") + yearMonth.left(4);
}

qint64 App::count(const QString& text, const QString& pattern) const { return sqltext::count(text, pattern); }

namespace {
// Copies slot n of the six per-operator arrays into one OperatorSettings; at() throws
// std::out_of_range for n outside 0..20.
OperatorSettings settingsOf(const App& a, qint64 n) {
    OperatorSettings s;
    s.status = static_cast<int>(a.pops.at(n));
    s.amount = static_cast<int>(a.radioAmt.at(n));
    s.weekend = static_cast<int>(a.radioWkd.at(n));
    s.interval = static_cast<int>(a.radioInt.at(n));
    s.evening = static_cast<int>(a.radioEve.at(n));
    s.languages = static_cast<int>(a.checkLang.at(n));
    return s;
}
}  // namespace

QString App::convertTabData(qint64 n) const { return settingsstring::encode(settingsOf(*this, n)); }

void App::convertDataTab(qint64 n) {
    // Starts from the slot's present values; the arrays are written only after decoding succeeds,
    // so a failure shows errorMsg and leaves the slot as it was.
    OperatorSettings s = settingsOf(*this, n);
    if (const auto failure = settingsstring::decode(data, userid, s)) {
        errorMsg(*failure);
        return;
    }
    pops.at(n) = s.status;
    radioAmt.at(n) = s.amount;
    radioWkd.at(n) = s.weekend;
    radioInt.at(n) = s.interval;
    radioEve.at(n) = s.evening;
    checkLang.at(n) = s.languages;
}

void App::storeOperatorSettings(qint64 n, const QString& id, const QString& settings) {
    // Slot 0 and numbers past the arrays are skipped silently.
    if (n < 1 || n >= static_cast<qint64>(opids.size())) return;
    // The decoder names the operator through userid in its messages.
    const QString current = userid;
    const QString scratch = data;
    userid = id;
    data = settings;
    // convertDataTab returns normally even on failure, so userid and data are always restored and
    // the ID is recorded in either case.
    convertDataTab(n);
    userid = current;
    data = scratch;
    opids.at(n) = id;
}

void App::clearOperatorSettings(qint64 from) {
    // Clamped to 1 so slot 0 is never touched; a from at or past the end clears nothing.
    for (qint64 n = std::max<qint64>(from, 1); n < static_cast<qint64>(opids.size()); ++n) {
        pops.at(n) = radioAmt.at(n) = radioWkd.at(n) = radioInt.at(n) = radioEve.at(n) = checkLang.at(n) = 0;
        opids.at(n).clear();
    }
}

qint64 App::operatorSlot(const QString& id) const {
    // 0 doubles as "not found" because slot 0 never holds an operator; with duplicate IDs the
    // lowest slot wins.
    if (id.isEmpty()) return 0;
    for (qint64 n = 1; n < static_cast<qint64>(opids.size()); ++n)
        if (sameOperatorId(opids.at(n), id)) return n;
    return 0;
}

bool App::sameOperatorId(const QString& a, const QString& b) const { return operatorids::same(a, b, idsTellCase); }

bool App::readIdComparison() {
    const std::optional<bool> told = operatorrecords::idsTellCase(zorviDB);
    // When the collation cannot be read, the previous idsTellCase stays; the result tells whether
    // it was read.
    if (told) idsTellCase = *told;
    return told.has_value();
}
