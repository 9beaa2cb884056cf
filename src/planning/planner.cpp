// The month planner's engine.

#include "planning/planner.h"

#include <QLocale>
#include <algorithm>

namespace planner {

namespace {

// Compares the whole text without regard to case, so "w" and "W" both match.
bool is(const QString& text, const char* code) { return text.compare(QLatin1String(code), Qt::CaseInsensitive) == 0; }

bool isAnyOf(const QString& text, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return is(text, c); });
}

// A day tagged "s" or "!" counts as one extra job in countJobs and is offered to evening
// volunteers in eveningStep.
bool isSpecialDay(const QString& tag) { return isAnyOf(tag, {"s", "!"}); }

QString num(int n) { return QString::number(n); }

// One planner run: the working data and its steps in their order.
class Run {
public:
    // Operators are numbered 1 to userct_, with operator k at operators[k-1]. dayJob and eveJob
    // hold an operator's number as text, or stay empty. want[k] is operator k's remaining wish as
    // a real number, and it can fall below zero.
    Run(const Input& in, const RandomSource& random, Result& out)
        : in_(in), random_(random), out_(out), userct_(static_cast<int>(in.operators.size())) {}

    // Each step only fills days that earlier steps left untaken and lowers want, so the order sets
    // priority. desiredDays runs before the zero check, so desired is filled even for NoOperators.
    void go() {
        countJobs();
        desiredDays();
        if (userct_ == 0) {
            out_.outcome = Outcome::NoOperators;
            return;
        }
        adjust();
        eveningStep();
        importantDayStep();
        singleOperatorStep();
        weekendStep();
        initialDayStep();
        openDayStep();
        summary();
        planMarks();
    }

private:
    const Input& in_;
    const RandomSource& random_;
    Result& out_;
    const int userct_;

    void trace(const QString& line) { out_.trace << line; }
    // Days index cells directly (day 1 is cells[1]), while operators are 1-based through k-1.
    const QString& cell(int k, int d) const { return in_.operators[k - 1].cells[d]; }
    const Wishes& wishes(int k) const { return in_.operators[k - 1].wishes; }
    // Only day jobs make a day taken; an evening held in eveJob leaves the day open for a day job.
    bool taken(int d) const { return !out_.dayJob[d].isEmpty(); }
    bool holdsEvening(int k, int d) const { return out_.eveJob[d] == num(k); }
    bool holdsDay(int k, int d) const { return out_.dayJob[d] == num(k); }

    // want is lowered without a floor, so a step that ignores want can push it below zero.
    void giveDay(int d, int k) {
        out_.dayJob[d] = num(k);
        out_.want[k] -= 1;
    }

    // The common draw: picks a uniformly random index of a list of `size` entries until `rejects` lets
    // one pass, at most maxPicks times; -1 when every pick was rejected.
    int draw(int size, const std::function<bool(int)>& rejects) {
        for (int count = 1; count <= maxPicks; ++count) {
            // The same index may be picked again, so a passable entry can be missed when every
            // pick happens to be rejected. A list of size 1 always gives index 0.
            const int i = random_(0, size - 1);
            if (!rejects(i)) return i;
        }
        return -1;
    }

    void countJobs() {
        trace(QStringLiteral("This month has ") + num(in_.daynbrs) + QStringLiteral(" days to show the stars..."));
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (isSpecialDay(in_.dayTags[d])) ++out_.extra;
        trace(QStringLiteral("Addional special / evening shows: ") + num(out_.extra) + QStringLiteral("."));
        // For example, a 30-day month with two days tagged "s" or "!" gives extra 2 and bids 32.
        out_.bids = in_.daynbrs + out_.extra;
        trace(QStringLiteral("Totale jobs to distribute: ") + num(out_.bids) + QStringLiteral("."));
    }

    void desiredDays() {
        double sum = 0;
        for (int k = 1; k <= userct_; ++k) {
            out_.want[k] = wantedDays(wishes(k).amount);
            sum += out_.want[k];
        }
        out_.desired = sum;
        trace(QStringLiteral("Desired amount of days by all users: ") + realText(sum) + QStringLiteral("."));
    }

    void adjust() {
        out_.adjustment = adjustmentFor(out_.desired, out_.bids, userct_);
        // Every operator is shifted by the same amount, so relative wishes stay as they were.
        for (int k = 1; k <= userct_; ++k) out_.want[k] += out_.adjustment;
        trace(QStringLiteral("Adjustment factor changes amount of days for all users by: ") +
              realText(out_.adjustment).left(4) + QStringLiteral("."));
        trace(QString());
    }

    void stepEnd(const char* countText, int count) {
        trace(QLatin1String(countText) + num(count) + QStringLiteral("."));
        trace(QString());
    }

