#include "design_edges/pixel_runs.h"

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "support/synthetic_stamp.h"

namespace orv::design_edges {
namespace {

// A picture whose red channel at (x, y), 1-based, is given by `red`; green 50 and blue 60 everywhere.
PixelBuffer Buffer(int w, int h, const std::function<int(int, int)>& red) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) image.setPixel(x - 1, y - 1, qRgb(red(x, y), 50, 60));
    PixelBuffer buffer;
    buffer.load(image);
    return buffer;
}

TEST(PixelRuns, MeansRoundHalvesToEven) {
    shell::MeasurementSettings settings;                                    // runs of 2
    const PixelBuffer b = Buffer(6, 6, [](int x, int) { return 99 + x; });  // 100, 101, 102, ...
    EXPECT_EQ(Get10Accross(b, settings, 1, 1), "100,50,60");                // 100, 101
    EXPECT_EQ(Get10Accross(b, settings, 2, 1), "102,50,60");                // 101, 102
    EXPECT_EQ(Get10AccrossRtoL(b, settings, 3, 1), "102,50,60");
    settings.hsBorderControlH = 1;
    EXPECT_EQ(Get10Accross(b, settings, 4, 2), "103,50,60");
    settings.hsBorderControlH = 3;
    EXPECT_EQ(Get10AccrossRtoL(b, settings, 6, 1), "104,50,60");
}

// Every mean a run of 1 to 8 pixels can have: row k of the picture holds pixels whose red sum is k. Each mean is
// the floating-point quotient rounded half to even, as the 16-bit conversion takes it.
TEST(PixelRuns, EveryMeanIsTheQuotientRoundedHalfToEven) {
    for (int length = 1; length <= 8; ++length) {
        const int rows = 255 * length + 1;
        const PixelBuffer b = Buffer(length, rows, [length](int x, int y) {
            const int sum = y - 1;
            return sum / length + (x <= sum % length ? 1 : 0);
        });
        shell::MeasurementSettings s;
        s.hsBorderControlH = static_cast<int16_t>(length);
        for (int y = 1; y <= rows; ++y) {
            const int16_t expected = numbers::ToInt16(static_cast<double>(y - 1) / length);
            ASSERT_EQ(Get10AccrossSample(b, s, 1, int16_t(y)).red, expected) << "sum " << y - 1 << " of " << length;
            ASSERT_EQ(Get10AccrossRtoLSample(b, s, int16_t(length), int16_t(y)).red, expected);
        }
    }
}

TEST(PixelRuns, RunsLeavingThePictureFail) {
    shell::MeasurementSettings settings;
    const PixelBuffer b = Buffer(6, 6, [](int, int y) { return y; });
    EXPECT_THROW(Get10AccrossRtoL(b, settings, 1, 3), StepFailure);
    EXPECT_THROW(Get10Accross(b, settings, 6, 3), StepFailure);
    EXPECT_THROW(Get10Down(b, settings, 0, 400, 3, 6), StepFailure);
    EXPECT_EQ(Get10Down(b, settings, 0, 400, 3, 1), "2,50,60");  // rows 1, 2: 1.5 rounds to 2
}

TEST(PixelRuns, UpwardRunsCapTheirLengthAtTheTopOuterLine) {
    const PixelBuffer b = Buffer(10, 20, [](int, int y) { return 10 * y; });
    shell::MeasurementSettings settings;
    RunStatus status;
    settings.hsBorderControlV = 8;
    EXPECT_EQ(Get10Up(b, settings, 8, status, {}, 2, 15), "115,50,60");  // 150 .. 80, no cap (not strictly above)
    EXPECT_EQ(settings.hsBorderControlV, 8);
    EXPECT_EQ(Get10Up(b, settings, 6, status, {}, 2, 15), "130,50,60");  // capped to 5: 150 .. 110
    EXPECT_EQ(settings.hsBorderControlV, 5);
    EXPECT_EQ(status.ErrorFlag, 0);
}

TEST(PixelRuns, UpwardRunTrapsItsOwnFailures) {
    const PixelBuffer b = Buffer(10, 20, [](int, int y) { return y; });
    shell::MeasurementSettings settings;
    RunStatus status;
    status.SkipErrorTrap = true;  // makes no difference to this sampler
    int shown = 0;
    // A top outer line at Y1 = 1 asks for a run of 0, which the slider refuses.
    EXPECT_EQ(Get10Up(
                  b, settings, 1, status, [&] { ++shown; }, 2, 10),
              "");
    EXPECT_EQ(status.ErrorFlag, 1);
    EXPECT_EQ(settings.hsBorderControlV, 2);
    EXPECT_EQ(shown, 1);
    // With ErrorFlag set it returns at once.
    EXPECT_EQ(Get10Up(
                  b, settings, 10, status, [&] { ++shown; }, 2, 10),
              "");
    EXPECT_EQ(shown, 1);
    // A run above row 1.
    RunStatus fresh;
    EXPECT_EQ(Get10Up(b, settings, 10, fresh, {}, 2, 1), "");
    EXPECT_EQ(fresh.ErrorFlag, 1);
}

