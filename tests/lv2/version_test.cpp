// The version as LV2 hosts read it: every release an even, non-zero minor
// version and an even micro version (else a development release to them),
// and each later release above the one before, major versions included.
#include "lv2/lv2_version.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using quorval::lv2::lv2VersionOf;

struct Release {
    int major, minor, patch;
};

TEST(Lv2Version, EveryReleaseIsAReleaseToHostsAndALaterOneComparesHigher) {
    // In release order.
    const Release releases[] = {{0, 1, 0}, {0, 9, 3},  {1, 0, 0},  {1, 0, 9},  {1, 1, 0},   {1, 1, 2},
                                {1, 2, 0}, {1, 10, 0}, {1, 99, 7}, {2, 0, 0},  {2, 0, 1},   {3, 4, 5},
                                {9, 0, 0}, {10, 0, 0}, {10, 1, 0}, {42, 0, 0}, {99, 99, 99}};
    for (std::size_t i = 0; i < std::size(releases); ++i) {
        const Release& r = releases[i];
        SCOPED_TRACE(testing::Message() << r.major << "." << r.minor << "." << r.patch);
        const auto v = lv2VersionOf(r.major, r.minor, r.patch);
        EXPECT_GT(v.minor, 0);
        EXPECT_EQ(v.minor % 2, 0);
        EXPECT_EQ(v.micro % 2, 0);
        if (i > 0) {
            const Release& p = releases[i - 1];
            const auto before = lv2VersionOf(p.major, p.minor, p.patch);
            EXPECT_LT(std::pair(before.minor, before.micro), std::pair(v.minor, v.micro));
        }
    }
    // The mapping the README gives.
    EXPECT_EQ(lv2VersionOf(1, 1, 2).minor, 202);
    EXPECT_EQ(lv2VersionOf(1, 1, 2).micro, 4);
}

}  // namespace
