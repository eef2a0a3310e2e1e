#include "design_edges/scan_starts.h"

#include <gtest/gtest.h>

namespace orv::design_edges {
namespace {

using outer_edges::EdgePoint;

// A scan line starts at the first record of its side on that line; the list's last record never counts, nor do the
// other sides' records.
TEST(ScanStarts, FirstRecordOfTheSideOnTheLineButNeverTheLast) {
    const std::vector<EdgePoint> list = {
        {'L', 20, 5}, {'L', 21, 6}, {'L', 19, 5}, {'R', 90, 7}, {'T', 40, 3}, {'L', 22, 2}, {'L', 23, 9},
    };
    const ScanStarts left(list, 'L');
    EXPECT_EQ(left.at(5), 20);  // the first of two on row 5
    EXPECT_EQ(left.at(6), 21);
    EXPECT_EQ(left.at(2), 22);  // a row before the first one seen
    EXPECT_FALSE(left.at(7));   // the right side's row
    EXPECT_FALSE(left.at(9));   // only the last record lies there
    EXPECT_FALSE(left.at(-100));
    EXPECT_FALSE(left.at(1000));
    const ScanStarts top(list, 'T');
    EXPECT_EQ(top.at(40), 3);  // columns for top and bottom
    EXPECT_FALSE(top.at(20));
    EXPECT_FALSE(ScanStarts({}, 'B').at(0));
}

}  // namespace
}  // namespace orv::design_edges
