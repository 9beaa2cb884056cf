/*
 * Names the running system as the usage record writes it. On macOS the name is built from the
 * first two numbers of the version; on other systems Qt's own name for the system is used.
 */
#include "core/osname.h"

#include <QSysInfo>

namespace osname {

QString macName(int major, int minor) {
    static const char* const tenNames[] = {
        "Mac OSX Chetaah", "Mac OSX Puma",          "Mac OSX Jaguar",    "Mac OSX Panther",
        "Mac OSX Tiger",   "Mac OSX Leopard",       "Mac OSX Snow Leopard", "Mac OSX Lion",
        "Mac OSX Mountain Lion", "Mac OSX Mavericks", "Mac OSX Yosemite", "macOS El Capitan",
        "macOS Sierra",    "macOS High Sierra",     "macOS Mojave",      "macOS Catalina",
    };
    QString name;
    // Version 10 takes its name from the table by minor, so 10.14 gives "macOS Mojave 10.14". A
    // minor outside 0..15 gives an empty name.
    if (major == 10)
        name = (minor >= 0 && minor <= 15) ? QString::fromLatin1(tenNames[minor]) : QString();
    else if (major == 11)
        name = QStringLiteral("macOS Big Sur");
    else if (major == 12)
        name = QStringLiteral("macOS Monterey");
    else if (major == 13)
        name = QStringLiteral("macOS Ventura");
    else
        name = QStringLiteral("macOS ?");
    return name + QLatin1Char(' ') + QString::number(major) + QLatin1Char('.') + QString::number(minor);
}

QString current() {
#if defined(Q_OS_MACOS)
    // A missing part reads as 0, so "13" gives "macOS Ventura 13.0".
    const QStringList parts = QSysInfo::productVersion().split('.');
    return macName(parts.value(0).toInt(), parts.value(1).toInt());
#else
    return QSysInfo::prettyProductName();
#endif
}

}  // namespace osname