TEST(PixelRuns, DownwardRunsCapTheirLengthAtTheBottomOuterLine) {
    const PixelBuffer b = Buffer(10, 20, [](int, int y) { return y; });
    shell::MeasurementSettings settings;
    settings.hsBorderControlV = 8;
    EXPECT_EQ(Get10Down(b, settings, 396, 400, 2, 1), "2,50,60");  // d = 4: run of 3 over rows 1..3
    EXPECT_EQ(settings.hsBorderControlV, 3);
}

TEST(MagicButton1, MeanBrightnessOfAllButTheLastColumnAndRow) {
    WorkPicture picM1;
    picM1.setPicture(testing::MakeUniformPicture(5, 4, 120, 130, 140));
    PixelBuffer buffer;
    EXPECT_EQ(MagicButton1(picM1, buffer), "128.333333333333");
    EXPECT_EQ(buffer.width(), 5);

    QImage image = testing::MakeUniformPicture(3, 3, 0, 0, 0);
    image.setPixel(0, 0, qRgb(60, 0, 0));       // (2*60)/6 = 20
    image.setPixel(2, 2, qRgb(250, 250, 250));  // never visited
    picM1.setPicture(image);
    EXPECT_EQ(MagicButton1(picM1, buffer), "5");

    picM1.setPicture(testing::MakeUniformPicture(1, 9, 1, 2, 3));
    EXPECT_THROW(MagicButton1(picM1, buffer), StepFailure);
}

}  // namespace
}  // namespace orv::design_edges

namespace orv::design_edges {
namespace {

// The scans read the runs as numbers; the text the samplers give must say the same numbers, every way they can end:
// whole means and halves, run lengths 1 to 8, the upward cap, and a trapped upward run (nothing, and ErrorFlag).
TEST(PixelRuns, NumbersAreWhatTheTextSays) {
    const PixelBuffer b = Buffer(12, 12, [](int x, int y) { return (x * 37 + y * 11) % 256; });
    for (int length = 1; length <= 8; ++length)
        for (int y = 1; y <= 12; ++y)
            for (int x = 1; x <= 12; ++x) {
                shell::MeasurementSettings s;
                s.hsBorderControlH = static_cast<int16_t>(length);
                s.hsBorderControlV = static_cast<int16_t>(length);
                const auto same = [](const QString& text, const SampleColour& c) {
                    const SampleColour t = SplitSample(text);
                    return t.red == c.red && t.green == c.green && t.blue == c.blue;
                };
                if (x + length - 1 <= 12) {
                    EXPECT_TRUE(same(Get10Accross(b, s, int16_t(x), int16_t(y)),
                                     Get10AccrossSample(b, s, int16_t(x), int16_t(y))));
                }
                if (x - length + 1 >= 1) {
                    EXPECT_TRUE(same(Get10AccrossRtoL(b, s, int16_t(x), int16_t(y)),
                                     Get10AccrossRtoLSample(b, s, int16_t(x), int16_t(y))));
                }
                if (y + length - 1 <= 12) {
                    EXPECT_TRUE(same(Get10Down(b, s, 0, 400, int16_t(x), int16_t(y)),
                                     Get10DownSample(b, s, 0, 400, int16_t(x), int16_t(y))));
                }
                RunStatus textStatus, numberStatus;
                shell::MeasurementSettings t = s;
                const QString text = Get10Up(b, s, 6, textStatus, {}, int16_t(x), int16_t(y));
                const std::optional<SampleColour> number = Get10UpSample(b, t, 6, numberStatus, {}, int16_t(x), int16_t(y));
                EXPECT_EQ(textStatus.ErrorFlag, numberStatus.ErrorFlag);
                EXPECT_EQ(s.hsBorderControlV, t.hsBorderControlV);  // the cap lowers both alike
                EXPECT_EQ(text.isEmpty(), !number.has_value());
                if (number) {
                    EXPECT_TRUE(same(text, *number));
                }
            }
    // What a trapped upward run leaves is read as no sample at all, as the empty text is.
    EXPECT_THROW(SampleOf(std::nullopt), StepFailure);
    EXPECT_THROW(SplitSample(QString()), StepFailure);
}

}  // namespace
}  // namespace orv::design_edges
