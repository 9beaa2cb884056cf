#pragma once

#include <QString>

namespace osname {
// The name of a macOS version as the usage record has always written it ("macOS Mojave 10.14").
QString macName(int major, int minor);
// The operating system of this machine: the distribution's name and version on Linux.
QString current();
}  // namespace osname
