// The finder's size band on pictures of each band: every figure that measures a feature of the stamp in pixels is
// multiplied by the band's factor (1, 2, 4, 8), at the figure's exact edge on each side. Each case runs the finder's
// own stage on a picture of the band's size (the smallest area of the band, or just under the first band; wider than
// high, so that a side taken twice for the area would choose another band) with the feature placed one column inside and one column outside the figure times the factor:
// - the hole-bottom search: from 3 columns before the middle of a hole's run to 20 after it;
// - the hole bottoms fitted for the final perforation line: within 5 columns of their mean, both bounds included;
// - the edge points of a perforated side: within 15 columns of their mean, strictly;
// - the margin colour and the margin points of the design analysis: from 2 to 6 columns inside the green line.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "finder/design_side.h"
#include "finder/finder_context.h"
#include "finder/perforation_line.h"
#include "finder/point_records.h"
#include "finder/size_band.h"
#include "foundation/colour.h"

namespace orv::finder::size_band_figures {
namespace {

struct Band {
    int factor;
    int width, height;
    const char* side;  // the side the stage works for (it names the point files)
};

void PrintTo(const Band& b, std::ostream* os) {
    *os << "factor " << b.factor << " (" << b.width << " x " << b.height << ", side " << b.side << ")";
}

const Band kBands[] = {
    {1, 1249, 1000, "L"},  // 1,249,000 pixels: just under the first band
    {2, 1250, 1000, "B"},
    {4, 2500, 2000, "R"},
    {8, 5000, 4000, "T"},
};

// A picture in one colour, made row by row (a scan-sized picture pixel by pixel would take long).
QImage OneColour(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Paints PixelBuffer columns first..last (counted from 1, inclusive) of PixelBuffer row y.
void PaintRun(QImage& image, int y, int first, int last, QRgb colour) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y - 1));
    std::fill(row + (first - 1), row + last, colour);
}

class SizeBandFigures : public ::testing::TestWithParam<Band> {
protected:
    void SetUp() override {
        ASSERT_EQ(SizeFactor(GetParam().width, GetParam().height), GetParam().factor);
        ASSERT_TRUE(dir.isValid());
    }
    FinderContext context() {
        return FinderContext{state, status, pb, fits, dir.path() + QLatin1Char('/'), QString(), {}, {}, {}, {}, {}};
    }
    QStringList file(const QString& name) const { return ReadRecords(dir.path() + QLatin1Char('/') + name); }
    QString side() const { return QString::fromLatin1(GetParam().side); }

    QTemporaryDir dir;
    FinderState state;
    RunStatus status;
    PixelBuffer pb;
    outer_edges::FittedSideLinesRecord fits;
};

const QRgb kBlackPixel = qRgb(0, 0, 0);
const QRgb kWhitePixel = qRgb(255, 255, 255);

// The hole walk runs down GreenLinePoints at column C; a hole is a run of five rows whose pixel there is not white.
// Its bottom, searched on the row of the run's middle entry (the fourth row) from C - 3f to C + 20f, is the first
// column whose next pixels are paper: here the last column of the hole's black. A hole whose black ends before the
// search's first column has its bottom at that first column (its next pixels are the white beyond the black).
TEST_P(SizeBandFigures, TheHoleBottomSearchReachesBackAndForwardByTheFactor) {
    const int f = GetParam().factor;
    const int W = GetParam().width, H = GetParam().height;
    constexpr int C = 40;
    const int back = C - 3 * f, forward = C + 20 * f;
    QImage image = OneColour(W, H, kWhitePixel);
    struct Hole {
        int top;
        int blackTo;  // the hole's black runs from column 1 to here
    };
    const Hole holes[] = {{20, back}, {60, forward}, {100, forward + 1}, {140, back - 1}};
    for (const Hole& h : holes)
        for (int y = h.top; y < h.top + 5; ++y) {
            PaintRun(image, y, 1, h.blackTo, kBlackPixel);
            // Where the black ends before the walked column, the column itself is paper that is not white.
            if (h.blackTo < C) PaintRun(image, y, C, C, qRgb(128, 128, 128));
        }
    WorkPicture picture;
    picture.setPicture(image);
    state.GreenLinePoints.clear();
    for (int y = 10; y <= 180; ++y) state.GreenLinePoints.push_back({int16_t(C), int16_t(y)});
    state.PerfStraightEdge = false;
    FinderContext ctx = context();
    FindHoleBottoms(ctx, picture, side());
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_EQ(file(HoleBottomFile(side())),
              (QStringList{Record({back, 23}), Record({forward, 63}), Record({back, 143})}))
        << "the hole ending at the search's first column, one at its last, none just beyond it, and one ending just "
           "before the first column";
}

// The final perforation line's fit keeps the hole bottoms within 5f of their mean, both bounds included; it takes
// the factor from the side picture it draws on.
TEST_P(SizeBandFigures, TheFinalLineFitsTheHoleBottomsWithinFiveTimesTheFactorOfTheirMean) {
    const int f = GetParam().factor;
    constexpr int M = 200;
    const int band = 5 * f;
    // Mean M: the two outside the band on each side balance the two on its edges.
    WriteRecords(dir.path() + QLatin1Char('/') + HoleBottomFile(side()),
                 {Record({M, 10}), Record({M - band, 20}), Record({M + band, 30}), Record({M - band - 1, 40}),
                  Record({M + band + 1, 50}), Record({M, 60}), Record({M, 70})});
    state.PerfSide = side();
    WorkPicture perf, display;
    perf.setPicture(OneColour(GetParam().width, GetParam().height, kBlackPixel));
    display.setPicture(perf.picture());
    FinderContext ctx = context();
    DrawPerfLine(ctx, perf, SideCanvas(display));
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_EQ(state.Y, (std::vector<double>{M, double(M - band), double(M + band), M, M}));
    EXPECT_EQ(state.X, (std::vector<double>{10, 20, 30, 60, 70}));
}

