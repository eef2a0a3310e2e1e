// The features of real scans in the generated stamps: each one rendered on its own and its truth checked against
// the pixels, so that a finder test built on a feature tests what it says.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/synthetic_stamp.h"

namespace orv::testing {
namespace {

int Luma(QRgb c) {
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

QRgb At(const SyntheticStamp& s, double x, double y) {
    return s.image.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

SyntheticStampSpec Plain() {
    SyntheticStampSpec spec;
    spec.width = 240;
    spec.height = 280;
    spec.surround = 40;
    return spec;
}

// Where paper begins on a row, scanning from the left edge: the first pixel brighter than half-way.
double FirstPaperColumn(const SyntheticStamp& s, int row) {
    for (int x = 0; x < s.image.width(); ++x)
        if (Luma(s.image.pixel(x, row)) > 128) return x;
    return -1;
}

TEST(RealScanFeatures, DustSpecksAreBrightAndClearOfThePaper) {
    SyntheticStampSpec spec = Plain();
    spec.dustSpecks = 20;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    ASSERT_EQ(s.truth.dustSpecks.size(), 20u);
    const QRectF paper = QRectF(s.truth.outerCorners[0], s.truth.outerCorners[3]).adjusted(-5, -5, 5, 5);
    for (const QRectF& box : s.truth.dustSpecks) {
        EXPECT_GT(Luma(At(s, box.center().x(), box.center().y())), 150) << box.x() << "," << box.y();
        EXPECT_FALSE(box.adjusted(-3, -3, 3, 3).intersects(paper));
        // Dark surround just outside the speck.
        EXPECT_LT(Luma(At(s, box.left() - 1.5, box.center().y())), 70);
    }
    // Without the specks the surround is dark where they were.
    const SyntheticStamp clean = MakeSyntheticStamp(Plain());
    const QPointF c = s.truth.dustSpecks.front().center();
    EXPECT_LT(Luma(At(clean, c.x(), c.y())), 40);
}

TEST(RealScanFeatures, WatermarkTextLiesInTheSurroundBelowTheStamp) {
    SyntheticStampSpec spec = Plain();
    spec.watermarkText = true;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const QRectF text = s.truth.watermark;
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.top(), s.truth.outerCorners[3].y() + s.truth.teeth);
    EXPECT_LE(text.bottom(), s.image.height());
    int bright = 0, total = 0;
    for (int y = static_cast<int>(text.top()); y < text.bottom(); ++y)
        for (int x = static_cast<int>(text.left()); x < text.right(); ++x, ++total)
            bright += Luma(s.image.pixel(x, y)) > 200;
    EXPECT_GT(bright, total / 5);
    EXPECT_LT(bright, total * 3 / 5);
    // Nothing bright in the surround beside the text.
    for (int x = 0; x < static_cast<int>(text.left()) - 1; ++x)
        EXPECT_LT(Luma(s.image.pixel(x, static_cast<int>(text.center().y()))), 60) << x;
}

TEST(RealScanFeatures, NeighbourStripShowsItsPaperBeyondAGap) {
    SyntheticStampSpec spec = Plain();
    spec.neighbourStrip = true;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const QLineF n = s.truth.neighbourOuterLeft;
    ASSERT_FALSE(n.isNull());
    // The neighbour's hole bottoms lie gap + 2 teeth + the stamp's width right of this stamp's left outer line.
    EXPECT_NEAR(n.x1() - s.truth.outerLeft.x1(), spec.width + 2 * spec.holeRadius + spec.neighbourGap, 1e-9);
    // On a hole row (the middle row holds a hole centre): this stamp's paper ends at its hole bottom, the gap is
    // dark, the neighbour's paper starts at its own hole bottom and runs to the picture's edge.
    const int row = static_cast<int>(s.truth.centre.y());
    const int outerRight = static_cast<int>(std::round(s.truth.outerRight.x1()));
    const int neighbourLeft = static_cast<int>(std::round(n.x1()));
    EXPECT_GT(Luma(s.image.pixel(outerRight - 1, row)), 200);
    for (int x = outerRight + 1; x < neighbourLeft - 1; ++x) EXPECT_LT(Luma(s.image.pixel(x, row)), 60) << x;
    for (int x = neighbourLeft + 1; x < s.image.width(); ++x) EXPECT_GT(Luma(s.image.pixel(x, row)), 200) << x;
}

TEST(RealScanFeatures, UnevenSurrounds) {
    SyntheticStampSpec spec = Plain();
    spec.surroundGradient = true;
    const SyntheticStamp g = MakeSyntheticStamp(spec);
    auto columnMean = [](const SyntheticStamp& s, int x) {
        double sum = 0;
        for (int y = 0; y < 10; ++y) sum += Luma(s.image.pixel(x, y));
        return sum / 10;
    };
    EXPECT_NEAR(columnMean(g, 0), 22, 4);
    EXPECT_NEAR(columnMean(g, g.image.width() - 1), 92, 4);
    EXPECT_NEAR(columnMean(g, g.image.width() / 2), 57, 4);

    spec.surroundGradient = false;
    spec.greyBacking = true;
    const SyntheticStamp grey = MakeSyntheticStamp(spec);
    EXPECT_NEAR(columnMean(grey, 0), 119, 4);
    EXPECT_NEAR(columnMean(grey, grey.image.width() - 1), 119, 4);
}

TEST(RealScanFeatures, IrregularPerforationsKeepTheirHoleBottomsOnTheOuterLine) {
    SyntheticStampSpec spec = Plain();
    spec.perfJitter = 2;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const SyntheticStamp regular = MakeSyntheticStamp(Plain());
    // Along the left side: the first paper column of every row; hole bottoms are its local maxima, tooth tips its
    // minima.
    const int top = static_cast<int>(s.truth.outerLeft.y1()) + 8, bottom = static_cast<int>(s.truth.outerLeft.y2()) - 8;
    std::vector<double> holeBottoms, toothTips, holeRows;
    auto scan = [&](const SyntheticStamp& p, std::vector<double>* bottoms, std::vector<double>* tips,
                    std::vector<double>* rows) {
        std::vector<double> first;
        for (int y = top; y <= bottom; ++y) first.push_back(FirstPaperColumn(p, y));
        for (size_t i = 3; i + 3 < first.size(); ++i) {
            const auto window =
                std::vector<double>(first.begin() + static_cast<long>(i) - 3, first.begin() + static_cast<long>(i) + 4);
            if (first[i] == *std::max_element(window.begin(), window.end()) && first[i] > first[i - 3] + 1) {
                if (bottoms) bottoms->push_back(first[i]);
                if (rows) rows->push_back(top + static_cast<double>(i));
            }
            if (first[i] == *std::min_element(window.begin(), window.end()) && tips) tips->push_back(first[i]);
        }
    };
    scan(s, &holeBottoms, &toothTips, &holeRows);
    ASSERT_GT(holeBottoms.size(), 8u);
    for (double b : holeBottoms) EXPECT_NEAR(b, s.truth.outerLeft.x1(), 1.0);
    // The tips vary by more than a pixel (a regular comb has them all on one column).
    const auto [tipLow, tipHigh] = std::minmax_element(toothTips.begin(), toothTips.end());
    EXPECT_GE(*tipHigh - *tipLow, 1.0);
    std::vector<double> regularTips;
    scan(regular, nullptr, &regularTips, nullptr);
    const auto [rLow, rHigh] = std::minmax_element(regularTips.begin(), regularTips.end());
    EXPECT_EQ(*rHigh, *rLow);
    // The pitch varies: hole rows are not all one pitch apart.
    double most = 0, least = 1e9;
    for (size_t i = 1; i < holeRows.size(); ++i) {
        most = std::max(most, holeRows[i] - holeRows[i - 1]);
        least = std::min(least, holeRows[i] - holeRows[i - 1]);
    }
    EXPECT_GE(most - least, 2.0);
}

TEST(RealScanFeatures, ShortToothAndTeethCutByThePictureEdge) {
    SyntheticStampSpec spec = Plain();
    spec.shortTooth = true;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const QPointF tip = s.truth.shortToothTip;
    ASSERT_FALSE(tip.isNull());
    EXPECT_NEAR(tip.y(), s.truth.outerTop.y1() - 1, 1e-9);
    // Two pixels beyond the outer line the short tooth has ended while its neighbours still reach on.
    const double beyond = s.truth.outerTop.y1() - 2.5;
    EXPECT_LT(Luma(At(s, tip.x(), beyond)), 60);
    EXPECT_GT(Luma(At(s, tip.x() + spec.holePitch, beyond)), 200);
    EXPECT_GT(Luma(At(s, tip.x() - spec.holePitch, beyond)), 200);

    spec = Plain();
    CutByPictureEdge(spec, StampSide::Left, 2);
    const SyntheticStamp cut = MakeSyntheticStamp(spec);
    EXPECT_NEAR(cut.truth.outerLeft.x1(), 2, 1e-9);
    // Column 0 is paper on a tooth row and surround on a hole row: the teeth run off the picture.
    const int holeRow = static_cast<int>(cut.truth.centre.y());
    const int toothRow = holeRow + static_cast<int>(spec.holePitch / 2);
    EXPECT_GT(Luma(cut.image.pixel(0, toothRow)), 200);
    EXPECT_LT(Luma(cut.image.pixel(0, holeRow)), 60);
    EXPECT_EQ(FirstPaperColumn(cut, holeRow), 2);
}

// A stamp run off the picture on each side in turn: its outer line lies beyond the picture's edge by the cut, the
// picture's outermost row or column along that side is paper, and the opposite side keeps its surround.
TEST(RealScanFeatures, PaperCutByThePictureEdgeOnEachSide) {
    for (const StampSide side : {StampSide::Left, StampSide::Right, StampSide::Top, StampSide::Bottom}) {
        SCOPED_TRACE(static_cast<int>(side));
        SyntheticStampSpec spec = Plain();
        spec.tiltDegrees = 1;
        CutByPictureEdge(spec, side, -12);
        const SyntheticStamp s = MakeSyntheticStamp(spec);
        const SyntheticStampTruth& t = s.truth;
        const int w = s.image.width(), h = s.image.height();
        const int midX = static_cast<int>(t.centre.x()), midY = static_cast<int>(t.centre.y());
        switch (side) {
            case StampSide::Left:
                EXPECT_NEAR(std::min(t.outerLeft.x1(), t.outerLeft.x2()), -12, 1e-9);
                EXPECT_GT(Luma(s.image.pixel(0, midY)), 200);
                EXPECT_LT(Luma(s.image.pixel(w - 1, midY)), 60);
                break;
            case StampSide::Right:
                EXPECT_NEAR(std::max(t.outerRight.x1(), t.outerRight.x2()), w + 12, 1e-9);
                EXPECT_GT(Luma(s.image.pixel(w - 1, midY)), 200);
                EXPECT_LT(Luma(s.image.pixel(0, midY)), 60);
                break;
            case StampSide::Top:
                EXPECT_NEAR(std::min(t.outerTop.y1(), t.outerTop.y2()), -12, 1e-9);
                EXPECT_GT(Luma(s.image.pixel(midX, 0)), 200);
                EXPECT_LT(Luma(s.image.pixel(midX, h - 1)), 60);
                break;
            case StampSide::Bottom:
                EXPECT_NEAR(std::max(t.outerBottom.y1(), t.outerBottom.y2()), h + 12, 1e-9);
                EXPECT_GT(Luma(s.image.pixel(midX, h - 1)), 200);
                EXPECT_LT(Luma(s.image.pixel(midX, 0)), 60);
                break;
        }
    }
}

// Per-channel deviation of the margin from the paper colour, over a block of the left margin.
struct MarginStats {
    double meanBlue = 0;
    double spreadRed = 0;  // standard deviation
};
MarginStats LeftMarginBlock(const SyntheticStamp& s, double fromOuter, double width) {
    double sum = 0, sumRed = 0, sumRed2 = 0;
    int n = 0;
    const int x0 = static_cast<int>(std::round(s.truth.outerLeft.x1() + fromOuter));
    for (int y = static_cast<int>(s.truth.centre.y()) - 40; y < static_cast<int>(s.truth.centre.y()) + 40; ++y)
        for (int x = x0; x < x0 + static_cast<int>(width); ++x, ++n) {
            const QRgb c = s.image.pixel(x, y);
            sum += qBlue(c);
            sumRed += qRed(c);
            sumRed2 += qRed(c) * qRed(c);
        }
    const double meanRed = sumRed / n;
    return {sum / n, std::sqrt(sumRed2 / n - meanRed * meanRed)};
}

TEST(RealScanFeatures, PaperTextureAndTonedEdges) {
    SyntheticStampSpec spec = Plain();
    const double plainSpread = LeftMarginBlock(MakeSyntheticStamp(spec), 10, 10).spreadRed;
    EXPECT_LT(plainSpread, 3);
    spec.paperTexture = 20;
    // Uniform noise of +-20 has a standard deviation of 20 / sqrt(3).
    EXPECT_NEAR(LeftMarginBlock(MakeSyntheticStamp(spec), 10, 10).spreadRed, 20 / std::sqrt(3.0), 1.5);

    spec = Plain();
    spec.edgeToning = 60;
    const SyntheticStamp toned = MakeSyntheticStamp(spec);
    // Where the margin colour is measured (3 and 4 pixels inside the outer line) the blue is down by the toning;
    // past twice the toning width the paper is clean.
    EXPECT_NEAR(LeftMarginBlock(toned, 3, 2).meanBlue, 208 - 60, 1.5);
    EXPECT_NEAR(LeftMarginBlock(toned, 2 * spec.toningWidth + 1, 8).meanBlue, 208, 1.5);
    // Between the two the toning fades evenly: 12.5 pixels in (a pixel's centre) it is (16 - 12.5) / 8 of the full.
    EXPECT_NEAR(LeftMarginBlock(toned, 12, 1).meanBlue, 208 - 60 * 3.5 / 8, 1.5);
}

TEST(RealScanFeatures, FrameLineAndPaleInk) {
    SyntheticStampSpec spec = Plain();
    spec.frameLine = 2;
    spec.frameGap = 3;
    spec.paleDesign = true;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const double edge = s.truth.innerLeft.x1();
    const double row = s.truth.centre.y();
    EXPECT_GT(Luma(At(s, edge - 1, row)), 200);   // margin
    EXPECT_LT(Luma(At(s, edge + 0.5, row)), 90);  // the frame line, on the truth's inner line
    EXPECT_LT(Luma(At(s, edge + 1.5, row)), 90);
    EXPECT_GT(Luma(At(s, edge + 3.5, row)), 200);  // the gap
    // The pale body: within 26 of the paper in every channel, yet not paper.
    const QRgb body = At(s, edge + 20, row);
    const QRgb paperPixel = At(s, edge - 10, row);
    for (int shift : {16, 8, 0}) {
        const int d =
            std::abs(static_cast<int>((body >> shift) & 0xFF) - static_cast<int>((paperPixel >> shift) & 0xFF));
        EXPECT_GE(d, 10);
        EXPECT_LE(d, 32);
    }
    EXPECT_EQ(s.truth.designColour & 0xFF, 236 - 20);
}

TEST(RealScanFeatures, PostmarkInksMarginAndDesign) {
    SyntheticStampSpec spec = Plain();
    spec.postmark.enabled = true;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    const PostmarkTruth& pm = s.truth.postmark;
    // By default the ring is centred on the design's top-right corner.
    EXPECT_NEAR(pm.centre.x(), s.truth.innerRight.x1(), 1e-9);
    EXPECT_NEAR(pm.centre.y(), s.truth.innerTop.y1(), 1e-9);
    EXPECT_NEAR(pm.radius, 0.22 * 240, 1e-9);
    const QRectF paper(s.truth.outerCorners[0], s.truth.outerCorners[3]);
    const QRectF design(s.truth.innerLeft.p1(), s.truth.innerRight.p2());
    int onMargin = 0, onDesign = 0;
    for (int deg = 0; deg < 360; deg += 3) {
        const double a = deg * std::numbers::pi / 180;
        const QPointF p = pm.centre + QPointF(std::cos(a), std::sin(a)) * pm.radius;
        if (!paper.adjusted(1, 1, -1, -1).contains(p)) continue;
        const QRgb c = At(s, p.x(), p.y());
        EXPECT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}), 24) << deg;
        (design.contains(p) ? onDesign : onMargin)++;
        // Off the ring the paper or design shows (on the right half, away from the wavy lines).
        const QPointF off = pm.centre + QPointF(std::cos(a), std::sin(a)) * (pm.radius + pm.ringWidth / 2 + 2);
        if (std::cos(a) > 0 && paper.adjusted(1, 1, -1, -1).contains(off)) {
            EXPECT_GT(Luma(At(s, off.x(), off.y())), 50) << deg;
        }
    }
    EXPECT_GT(onMargin, 5);
    EXPECT_GT(onDesign, 5);
    // The wavy lines: inked where they lie on the paper, reaching across the left margin.
    ASSERT_EQ(pm.lines.size(), 3u);
    int lineInk = 0, lineLeftMargin = 0;
    for (const QPolygonF& line : pm.lines)
        for (const QPointF& p : line) {
            if (!paper.adjusted(1, 1, -1, -1).contains(p)) continue;
            const QRgb c = At(s, p.x(), p.y());
            lineInk += std::max({qRed(c), qGreen(c), qBlue(c)}) <= 40;
            lineLeftMargin += p.x() < s.truth.innerLeft.x1() - 2;
        }
    EXPECT_GT(lineInk, 100);
    EXPECT_GT(lineLeftMargin, 10);

