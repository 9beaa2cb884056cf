#include <gtest/gtest.h>

#include "shell/usagelogrules.h"

namespace {

TEST(UsageLogRules, VersionNumberFromYearAndRelease) {
    const struct {
        const char* version;
        qint64 number;
    } cases[] = {
        {"2023.1.0", 202301},  // the build's own version text: release "1." is 1
        {"2023.01", 202301},
        {"2023.02", 202302},
        {"2023.12", 202312},
        {"2024.1", 202401},
        {"2023", 202300},  // no release
        {"", 0},           // nothing read from the program table
        {"abcd.ef", 0},
        {"v2023.01", 0},  // the year must stand first
    };
    for (const auto& c : cases) EXPECT_EQ(usagelog::versionNumber(QString::fromUtf8(c.version)), c.number) << c.version;
}

TEST(UsageLogRules, LeadingNumber) {
    const struct {
        const char* text;
        qint64 number;
    } cases[] = {{"2023", 2023}, {"1.", 1}, {"01", 1}, {" 7x", 7}, {"-3", -3}, {"x1", 0}, {"", 0}, {".5", 0}};
    for (const auto& c : cases) EXPECT_EQ(usagelog::leadingNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(UsageLogRules, UsageDataNamesOperatorMonthAndPlan) {
    EXPECT_EQ(usagelog::usageData("AB", "202305", true), "AB 202305 P");
    EXPECT_EQ(usagelog::usageData("AB", "202305", false), "AB 202305");
}

TEST(UsageLogRules, YearlyQuestionDependsOnTheYearOfTheLastSave) {
    const struct {
        const char* pLast;
        int year;
        bool due;
    } cases[] = {
        {"5.3.2022,14:07", 2023, true},
        {"5.3.2023,14:07", 2023, false},
        {"31.12.2022,23:59", 2023, true},
        {"1.1.2024,00:00", 2023, false},
        {"", 2023, false},          // no save recorded yet
        {"5.3.2022", 2023, false},  // no comma: no save time to compare
    };
    for (const auto& c : cases)
        EXPECT_EQ(usagelog::yearlyQuestionDue(QString::fromUtf8(c.pLast), c.year), c.due) << c.pLast;
    EXPECT_EQ(usagelog::yearOfLastSave("5.3.2022,14:07"), "2022");
}

TEST(UsageLogRules, AboutVersionLine) {
    const struct {
        const char* longvers;
        int stage;
        bool debug;
        const char* line;
    } cases[] = {
        {"Version 2023 Release 1", 3, false, "Version 2023 Release 1"},
        {"Version 2023 Release 1", 3, true, "Version 2023 Release 1 DEBUG"},
        {"Version 2023 Release 1", 2, false, "Version 2023 Release 1 (Beta)"},
        {"Version 2023 Release 1", 2, true, "Version 2023 Release 1 (Beta) DEBUG"},
        {"Version 2023 Release 1b", 3, false, "Version 2023 Release 1b (Beta)"},  // ends in a letter
        {"Version 2023 Release 1b", 0, false, "Version 2023 Release 1b (Beta)"},
        {"Version 2023 Release 1", 0, false, "Version 2023 Release 1"},  // only stage 2 is a beta by its code
    };
    for (const auto& c : cases)
        EXPECT_EQ(usagelog::aboutVersion(QString::fromUtf8(c.longvers), c.stage, c.debug), QString::fromUtf8(c.line))
            << c.longvers << " " << c.stage << " " << c.debug;
}

TEST(UsageLogRules, VersionGoesInBeforeTheNotice) {
    const QString design = QString::fromUtf8("Danke!\n\n£\n\n%");
    EXPECT_EQ(usagelog::fillVersionNotice(design, "V 1", "(c) Z"), "Danke!\n\nV 1\n\n(c) Z");
    // A "%" in the version text is the first "%" once the version is in, so it takes the notice.
    EXPECT_EQ(usagelog::fillVersionNotice(design, "V 100%", "N"), "Danke!\n\nV 100N\n\n%");
    EXPECT_EQ(usagelog::fillVersionNotice("no placeholders", "V", "N"), "no placeholders");
}

}  // namespace
