#include "support/synthetic_stamp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

namespace orv::testing {
namespace {

bool IsMarkerLike(QRgb c) {
    const int ch[3] = {qRed(c), qGreen(c), qBlue(c)};
    for (int v : ch)
        if (v == 0 || v == 255) return true;
    return false;
}

TEST(SyntheticStamp, UntiltedTruthMatchesThePixels) {
    SyntheticStampSpec spec;
    spec.width = 200;
    spec.height = 240;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    // Fitted canvas: paper (teeth included) plus the surround on both sides.
    EXPECT_EQ(s.image.width(), 200 + 2 * 5 + 2 * 48);
    EXPECT_EQ(s.image.height(), 240 + 2 * 5 + 2 * 48);
    EXPECT_DOUBLE_EQ(s.truth.outerLeft.x1(), 48 + 5);
    EXPECT_DOUBLE_EQ(s.truth.outerTop.y1(), 48 + 5);
    EXPECT_DOUBLE_EQ(s.truth.innerLeft.x1(), 48 + 5 + spec.insetLeft);
    // Between two holes the paper reaches the tooth tip; in a hole the surround reaches the hole bottom.
    const int midRow = static_cast<int>(s.truth.centre.y());  // a hole centre lies on the middle row
    EXPECT_LT(qRed(s.image.pixel(52, midRow)), 60);
    EXPECT_GT(qRed(s.image.pixel(53, midRow)), 200);
    EXPECT_GT(qRed(s.image.pixel(48, midRow + 8)), 200);  // a tooth half a pitch away
    EXPECT_LT(qRed(s.image.pixel(47, midRow + 8)), 60);
}

TEST(SyntheticStamp, NoPureMarkerColoursInAnyVariant) {
    for (int variant = 0; variant < 4; ++variant) {
        SyntheticStampSpec spec;
        spec.width = 120;
        spec.height = 100;
        spec.tiltDegrees = variant * 2.5 - 3;
        spec.perforated = variant != 1;
        spec.darkMargin = variant == 2;
        spec.cancellation = variant == 3;
        const SyntheticStamp s = MakeSyntheticStamp(spec);
        int marker = 0;
        for (int y = 0; y < s.image.height(); ++y)
            for (int x = 0; x < s.image.width(); ++x) marker += IsMarkerLike(s.image.pixel(x, y));
        EXPECT_EQ(marker, 0) << "variant " << variant;
    }
}

TEST(SyntheticStamp, TiltTurnsTheTruthClockwise) {
    SyntheticStampSpec spec;
    spec.tiltDegrees = 3;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    EXPECT_NEAR(LineTiltDegrees(s.truth.outerTop), 3, 1e-9);
    EXPECT_NEAR(LineTiltDegrees(s.truth.outerLeft), 3, 1e-9);
    EXPECT_NEAR(LineTiltDegrees(s.truth.innerBottom), 3, 1e-9);
    // Clockwise on screen: the top side's right end lies lower than its left end.
    EXPECT_GT(s.truth.outerTop.y2(), s.truth.outerTop.y1());
    // The surround is kept on every side of the turned stamp.
    for (const QPointF& c : s.truth.outerCorners) {
        EXPECT_GE(c.x(), 48);
        EXPECT_GE(c.y(), 48);
        EXPECT_LE(c.x(), s.image.width() - 48);
        EXPECT_LE(c.y(), s.image.height() - 48);
    }
}

TEST(SyntheticStamp, BmpKeepsTheResolution) {
    QTemporaryDir dir;
    SyntheticStampSpec spec;
    spec.width = 60;
    spec.height = 60;
    spec.dpi = 300;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const QString path = dir.filePath("stamp.bmp");
    ASSERT_TRUE(SaveSyntheticStamp(s, path));
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 300, 0.5);
    EXPECT_EQ(back.pixel(30, 30), s.image.pixel(30, 30));
}

}  // namespace
}  // namespace orv::testing
