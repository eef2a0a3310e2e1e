#include "outer_edges/angle_choice.h"

#include <gtest/gtest.h>

#include "platform/fake_prompter.h"

namespace orv::outer_edges {
namespace {

struct ChoiceCase {
    double T, B, R, L;
    double portrait, landscape, square;
};

FittedSideLinesRecord Tilts(double t, double b, double r, double l) {
    FittedSideLinesRecord lines;
    lines.TopTilt = t;
    lines.BottomTilt = b;
    lines.RightTilt = r;
    lines.LeftTilt = l;
    return lines;
}

TEST(ChooseRotationAngle, AgreementCascade) {
    const ChoiceCase cases[] = {
        {1.0, 1.5, 2.0, 2.5, 2.0, 1.0, 1.0},  // R and T agree with B
        {0, 3, 3.4, 9, 3.4, 3, 3},            // R agrees with B
        {0, 3, 6, 6.5, 6.5, 6.5, 6.5},        // L agrees with R
        {3, 1, 2, 3.5, 3.5, 3, 3},            // only T and L
        {2.0, 2.5, 0.2, 9, 2.0, 2.0, 2.0},    // a difference of exactly the tolerance agrees
        {0, 0, 0, 0.25, 0.25, 0, 0},          // R and T agree with L
        {0, 3, 6, 9, 0, 0, 0},                // no pair: the strictly smallest
        {5, 6, 7, 8, 5, 5, 5},
        {9, 6, 2, 4.5, 2, 2, 2},  // no pair, smallest on the right
    };
    platform::FakePrompter prompter;
    const ErrorBoxes boxes{&prompter, {"contact"}};
    for (const ChoiceCase& c : cases) {
        const auto lines = Tilts(c.T, c.B, c.R, c.L);
        SCOPED_TRACE(testing::Message() << c.T << " " << c.B << " " << c.R << " " << c.L);
        EXPECT_EQ(ChooseRotationAngle(100, 200, lines, 0.5, boxes), c.portrait);
        EXPECT_EQ(ChooseRotationAngle(200, 100, lines, 0.5, boxes), c.landscape);
        EXPECT_EQ(ChooseRotationAngle(150, 150, lines, 0.5, boxes), c.square);
    }
    EXPECT_TRUE(prompter.empty());
}

// A side without a line (its samples gave fewer than two points) agrees with no side and is never the smallest: the
// sides that have lines decide.
TEST(ChooseRotationAngle, ASideWithoutALineTakesNoPart) {
    struct Case {
        const char* what;
        double T, B, R, L;
        std::array<bool, 4> has;  // top, bottom, right, left
        double portrait, landscape;
    };
    const Case cases[] = {
        {"the missing top's 0 would be the smallest", 0, 5, 7, 9, {false, true, true, true}, 5, 5},
        {"the missing top would agree with the left", 2.0, 3, 6, 2.2, {false, true, true, true}, 2.2, 2.2},
        {"three sides agree without the right", 0.48, 0.47, 0, 0.46, {true, true, false, true}, 0.46, 0.48},
        {"three sides agree without the bottom", 0.5, 0, 0.46, 0.48, {true, false, true, true}, 0.48, 0.5},
        {"one side left", 9, 9, 9, 1.7, {false, false, false, true}, 1.7, 1.7},
    };
    platform::FakePrompter prompter;
    const ErrorBoxes boxes{&prompter, {"contact"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = Tilts(c.T, c.B, c.R, c.L);
        lines.SideHasLine = c.has;
        EXPECT_EQ(ChooseRotationAngle(100, 200, lines, 0.5, boxes), c.portrait);
        EXPECT_EQ(ChooseRotationAngle(200, 100, lines, 0.5, boxes), c.landscape);
    }
    EXPECT_TRUE(prompter.empty());

    // No side with a line: nothing to choose from.
    auto none = Tilts(1, 2, 3, 4);
    none.SideHasLine = {false, false, false, false};
    EXPECT_EQ(ChooseRotationAngle(200, 100, none, 0.5, boxes), 0);
    EXPECT_EQ(prompter.count(), 1);
}

TEST(ChooseRotationAngle, NoRuleShowsTheCodedBoxAndGivesZero) {
    platform::FakePrompter prompter;
    const ErrorBoxes boxes{&prompter, {"Maker", "Email: m@x"}};
    // A negative tolerance lets nothing agree, and four equal tilts have no strictly smallest.
    EXPECT_EQ(ChooseRotationAngle(200, 100, Tilts(1, 1, 1, 1), -1, boxes), 0);
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "Unrecoverable Error!");
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_EQ(prompter.last().lines, (QStringList{"AG Error #A1237, Please contact:", "Maker", "Email: m@x"}));
}

}  // namespace
}  // namespace orv::outer_edges