    // Evening or special shows go to the operators who wish evenings ("ist gewünscht").
    void eveningStep() {
        int count = 0;
        for (int d = 1; d <= in_.daynbrs; ++d) {
            if (!isSpecialDay(in_.dayTags[d])) continue;
            std::vector<int> candidates;
            for (int k = 1; k <= userct_; ++k)
                if (wishes(k).evening == 1 && out_.want[k] >= 0.5 && !isAnyOf(cell(k, d), {"X", "/", "F", "T"}))
                    candidates.push_back(k);
            if (candidates.empty()) continue;
            const int size = static_cast<int>(candidates.size());
            // A single candidate is taken without calling random_. Evening jobs never set dayJob.
            const int k = size == 1 ? candidates[0] : candidates[random_(0, size - 1)];
            out_.eveJob[d] = num(k);
            out_.want[k] -= 1;
            trace(QStringLiteral("A evening on ") + num(d) + QStringLiteral(" by user ") + num(k) +
                  QStringLiteral("."));
            ++count;
        }
        stepEnd("Preassigned evening or special shows: ", count);
    }

    void importantDayStep() {
        int count = 0;
        for (int d = 1; d <= in_.daynbrs; ++d) {
            int found = 0, holder = 0;
            for (int k = 1; k <= userct_; ++k)
                if (is(cell(k, d), "W") && !holdsEvening(k, d)) ++found, holder = k;
            if (found != 1) continue;
            giveDay(d, holder);
            trace(QStringLiteral("A very important day ") + num(d) + QStringLiteral(" taken by user ") + num(holder) +
                  QStringLiteral("."));
            ++count;
        }
        stepEnd("Preassigned very important day(s): ", count);
    }

    void singleOperatorStep() {
        int count = 0;
        for (int d = 1; d <= in_.daynbrs; ++d) {
            if (taken(d)) continue;
            int found = 0, holder = 0;
            for (int k = 1; k <= userct_; ++k)
                if (!isAnyOf(cell(k, d), {"X", "/", "F"})) ++found, holder = k;
            if (found != 1) continue;
            giveDay(d, holder);
            trace(QStringLiteral("A single user on day ") + num(d) + QStringLiteral(" by user ") + num(holder) +
                  QStringLiteral("."));
            ++count;
        }
        stepEnd("Preassigned single day(s): ", count);
    }

    void weekendStep() {
        int count = 0;
        for (int d = 1; d <= in_.daynbrs; ++d) {
            if (!is(in_.dayTags[d], "w") || taken(d)) continue;
            std::vector<int> candidates;
            for (int k = 1; k <= userct_; ++k)
                if (wishes(k).weekend == 1 && out_.want[k] >= 1.5 && !isAnyOf(cell(k, d), {"X", "/", "F"}) &&
                    !holdsEvening(k, d))
                    candidates.push_back(k);
            if (candidates.empty()) continue;
            int k = candidates[0];
            if (candidates.size() > 1) {
                const int i = draw(static_cast<int>(candidates.size()), [&](int i) {
                    const int c = candidates[i];
                    return wishes(c).interval == 1 && d > 1 && holdsDay(c, d - 1);
                });
                // If every pick was rejected, the day stays open for initialDayStep and
                // openDayStep.
                if (i < 0) continue;
                k = candidates[i];
            }
            giveDay(d, k);
            trace(QStringLiteral("A weekend day on ") + num(d) + QStringLiteral(" by user ") + num(k) +
                  QStringLiteral("."));
            ++count;
        }
        stepEnd("Preassigned weekend day(s): ", count);
    }

    void initialDayStep() {
        // Index 0 and the entries after userct_ stay empty, and the check on key[5] skips them
        // after sorting.
        std::array<QString, maxOperators + 1> sortKeys;
        for (int k = 1; k <= userct_; ++k) {
            int blanks = 0;
            for (int d = 1; d <= in_.daynbrs; ++d)
                if (isBlank(cell(k, d))) ++blanks;
            sortKeys[k] = sortKey(blanks, in_.daynbrs, k);
        }
        // Sorting the text puts lower shares of blank days first. For example, "0.250*3" comes
        // before "0.500*1", which comes before "10000*2". Ties go by k as text, so k=10 comes
        // before k=2.
        std::sort(sortKeys.begin(), sortKeys.end());
        for (const QString& key : sortKeys) {
            if (key.size() < 6 || key[5] != QLatin1Char('*')) continue;
            const int k = key.mid(6).toInt();
            // The first day is given whatever want is. Further days follow only while want stays
            // at 2 or more after a grant.
            for (;;) {
                std::vector<int> freeDays;
                for (int d = 1; d <= in_.daynbrs; ++d)
                    if (!taken(d) && isBlank(cell(k, d)) && !holdsEvening(k, d)) freeDays.push_back(d);
                if (freeDays.empty()) break;
                const int i = draw(static_cast<int>(freeDays.size()), [&](int i) {
                    return spacingRejects(wishes(k).interval, freeDays[i], k, out_.dayJob);
                });
                if (i < 0) break;
                const int d = freeDays[i];
                giveDay(d, k);
                trace(QStringLiteral("The inital day ") + num(d) + QStringLiteral(" assigned to user ") + num(k) +
                      QStringLiteral("."));
                if (out_.want[k] < 2) break;
            }
        }
    }

