#pragma once
// The month planner's engine: from the grid's operator rows, the day tags and the operators' standing
// wishes it computes the day jobs and the evening or special shows of a month, the trace of every step,
// the summary, the plan marks and the special days left short of staff. No Qt Widgets: the planner
// glue copies the grid in and writes the result back.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace planner {

// At most this many grid operators are planned (the run's working data hold 10).
inline constexpr int maxOperators = 10;
// A month has at most this many days.
inline constexpr int maxDays = 31;
// A draw gives up after this many rejected picks.
inline constexpr int maxPicks = 99;

using DayTexts = std::array<QString, maxDays + 1>;  // slot d for day d; slot 0 unused

// The four standing wishes the planner reads, as stored in the per-operator arrays.
struct Wishes {
    int amount = 0;    // 1 "1-2x", 2 "3-4x", 3 "5-6x", 4 ">6x", 5 "egal"
    int weekend = 0;   // 1 "gerne", 2 "nein", 5 "egal"
    int interval = 0;  // 1 "nur einzelne", 2 "max. 2 Tage nacheinander", 5 "egal"
    int evening = 0;   // 1 "ist gewünscht", 2 "lieber nicht", 5 "egal"
};

// One operator row of the grid, in grid order (grid number = position + 1).
struct GridOperator {
    QString tag;     // the cell tag of his name cell: his two-letter ID
    DayTexts cells;  // his cell of day d, as the grid shows it after the earlier marks were cleared
    Wishes wishes;   // read at his operator number
};

struct Input {
    int daynbrs = 0;
    DayTexts dayTags;  // "s", "w", "!", "?" or empty
    std::vector<GridOperator> operators;
};

// Gives a whole number from lo to hi, both included.
using RandomSource = std::function<int(int lo, int hi)>;

struct Mark {
    int k = 0;     // grid number: row 2k - 1 of the grid
    int day = 0;   // column
    QString mark;  // "A", "1" or "G"
};

enum class Outcome {
    Planned,           // a complete plan
    NoOperators,       // the grid shows no operator: stopped before the adjustment
    TooManyOperators,  // more than maxOperators: nothing was done
};

struct Result {
    Outcome outcome = Outcome::Planned;
    int extra = 0;                                // days with an evening or special show besides the day job
    int bids = 0;                                 // jobs of the month
    double desired = 0;                           // the wanted total before the adjustment
    double adjustment = 0;                        // added to every operator's wanted days
    std::array<double, maxOperators + 1> want{};  // remaining wanted days, slot k for grid operator k
    DayTexts dayJob;                // grid number as decimal text of the day operator of day d; empty for none
    DayTexts eveJob;                // grid number of the operator with the evening or special show of day d
    QStringList trace;              // every line of the run, the summary included, in order
    QStringList summary;            // the summary's lines (the last lines of trace)
    std::vector<Mark> marks;        // in the order they are written: all "A", then all "1", then all "G"
    std::vector<int> questionDays;  // special days without both jobs: their day tag becomes "?"
};

// Runs the planner. The random source is asked only where a step draws.
Result plan(const Input& input, const RandomSource& random);

// ---- The rules the run is made of, open for tests ----

// Wanted days of an amount wish: 1.5, 3.5, 5.5, 7, 4; 0 for any other value.
double wantedDays(int amountWish);
// The summary's text of an amount wish: "1-2", "3-4", "5-6", "> 6", "ca. 4"; empty for any other value.
QString amountText(int amountWish);
// The common adjustment of the wanted days (a multiple of 0.5); operators must be at least 1.
double adjustmentFor(double desired, int bids, int operators);
// A real number in its shortest form that reads back to the same value: "3.5", "7", "-4".
QString realText(double value);
// The initial-day step's sort key: the share of blank days, cut to five characters, "*", grid number.
QString sortKey(int blankDays, int daynbrs, int k);
// Whether a cell holds a mark that an earlier run wrote (any number, "A" or "G"): the run clears it.
bool isPlanMark(const QString& cell);
// A day of the wishes a run starts from, as one character: a blank for an empty cell, a blank cell and a plan
// mark; otherwise the cell's first character.
QChar wishDay(const QString& cell);
// The wishes of a bidding string for the month's days, one wishDay each (days past its end are blank).
QString wishDays(const QString& bidding, int days);
// Whether a cell counts as blank for the distribution of the remaining days (" " or nothing).
bool isBlank(const QString& cell);
// Whether the spacing wish rejects day d for grid operator k, given the day jobs so far.
bool spacingRejects(int intervalWish, int d, int k, const DayTexts& dayJob);

// The operator number of each grid operator 1..count: the grid lists the operators in operator-number
// order and leaves out those with status 3. Slot k of the result; 0 where none is left.
std::vector<int> operatorNumbers(const std::array<qint64, 21>& status, int count);

// A seeded source of whole numbers in a range (splitmix64 and our own reduction to the range), so that a
// seed gives the same plan with every standard library.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    int operator()(int lo, int hi);

private:
    std::uint64_t next();
    std::uint64_t state_;
};

}  // namespace planner
