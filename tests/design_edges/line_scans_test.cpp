#include "design_edges/line_scans.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <stdexcept>
#include <string>

namespace orv::design_edges {
namespace {

// The values and the failure of a scan over lines 7, 10, ... 298, as ScanLinesInOrder gives them with `threads`.
struct Outcome {
    std::vector<int> taken;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

template <typename Scan>
Outcome ScanWith(int threads, Scan scan) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    Outcome outcome;
    try {
        ScanLinesInOrder<int>(7, 298, 3, scan, [&](int v) { outcome.taken.push_back(v); });
    } catch (const std::runtime_error& e) {
        outcome.failure = e.what();
    }
    // Restoring the cap keeps later tests from inheriting one or eight threads.
    pool->setMaxThreadCount(before);
    return outcome;
}

TEST(LineScans, ValuesInLineOrderAndTheFirstFailingLineEndsTheScan) {
    // Every fourth line has no value; from line 160 on, every line divisible by 5 fails.
    const auto scan = [](int line) -> std::optional<int> {
        if (line >= 160 && line % 5 == 0) throw std::runtime_error("line " + std::to_string(line));
        if (line % 4 == 0) return std::nullopt;
        return line * 2;
    };
    Outcome expected;
    // Walks the lines one at a time for the sequential answer: 160 (7 + 3 * 51) is the first line
    // at or past 160 that is divisible by 5.
    for (int line = 7; line <= 298; line += 3) {
        if (line >= 160 && line % 5 == 0) {
            expected.failure = "line " + std::to_string(line);
            break;
        }
        if (line % 4 != 0) expected.taken.push_back(line * 2);
    }
    ASSERT_EQ(expected.failure, "line 160");
    EXPECT_EQ(ScanWith(1, scan), expected);
    EXPECT_EQ(ScanWith(8, scan), expected);

    const auto clean = [](int line) -> std::optional<int> { return line; };
    const Outcome all = ScanWith(8, clean);
    // (298 - 7) / 3 + 1 = 98 lines.
    EXPECT_EQ(all.taken.size(), 98u);  // 7, 10, ... 298
    EXPECT_EQ(all.taken.front(), 7);
    EXPECT_EQ(all.taken.back(), 298);
    EXPECT_TRUE(all.failure.empty());
    int scanned = 0;
    // First 5 lies past last 4, an empty range, so the scan must never run.
    ScanLinesInOrder<int>(
        5, 4, 1,
        [&](int) {
            ++scanned;
            return std::optional<int>();
        },
        [](int) {});
    EXPECT_EQ(scanned, 0);  // no lines
}

}  // namespace
}  // namespace orv::design_edges