// A perforated side's edge points: per row the column before a stamp run, kept when strictly within 15f of their
// mean and stored one column out. The stamp's edge lies at column B, with four deviations that balance about the
// mean: two blocks of five rows whose edge lies d further left (three points each, d columns left of the others) and
// two single rows whose edge lies d further right (three points each, d right), for d = 15f - 1 (kept) and 15f
// (dropped).
TEST_P(SizeBandFigures, ThePerforatedSidesEdgePointsLieWithinFifteenTimesTheFactorOfTheirMean) {
    const int f = GetParam().factor;
    const int W = GetParam().width, H = GetParam().height;
    const int reach = 15 * f;
    const int B = 2 * reach + 20;
    ASSERT_LT(B + reach, W / 4) << "the edge rows are found over the middle half of the columns";
    const std::map<int, int> edgeOfRow = {{200, B - (reach - 1)}, {201, B - (reach - 1)}, {202, B - (reach - 1)},
                                          {203, B - (reach - 1)}, {204, B - (reach - 1)}, {300, B - reach},
                                          {301, B - reach},       {302, B - reach},       {303, B - reach},
                                          {304, B - reach},       {400, B + (reach - 1)}, {500, B + reach}};
    QImage image = OneColour(W, H, kBlackPixel);
    for (int y = 50; y <= H - 50; ++y) {
        const auto at = edgeOfRow.find(y);
        PaintRun(image, y, at == edgeOfRow.end() ? B : at->second, W, kWhitePixel);
    }
    WorkPicture picture;
    picture.setPicture(image);
    pb.load(picture);
    state.PerfStraightEdge = false;
    FinderContext ctx = context();
    CollectEdgePoints(ctx, picture, side());
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    std::map<int, int> columns;  // stored column: points
    for (const FinderPoint& p : state.FinderEdgePoints) ++columns[p.x];
    ASSERT_EQ(columns.size(), 3u) << "the edge, and one deviation on each side of it";
    // The edge's own points are stored at B - 2; the kept deviations at B - reach - 1 and B + reach - 3.
    EXPECT_GT(columns[B - 2], 0);
    EXPECT_EQ(columns[B - reach - 1], 3) << "the block 15f - 1 left of the mean";
    EXPECT_EQ(columns[B + reach - 3], 3) << "the row 15f - 1 right of the mean";
    EXPECT_EQ(columns.count(B - reach - 2), 0u) << "the block 15f left of the mean";
    EXPECT_EQ(columns.count(B + reach - 2), 0u) << "the row 15f right of the mean";
}

// The design analysis takes the margin's colour from the columns 2f to 6f inside the green line and a row's margin
// point 2f inside it; its inward run starts one column before that. The margin there is one colour; the columns just
// before and just after carry a paler paper (within 50 of the margin, so not darker) that would change the margin
// colour if they were taken.
TEST_P(SizeBandFigures, TheMarginIsTakenFromTwoToSixTimesTheFactorInsideTheGreenLine) {
    const int f = GetParam().factor;
    const int W = GetParam().width, H = GetParam().height;
    constexpr int G = 12;
    const int from = G + 2 * f, to = G + 6 * f, design = to + 10;
    const QRgb margin = qRgb(200, 190, 180), edge = qRgb(160, 150, 140), ink = qRgb(60, 50, 40);
    const QRgb green = ToQRgb(kGreen);
    QImage image = OneColour(W, H, margin);
    for (int y = 1; y <= H; ++y) {
        PaintRun(image, y, G, G, green);
        PaintRun(image, y, G + 1, from - 1, edge);
        PaintRun(image, y, to + 1, design - 1, edge);
        PaintRun(image, y, design, W, ink);
    }
    PaintRun(image, 5, 1, W, green);
    PaintRun(image, H - 5, 1, W, green);
    WorkPicture picture;
    picture.setPicture(image);
    pb.load(picture);
    state = FinderState{};
    state.DesignSide = side();
    FinderContext ctx = context();
    AnalyseDesignSide(ctx, picture);
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_EQ(state.FinderMarginColor, (FinderColour{200, 190, 180}));
    ASSERT_FALSE(state.MarginPoints.empty());
    EXPECT_EQ(state.MarginPoints.front(), (FinderPoint{int16_t(from), 7}));
    EXPECT_EQ(state.MarginPoints.size(), size_t(H - 5 - 2 - 7)) << "every row but the last between the limits";
    ASSERT_FALSE(state.InwardRuns.empty());
    EXPECT_EQ(state.InwardRuns.front(), (InwardRun{int16_t(from - 1), 6, int16_t(design - (from - 1) + 1)}));
}

INSTANTIATE_TEST_SUITE_P(Bands, SizeBandFigures, ::testing::ValuesIn(kBands),
                         [](const auto& info) { return "factor" + std::to_string(info.param.factor); });

}  // namespace
}  // namespace orv::finder::size_band_figures
