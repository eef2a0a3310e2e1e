/*
 * Tests the shared number rules: whole-number conversion with range checks, rounding to decimals,
 * pattern formatting, general text, parsing that ignores the user's locale, and checked division.
 * Conversions, ParseNumberOrFail and division report failure by throwing StepFailure, while
 * ParseNumber gives a false result for bad text.
 */
#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "foundation/run_status.h"

namespace orv::numbers {
namespace {

// Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12, so rounding halves away
// from zero would fail these cases.
TEST(WholeNumbers, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        int out;
    } cases[] = {{10.5, 10}, {11.5, 12}, {82.5, 82}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49, 0}, {-0.5, 0}, {57.5, 58}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
        EXPECT_EQ(ToInt32(c.in), c.out) << c.in;
    }
}

TEST(WholeNumbers, OutOfRangeIsAStepFailure) {
    EXPECT_THROW(ToInt16(40000), StepFailure);
    EXPECT_THROW(ToInt16(32767.5), StepFailure);  // rounds to 32768
    // 32766.5 is a half whose even neighbour lies below it, so it fits where 32767.5 does not.
    EXPECT_EQ(ToInt16(32766.5), 32766);
    EXPECT_THROW(ToInt32(3e9), StepFailure);
    EXPECT_THROW(ToInt16(std::nan("")), StepFailure);
}

// 0.125 and 0.375 are exact in binary, so they are true halves and go to the even hundredth.
TEST(RoundToDecimals, HalvesToEvenOnTheBinaryValue) {
    EXPECT_DOUBLE_EQ(RoundTo(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(RoundTo(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(RoundTo(0.8933, 2), 0.89);
    EXPECT_DOUBLE_EQ(RoundTo(1.0, 2), 1.0);
}

// 0.575 is stored just below the half in binary yet formats as .58, so the pattern rounds the
// decimal text; "#" digits that would be zero are left out, giving "1." or ".".
TEST(FormatPatterns, RoundHalvesAwayFromZeroOnTheDecimalText) {
    struct Case {
        double v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {0.125, "#.##", ".13"},   {0.575, "#.##", ".58"},  {0.865, "#.###", ".865"}, {0.8655, "#.###", ".866"},
        {3.04, "###.0", "3.0"},   {0.45, "###.0", ".5"},   {1.5, "0.#0", "1.50"},    {1.0, "#.##", "1."},
        {0.0, "#.##", "."},       {0.004, "#.##", "."},    {50.8, "###.0", "50.8"},  {9.999, "#.##", "10."},
        {7.5, "00.00", "07.50"},  {123.456, "00.00", "123.46"}, {2.5, "0", "3"},    {-1.25, "#.#", "-1.3"},
        {1.25, "0.0", "1.3"},     {1.35, "0.0", "1.4"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPattern(c.v, QString::fromLatin1(c.pattern)), c.out) << c.v << " " << c.pattern;
}

TEST(GeneralText, ShortestFifteenDigitForm) {
    // 100 * 0.89 is not exactly 89 in binary, but fifteen significant digits show it as 89.
    EXPECT_EQ(GeneralText(100 * 0.89), "89");
    EXPECT_EQ(GeneralText(0.016), "0.016");
    EXPECT_EQ(GeneralText(35), "35");
    EXPECT_EQ(GeneralText(3.5), "3.5");
    EXPECT_EQ(GeneralText(-0.5), "-0.5");
    EXPECT_EQ(GeneralText(128.333333333333333), "128.333333333333");
    EXPECT_EQ(GeneralText(0.00001), "1E-05");
    EXPECT_EQ(GeneralText(1e16), "1E+16");
    EXPECT_EQ(PaddedText(40), " 40");
    EXPECT_EQ(PaddedText(-3), "-3");
}

TEST(Parsing, CLocaleWhateverTheUserLocale) {
    // The locale is restored at the end so later tests keep it; where the comma locale is missing,
    // the checks run in the current one.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale where available; the rules must not care
    EXPECT_EQ(ParseNumber("97.5"), 97.5);
    EXPECT_EQ(ParseNumber(" 40 "), 40.0);
    EXPECT_EQ(ParseNumber("-3"), -3.0);
    EXPECT_EQ(ParseNumber(".5"), 0.5);
    EXPECT_FALSE(ParseNumber("97,5"));
    EXPECT_FALSE(ParseNumber(""));
    EXPECT_FALSE(ParseNumber("abc"));
    EXPECT_FALSE(ParseNumber("12abc"));
    EXPECT_FALSE(ParseNumber("inf"));
    EXPECT_EQ(GeneralText(97.5), "97.5");
    EXPECT_EQ(FormatPattern(0.125, "#.##"), ".13");
    EXPECT_THROW(ParseNumberOrFail("x"), StepFailure);
    // Reads the number at the start after blanks, unlike ParseNumber, which rejects trailing text;
    // 0 when there is none.
    EXPECT_EQ(LeadingValue(" 12.5abc"), 12.5);
    EXPECT_EQ(LeadingValue("abc"), 0.0);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Division, ZeroDivisorIsAStepFailure) {
    EXPECT_THROW(CheckedDiv(1, 0), StepFailure);
    EXPECT_THROW(CheckedDivide(0.0, 0.0), StepFailure);
    EXPECT_EQ(CheckedDiv(7, 2), 3);
}

}  // namespace
}  // namespace orv::numbers
