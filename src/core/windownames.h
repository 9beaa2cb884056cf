#pragma once
// Window titles and object names that code in other folders looks windows and controls up by.

#include <QString>

namespace windownames {

inline QString mainTitle() { return QStringLiteral("Zorvix"); }
inline QString prefsTitle() { return QString::fromUtf8("Präferenzen"); }
inline QString optimizerTitle() { return QStringLiteral("Optimierung"); }
inline QString switchingTitle() { return QStringLiteral("Einsatz-Abtausch"); }

// The operator list of the preferences window (a QAbstractItemView).
inline QString opsList() { return QStringLiteral("ListOps"); }
// The main window's month pop-up and bidding grid.
inline QString monthPopup() { return QStringLiteral("PopupMtYear"); }
inline QString biddingGrid() { return QStringLiteral("ListBidding"); }

}  // namespace windownames