    void openDayStep() {
        for (int d = 1; d <= in_.daynbrs; ++d) {
            if (taken(d)) continue;
            std::vector<int> possibles, ifNeeded;
            for (int k = 1; k <= userct_; ++k) {
                // Operators with no want left, or holding the day's evening, are skipped.
                if (out_.want[k] <= 0 || holdsEvening(k, d)) continue;
                if (isBlank(cell(k, d)))
                    possibles.push_back(k);
                else if (is(cell(k, d), "/"))
                    ifNeeded.push_back(k);
            }
            const bool blank = !possibles.empty();
            // A "/" cell ("if needed") is used only when no operator has a blank cell that day.
            const std::vector<int>& chosen = blank ? possibles : ifNeeded;
            if (chosen.empty()) continue;
            int k = chosen[0];
            if (chosen.size() > 1) {
                const int i = draw(static_cast<int>(chosen.size()), [&](int i) {
                    return spacingRejects(wishes(chosen[i]).interval, d, chosen[i], out_.dayJob);
                });
                // If every pick breaks someone's spacing wish, the day stays unassigned.
                if (i < 0) continue;
                k = chosen[i];
            }
            giveDay(d, k);
            trace((blank ? QStringLiteral("The left open day ") : QStringLiteral("The open day ")) + num(d) +
                  QStringLiteral(" assigned to user ") + num(k) + QStringLiteral("."));
        }
    }

    void summary() {
        // The first index is remembered so that summary holds only the lines written from here on.
        const qsizetype first = out_.trace.size();
        trace(QString());
        trace(QStringLiteral("Summary:"));
        for (int k = 1; k <= userct_; ++k) {
            int got = 0;
            // An evening and a day job on the same day count as two.
            for (int d = 1; d <= in_.daynbrs; ++d) got += int(holdsEvening(k, d)) + int(holdsDay(k, d));
            trace(QStringLiteral("User ") + num(k) + QStringLiteral(" (") + in_.operators[k - 1].tag.right(2) +
                  QStringLiteral(") wanted ") + amountText(wishes(k).amount) + QStringLiteral(" days and got ") +
                  num(got) + QStringLiteral(" days assigned (remaining fraction: ") + realText(out_.want[k]) +
                  QStringLiteral(")."));
        }
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (!out_.dayJob[d].isEmpty() && out_.dayJob[d] == out_.eveJob[d])
                trace(QStringLiteral("Attention: on the ") + num(d) +
                      QStringLiteral("., an operator has to work TOO hard!"));
        out_.summary = out_.trace.mid(first);
    }

    void planMarks() {
        // Marks are pushed in the order of all "A" marks, then "1", then "G". A day held for both
        // evening and day by one operator gets both "A" and "1", plus "G".
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (!out_.eveJob[d].isEmpty()) out_.marks.push_back({out_.eveJob[d].toInt(), d, QStringLiteral("A")});
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (!out_.dayJob[d].isEmpty()) out_.marks.push_back({out_.dayJob[d].toInt(), d, QStringLiteral("1")});
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (!out_.dayJob[d].isEmpty() && out_.dayJob[d] == out_.eveJob[d])
                out_.marks.push_back({out_.dayJob[d].toInt(), d, QStringLiteral("G")});
        // A special day lacking either its evening holder or its day holder is listed for the user
        // to settle.
        for (int d = 1; d <= in_.daynbrs; ++d)
            if (isSpecialDay(in_.dayTags[d]) && (out_.eveJob[d].isEmpty() || out_.dayJob[d].isEmpty()))
                out_.questionDays.push_back(d);
    }
};

}  // namespace

Result plan(const Input& input, const RandomSource& random) {
    Result out;
    // A day count outside 0 to maxDays also ends here, with the same outcome and without running a
    // step.
    if (input.operators.size() > static_cast<size_t>(maxOperators) || input.daynbrs < 0 || input.daynbrs > maxDays) {
        out.outcome = Outcome::TooManyOperators;
        return out;
    }
    Run(input, random, out).go();
    return out;
}

