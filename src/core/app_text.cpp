// The text routines of the application object: SQL text encoding and the operator settings string.

#include "core/app.h"
#include "core/settingsstring.h"
#include "core/sqltext.h"

QString App::setSQLout(const QString& text) const { return sqltext::encode(text); }

QString App::setSQLin(const QString& text) const { return sqltext::decode(text); }

// Every text of this program is UTF-8 already.
QString App::convertEncodeUTF8(const QString& text) const { return text; }

qint64 App::count(const QString& text, const QString& pattern) const { return sqltext::count(text, pattern); }

namespace {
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