    // Without the ring the wavy lines stand alone; straight, they are bars with their edges on pixel rows.
    spec.postmark.ring = false;
    spec.postmark.waveAmplitude = 0;
    spec.postmark.wavyLines = 1;
    spec.postmark.lineOffset = 0;
    spec.postmark.lineWidth = 4;
    spec.postmark.centreV = 0;
    const SyntheticStamp bar = MakeSyntheticStamp(spec);
    EXPECT_EQ(bar.truth.postmark.ringWidth, 0);
    const QPointF north = bar.truth.postmark.centre - QPointF(0, bar.truth.postmark.radius);
    EXPECT_GT(Luma(At(bar, north.x(), north.y())), 50);
    const int row = static_cast<int>(bar.truth.centre.y());  // the canvas centre lies on a pixel boundary
    const int x = static_cast<int>(bar.truth.innerLeft.x1()) + 10;
    EXPECT_LE(qRed(bar.image.pixel(x, row - 2)), 12);
    EXPECT_LE(qRed(bar.image.pixel(x, row + 1)), 12);
    EXPECT_GT(Luma(bar.image.pixel(x, row - 3)), 60);
    EXPECT_GT(Luma(bar.image.pixel(x, row + 2)), 60);
}

TEST(RealScanFeatures, TiltedPaperWithTheDesignLeaningAgainstIt) {
    SyntheticStampSpec spec = Plain();
    spec.tiltDegrees = 1.5;
    spec.designTiltDegrees = -0.75;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    EXPECT_NEAR(LineTiltDegrees(s.truth.outerLeft), 1.5, 1e-9);
    EXPECT_NEAR(LineTiltDegrees(s.truth.innerLeft), 0.75, 1e-9);
    EXPECT_NEAR(LineTiltDegrees(s.truth.innerTop), 0.75, 1e-9);
    // The design edge on the picture: the middle of the left inner line separates margin from design ink.
    const QPointF m = s.truth.innerLeft.center();
    EXPECT_GT(Luma(At(s, m.x() - 1.5, m.y())), 200);
    EXPECT_LT(Luma(At(s, m.x() + 1.5, m.y())), 150);
}

TEST(RealScanFeatures, NoPureMarkerColoursWithEveryFeature) {
    SyntheticStampSpec spec = Plain();
    spec.dustSpecks = 10;
    spec.watermarkText = true;
    spec.neighbourStrip = true;
    spec.surroundGradient = true;
    spec.perfJitter = 2;
    spec.shortTooth = true;
    spec.paperTexture = 30;
    spec.edgeToning = 60;
    spec.frameLine = 2;
    spec.postmark.enabled = true;
    spec.cancellation = true;
    spec.tiltDegrees = -2;
    const SyntheticStamp s = MakeSyntheticStamp(spec);
    int marker = 0;
    for (int y = 0; y < s.image.height(); ++y)
        for (int x = 0; x < s.image.width(); ++x) {
            const QRgb c = s.image.pixel(x, y);
            for (int v : {qRed(c), qGreen(c), qBlue(c)}) marker += v == 0 || v == 255;
        }
    EXPECT_EQ(marker, 0);
}

}  // namespace
}  // namespace orv::testing
