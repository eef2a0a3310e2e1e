/*
 * Pins NewCalcMintAverage's text results. It returns a "value,h" pair from the sorted candidates
 * of the asked side, or the side default when only one record is given. Too few matching
 * candidates give a StepFailure with ErrorFlag 1, while a flag already set to 1 still yields a
 * value. The tests also cover window sums at coordinates near 12000 and the debug file of sorted
 * pairs. Candidates and Compute build the records and catch the failure, so each case reads as
 * text, flag and whether it threw.
 */
#include "design_edges/robust_value.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/session_fixture.h"

namespace orv::design_edges {
namespace {

std::vector<DesignCandidate> Candidates(const QString& side, std::initializer_list<int> coords) {
    std::vector<DesignCandidate> v;
    for (int c : coords) {
        // Left and right candidates carry the coordinate in x, top and bottom in y; the other
        // coordinate is fixed at 5.
        const bool x = side == "L" || side == "R";
        v.push_back({side, static_cast<int16_t>(x ? c : 5), static_cast<int16_t>(x ? 5 : c)});
    }
    return v;
}

struct MintOutcome {
    QString text;
    int16_t flag;
    bool threw;
};

MintOutcome Compute(const std::vector<DesignCandidate>& tempD, const QString& side, bool magicCancel = false,
                    int16_t flagBefore = 0) {
    // The 1000 and 800 give the defaults checked below, 950 for R and 750 for B; the false and
    // nullptr leave the debug file off, which DebugWritesTheSortedPairs turns on.
    RobustValueInputs in{tempD, 1000, 800, magicCancel, false, nullptr, {}};
    std::vector<CandidatePair> pairs;
    RunStatus status;
    status.ErrorFlag = flagBefore;
    // The flag is read from status after the call even when it threw, so a failure's flag is still
    // seen.
    MintOutcome r{QString(), 0, false};
    try {
        r.text = NewCalcMintAverage(side, in, pairs, status);
    } catch (const StepFailure&) {
        r.threw = true;
    }
    r.flag = status.ErrorFlag;
    return r;
}

TEST(RobustDesignEdge, WindowAveragesTable) {
    struct Case {
        const char* side;
        std::initializer_list<int> coords;
        bool magicCancel;
        const char* expected;
    } cases[] = {
        {"L", {100, 101, 102, 103, 104}, false, "101,3"},
        {"T", {100, 101, 102, 103, 104}, false, "101,3"},
        {"R", {100, 101, 102, 103, 104}, false, "103,3"},
        {"B", {104, 100, 103, 101, 102}, false, "103,3"},  // sorted first
        {"R", {100, 101, 102, 103, 104}, true, "101,3"},   // Magic Cancel: smaller of the upper two windows
        {"L", {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 260, 270}, false, "200,3"},
        {"R", {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 260, 270}, false, "200,3"},
        {"L", {100, 102, 104, 150, 152, 154}, false, "119,26"},
        {"R", {100, 102, 104, 150, 152, 154}, false, "135,26"},
        {"L", {100, 104, 108, 112, 116}, false, "104,6"},   // a step of exactly 4 still clusters
        {"L", {100, 105, 110, 115, 120}, false, "105,3"},   // steps of 5 never do: no cluster, h raised to 3
    };
    // The same coordinates 100 to 104 give 101 for L and T but 103 for R and B, except with Magic
    // Cancel, where R also gives 101.
    for (const auto& c : cases) {
        const MintOutcome r = Compute(Candidates(c.side, c.coords), c.side, c.magicCancel);
        EXPECT_EQ(r.text, c.expected) << c.side;
        EXPECT_EQ(r.flag, 0) << c.side;
        EXPECT_FALSE(r.threw);
    }
}

TEST(RobustDesignEdge, OneRecordGivesTheSideDefault) {
    const auto one = Candidates("R", {300});
    // The only record belongs to R, yet B, T and L get their defaults too, 750 for B and 50 for T
    // and L.
    EXPECT_EQ(Compute(one, "R").text, "950");
    EXPECT_EQ(Compute(one, "B").text, "750");
    EXPECT_EQ(Compute(one, "T").text, "50");
    EXPECT_EQ(Compute(one, "L").text, "50");
}

TEST(RobustDesignEdge, TooFewCandidatesFailWithTheFlagSet) {
    // Four candidates: the first window reaches a fifth; no bucket member either, so the failure reaches the caller.
    const MintOutcome four = Compute(Candidates("L", {100, 101, 102, 103}), "L");
    EXPECT_TRUE(four.threw);
    EXPECT_EQ(four.flag, 1);
    // No candidate of this side among other records.
    const MintOutcome none = Compute(Candidates("L", {100, 101, 102, 103, 104}), "R");
    EXPECT_TRUE(none.threw);
    EXPECT_EQ(none.flag, 1);
}

TEST(RobustDesignEdge, AnEarlierFailureSendsTheCallToTheBucketFallback) {
    // Twelve tight values: the bucket average still yields a value, with ErrorFlag 1 telling the side failed.
    const MintOutcome r =
        Compute(Candidates("L", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}), "L", false, 1);
    EXPECT_FALSE(r.threw);
    EXPECT_EQ(r.flag, 1);
    EXPECT_TRUE(r.text.startsWith("100,")) << r.text.toStdString();
}

TEST(RobustDesignEdge, LargePicturesDoNotOverflowTheWindowSums) {
    // The same spread as 100 to 104 must give the same upper pick here, 12003 as 103 there.
    const MintOutcome r = Compute(Candidates("R", {12000, 12001, 12002, 12003, 12004}), "R");
    EXPECT_EQ(r.text, "12003,3");
    EXPECT_EQ(r.flag, 0);
}

TEST(RobustDesignEdge, DebugWritesTheSortedPairs) {
    orv::testing::TempSession s;
    const auto tempD = Candidates("L", {104, 100, 103, 101, 102});
    // With debug on and the session's paths, the call writes Lines67-L.dat into the line-data
    // folder.
    RobustValueInputs in{tempD, 1000, 800, false, true, &s->paths, {}};
    std::vector<CandidatePair> pairs;
    RunStatus status;
    EXPECT_EQ(NewCalcMintAverage("L", in, pairs, status), "101,3");
    QFile f(s->paths.lineDataFolder() + "Lines67-L.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Pairs come out sorted ascending whatever the input order, each as the side, the value and
    // ",1", ended by CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("L 100,1\r\nL 101,1\r\nL 102,1\r\nL 103,1\r\nL 104,1\r\n"));
}

}  // namespace
}  // namespace orv::design_edges
