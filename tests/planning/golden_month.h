#pragma once
// The fixture month of the whole-run tests: its grid, its scripted draws and the trace worked out by hand.

#include <deque>

#include "planner_fixture.h"

namespace plannertest {

// February of a year that begins its month on a Monday: weekends 6/7, 13/14, 20/21, 27/28; special
// shows on the 3rd, 13th (a Saturday), 17th and 24th.
inline const char* const kTags = "..s..ww.....!w..s..ww..s..ww";
inline const char* const kAB = "   W   XX / X FFFF    /T W  ";
inline const char* const kCD = "X  W XX X/ WXX  /  XX   / XX";
inline const char* const kEF = "X   X  X /X   X/XW/  X W    ";

inline planner::Input fixtureMonth() {
    return month(kTags, {{kAB, wish(2, 1, 1, 1), "AB"}, {kCD, wish(4, 2, 2, 2), "CD"}, {kEF, wish(5, 1, 5, 1), "EF"}});
}

inline std::deque<int> fixtureDraws() {
    std::deque<int> d = {0,                          // evening of the 3rd: AB or EF
                         1, 1, 0, 0, 0, 0, 1, 0, 1,  // weekend days 6, 7, 14, 20, 21 (two rejections), 27 (one)
                         0, 0, 2, 2, 2, 0, 0};       // initial days of CD: 2, 3, 22, 23, (24 rejected) 5, 19
    for (int i = 0; i < 99; ++i) d.push_back(0);     // CD's last free day, the 24th, is rejected 99 times
    d.push_back(0);                                  // AB's single free day, the 25th
    d.push_back(0);                                  // EF's single free day, the 4th
    return d;
}

inline const char* const kGoldenTrace = R"(This month has 28 days to show the stars...
Addional special / evening shows: 4.
Totale jobs to distribute: 32.
Desired amount of days by all users: 14.5.
Adjustment factor changes amount of days for all users by: 6.

A evening on 3 by user 1.
A evening on 13 by user 3.
A evening on 24 by user 3.
Preassigned evening or special shows: 3.

A very important day 12 taken by user 2.
A very important day 18 taken by user 3.
A very important day 26 taken by user 1.
Preassigned very important day(s): 3.

A single user on day 1 by user 1.
A single user on day 8 by user 2.
A single user on day 9 by user 3.
A single user on day 10 by user 1.
A single user on day 11 by user 2.
A single user on day 13 by user 3.
A single user on day 15 by user 2.
A single user on day 16 by user 2.
Preassigned single day(s): 8.

A weekend day on 6 by user 3.
A weekend day on 7 by user 3.
A weekend day on 14 by user 1.
A weekend day on 20 by user 1.
A weekend day on 21 by user 3.
A weekend day on 27 by user 3.
A weekend day on 28 by user 1.
Preassigned weekend day(s): 7.

The inital day 2 assigned to user 2.
The inital day 3 assigned to user 2.
The inital day 22 assigned to user 2.
The inital day 23 assigned to user 2.
The inital day 5 assigned to user 2.
The inital day 19 assigned to user 2.
The inital day 25 assigned to user 1.
The inital day 4 assigned to user 3.
The open day 17 assigned to user 2.
The left open day 24 assigned to user 2.

Summary:
User 1 (AB) wanted 3-4 days and got 8 days assigned (remaining fraction: 1.5).
User 2 (CD) wanted > 6 days and got 13 days assigned (remaining fraction: 0).
User 3 (EF) wanted ca. 4 days and got 10 days assigned (remaining fraction: 0).
Attention: on the 13., an operator has to work TOO hard!)";

// The grid rows after the run, "." for an empty cell.
inline const QStringList kGoldenRows = {"1 AW   XX1/ X1FFFF 1  /T11 1", "X11W1XX1X/11XX111 1XX111/ XX",
                                        "X  1X11X1/X G X/X1/ 1X A  1 "};

}  // namespace plannertest