double wantedDays(int amountWish) {
    // The wish codes map to days as 1 to 1.5, 2 to 3.5, 3 to 5.5, 4 to 7 and 5 to 4; any other
    // code means no days.
    switch (amountWish) {
        case 1:
            return 1.5;
        case 2:
            return 3.5;
        case 3:
            return 5.5;
        case 4:
            return 7.0;
        case 5:
            return 4.0;
        default:
            return 0;
    }
}

QString amountText(int amountWish) {
    switch (amountWish) {
        case 1:
            return QStringLiteral("1-2");
        case 2:
            return QStringLiteral("3-4");
        case 3:
            return QStringLiteral("5-6");
        case 4:
            return QStringLiteral("> 6");
        case 5:
            return QStringLiteral("ca. 4");
        default:
            return QString();
    }
}

double adjustmentFor(double desired, int bids, int operators) {
    if (operators <= 0) return 0;
    const double half = operators / 2.0;
    double adjustment = 0, sum = desired;
    // With desired 40, bids 33 and 6 operators (half 3), sum goes 37, 34, 31, giving -1.5. With
    // desired 30 it goes to 33, giving +0.5. A surplus of up to half the operator count, such as
    // desired 35, leaves 0.
    if (sum > bids + half) {
        while (sum > bids) adjustment -= 0.5, sum -= half;
    } else {
        while (sum < bids) adjustment += 0.5, sum += half;
    }
    return adjustment;
}

QString realText(double value) {
    // Adding 0 turns a negative zero into 0, which reads back the same.
    return QString::number(value + 0.0, 'g', QLocale::FloatingPointShortest);
}

QString sortKey(int blankDays, int daynbrs, int k) {
    const double share = daynbrs > 0 ? double(blankDays) / daynbrs : 0;
    const QString text = QString::number(share, 'f', QLocale::FloatingPointShortest);
    // With 15 blank days of 30, the share reads "0.5" and is padded to "0.500", so operator 4 gets
    // "0.500*4". The '*' always sits at index 5, which initialDayStep relies on.
    return (text + QString(18, QLatin1Char('0'))).left(5) + QLatin1Char('*') + QString::number(k);
}

QChar wishDay(const QString& cell) {
    const QString t = cell.trimmed();
    // Plan marks and blanks read as no wish, so a reopened or planned cell keeps only the
    // operator's own letter.
    return t.isEmpty() || isPlanMark(t) ? QLatin1Char(' ') : t.at(0);
}

QString wishDays(const QString& bidding, int days) {
    QString out;
    // Day d is character d-1 of the bidding string. Days past its end read as blank, so the result
    // always has `days` characters.
    for (int d = 1; d <= days; ++d) out += wishDay(d <= bidding.size() ? QString(bidding.at(d - 1)) : QString());
    return out;
}

bool isPlanMark(const QString& cell) {
    if (isAnyOf(cell, {"A", "G"})) return true;
    bool ok = false;
    // Any text that parses as a number, such as the day mark "1", counts as a plan mark.
    cell.trimmed().toDouble(&ok);
    return ok;
}

bool isBlank(const QString& cell) { return cell.isEmpty() || cell == QLatin1String(" "); }

// Interval wish 1 rejects a day right after one of the operator's own days. Wish 2 rejects only a
// third day in a row. Any other wish rejects nothing.
bool spacingRejects(int intervalWish, int d, int k, const DayTexts& dayJob) {
    const QString own = QString::number(k);
    switch (intervalWish) {
        case 1:
            return d >= 2 && dayJob[d - 1] == own;
        case 2:
            return d >= 3 && dayJob[d - 1] == own && dayJob[d - 2] == own;
        default:
            return false;
    }
}

std::vector<int> operatorNumbers(const std::array<qint64, 21>& status, int count) {
    // Index 0 stays 0, and numbers[k] is the k-th status slot from 1 to 20 whose value is not 3.
    // For example, status 1:0, 2:3, 3:0 with count 2 gives {0,1,3}. Slots not found stay 0.
    std::vector<int> numbers(static_cast<size_t>(std::max(count, 0)) + 1, 0);
    int k = 0;
    for (int n = 1; n < static_cast<int>(status.size()) && k < count; ++n)
        if (status[n] != 3) numbers[++k] = n;
    return numbers;
}

std::uint64_t SeededRandom::next() {
    // Each call advances state_ by a fixed step and mixes the result with shifts and multiplies,
    // so the same seed always gives the same sequence.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SeededRandom::operator()(int lo, int hi) {
    if (hi <= lo) return lo;
    // The span is computed in 64 bits, so hi-lo+1 cannot overflow even for the full int range. For
    // lo 0 and hi 4, the span is 5 and the result lies in 0 to 4.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

}  // namespace planner
