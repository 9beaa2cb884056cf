#pragma once
// The twelve-character operator settings string "S2A1W5I1E1L1": status, amount, weekend, interval,
// evening and languages, one digit each.

#include <QString>
#include <optional>

struct OperatorSettings {
    int status = 0;     // S: 0..5
    int amount = 0;     // A: 1..5
    int weekend = 0;    // W: 1, 2, 5
    int interval = 0;   // I: 1, 2, 5
    int evening = 0;    // E: 1, 2, 5
    int languages = 0;  // L: bit set 0..7
};

namespace settingsstring {

inline constexpr const char* kDefault = "S2A1W5I1E1L1";

QString encode(const OperatorSettings& s);

// Decodes text into target. Fields whose letter is wrong keep their value in target. Returns the fatal
// message (ending in "!") for the first refused value or a wrong length, or nothing when all is well.
// operatorId names the operator in the length message.
std::optional<QString> decode(const QString& text, const QString& operatorId, OperatorSettings& target);

// The fields of a settings string that can be read each on its own: a field counts when its letter stands at
// its place and its digit is one the field accepts, also when the string is too short or too long or another
// field is faulty. A field that cannot be read is empty.
struct ReadableFields {
    std::optional<int> status;
    std::optional<int> amount;
    std::optional<int> weekend;
    std::optional<int> interval;
    std::optional<int> evening;
    std::optional<int> languages;
};
ReadableFields readableFields(const QString& text);

// Whether the grid lists an operator with this settings string (decoded): every status but 3, the planner's. An
// operator with status 3 has no row in the grid, so no save, publish or swap may write one for him.
bool isListed(const QString& text);

}  // namespace settingsstring
