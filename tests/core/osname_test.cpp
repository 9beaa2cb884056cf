/*
 * Checks that osname::macName builds the expected display name from a major and minor version,
 * including a "?" for unlisted versions, and that osname::current() gives a non-empty name on the
 * machine running the test.
 */
#include <gtest/gtest.h>

#include "core/osname.h"

TEST(OsName, MacNameTable) {
    struct Case {
        int major, minor;
        const char* name;
    } cases[] = {
        {10, 0, "Mac OSX Chetaah 10.0"}, {10, 14, "macOS Mojave 10.14"}, {10, 15, "macOS Catalina 10.15"},
        {10, 16, " 10.16"},              {11, 7, "macOS Big Sur 11.7"},  {12, 6, "macOS Monterey 12.6"},
        {13, 0, "macOS Ventura 13.0"},   {14, 1, "macOS ? 14.1"},        {9, 2, "macOS ? 9.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(osname::macName(c.major, c.minor), QString::fromUtf8(c.name));
}

TEST(OsName, CurrentNamesThisSystem) { EXPECT_FALSE(osname::current().isEmpty()); }
