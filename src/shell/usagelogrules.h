#pragma once
// Rules of the usage log, the version check and the about box that need no window and no database.

#include <QString>

namespace usagelog {

// The leading whole number of a text (blanks and a sign allowed before it); 0 when it begins with none.
qint64 leadingNumber(const QString& text);

// The number of a version text: the number of characters 1 to 4 times 100 plus the number of characters
// 6 and 7. "2023.1.0" and "2023.01" give 202301, "2023.12" gives 202312.
qint64 versionNumber(const QString& version);

// The data text of a usage record, without its closing full stop: "AB 202305", or "AB 202305 P" when a
// plan was computed during the run.
QString usageData(const QString& userid, const QString& ymt, bool planned);

// The year of the last save of the preferences file: the four characters before the first "," of pLast
// (D.M.YYYY,HH:MM). Empty when pLast holds no comma (no save recorded yet).
QString yearOfLastSave(const QString& pLast);

// Whether the yearly question is due: the year of the last save is smaller, as text, than the current year
// written in four digits. Never due when no save is recorded.
bool yearlyQuestionDue(const QString& pLast, int currentYear);

// The version line of the about box: longvers, " (Beta)" at stage code 2 or when longvers does not end in
// a digit, then " DEBUG" in debug mode.
QString aboutVersion(const QString& longvers, int stageCode, bool debug);

// The design text of the about box's version label with its placeholders filled in: the first "£" becomes
// the version text, then the first "%" of the result becomes the notice text.
QString fillVersionNotice(const QString& design, const QString& version, const QString& notice);

}  // namespace usagelog
