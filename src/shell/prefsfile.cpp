// The preferences file "Zorvix Prefs" in the user's configuration folder.

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/app.h"
#include "core/seams.h"
#include "platform/platform.h"
#include "shell/prefsformat.h"

namespace {

using prefsformat::Values;

// The window places in the order of the file's window codes.
std::array<std::array<qint64*, 4>, 6> windowPlaces(App& a) {
    return {{{&a.wmt, &a.wml, &a.wmh, &a.wmw},
             {&a.wpt, &a.wpl, &a.wph, &a.wpw},
             {&a.wht, &a.whl, &a.whh, &a.whw},
             {&a.wat, &a.wal, &a.wah, &a.waw},
             {&a.wot, &a.wol, &a.woh, &a.wow},
             {&a.wst, &a.wsl, &a.wsh, &a.wsw}}};
}

Values fromApp(App& a) {
    Values v;
    v.version = a.pVersion;
    v.visits = a.pVisits;
    v.last = a.pLast;
    v.panel = a.pPanel;
    v.yearMonth = a.pYearMt;
    v.sliderA = a.pSliderA;
    v.sliderE = a.pSliderE;
    v.sliderL = a.pSliderL;
    v.sliderN = a.pSliderN;
    v.sliderW = a.pSliderW;
    v.upgrade = a.pUpgrade;
    v.debug = a.pDebug;
    const auto places = windowPlaces(a);
    for (size_t k = 0; k < places.size(); ++k)
        v.windows[k] = {*places[k][0], *places[k][1], *places[k][2], *places[k][3]};
    return v;
}

// Only what the file can set: the version read, the counter, the time, the page, the month, the weights,
// the two switches and the top and left edge of each window.
void toApp(const Values& v, App& a) {
    a.pVersion = v.version;
    a.pVisits = v.visits;
    a.pLast = v.last;
    a.pPanel = v.panel;
    a.pYearMt = v.yearMonth;
    a.pSliderA = v.sliderA;
    a.pSliderE = v.sliderE;
    a.pSliderL = v.sliderL;
    a.pSliderN = v.sliderN;
    a.pSliderW = v.sliderW;
    a.pUpgrade = v.upgrade;
    a.pDebug = v.debug;
    const auto places = windowPlaces(a);
    for (size_t k = 0; k < places.size(); ++k) {
        *places[k][0] = v.windows[k].top;
        *places[k][1] = v.windows[k].left;
    }
}

}  // namespace

void App::PrefsRead() {
    prefsReadDone = true;
    PrefsDefaults();
    const QString path = prefsfile.filePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        pVisits = 0;
        PrefsWrite();
        return;
    }
    Values v = fromApp(*this);
    prefsformat::ReadResult result = prefsformat::ReadResult::Incomplete;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) result = prefsformat::read(file, v, fAdmin);
    }
    // What the lines before a break set stays; the defaults below take back the rest.
    toApp(v, *this);
    if (result == prefsformat::ReadResult::Complete) return;
    QFile::remove(path);
    errorMsg(QString::fromUtf8("Die Präferenzen Datei ist unvollständig oder kaputt!") + lf +
             QStringLiteral("Die Standardwerte werden wieder verwendet..."));
    PrefsDefaults();
}

void App::PrefsDefaults() {
    pVersion = versionText();
    pDebug = false;
    pUpgrade = true;
    pSliderA = pSliderE = pSliderL = pSliderN = pSliderW = 55;
    wmt = wpt = wht = wot = 0;
    // The about box and the swap window forget their places with the others.
    wat = wst = 0;
    pPanel = 0;
    const QDate today = seams().now().date();
    pYearMt = QString::number(today.year()) + QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
}

// Replaces the file as a whole: the new text goes to a temporary file that is renamed over the old one,
// so a failed write leaves the old file in place.
void App::PrefsWrite() {
    const QDateTime now = seams().now();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    bool ok = !folder.isEmpty() && QDir().mkpath(folder);
    if (ok) {
        prefsfile = QFileInfo(QDir(folder).filePath(prefsname));
        std::array<QString, 6> items;
        const Values v = fromApp(*this);
        for (size_t k = 0; k < items.size(); ++k)
            items[k] = getWindowCorners(QLatin1String(prefsformat::windowCodes[k]), v.windows[k].top, v.windows[k].left,
                                        v.windows[k].height, v.windows[k].width);
        const QByteArray text = prefsformat::write(v, prefsname, versionText(), now, items);
        QSaveFile file(prefsfile.filePath());
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
        prefsfile.refresh();
    }
    if (!ok) errorMsg(QString::fromUtf8("Die Einstellungen können leider nicht abgespeichert werden..."));
}

QString App::getWindowCorners(const QString& name, qint64 top, qint64 left, qint64 height, qint64 width) {
    const QRect screen = platform::mainScreenGeometry();
    return prefsformat::windowItem(name, {top, left, height, width}, screen.height(), screen.width());
}
