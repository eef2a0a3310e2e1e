#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygonF>
#include <QThreadPool>
#include <QTransform>
#include <cmath>
#include <map>

#include "outer_edges/background_region.h"
#include "outer_edges/corner_search.h"
#include "outer_edges/edge_filter.h"
#include "outer_test_util.h"

namespace orv::outer_edges {
namespace {

using test::LineFile;

// A pure blue w x h stamp turned by `degrees` (clockwise on screen) on pure green, with a `border` frame around the
// turned stamp, as the pipeline's silhouettes have. Returns the four corners (top-left, top-right, bottom-left,
// bottom-right) in PixelBuffer indices.
QImage Silhouette(int w, int h, int border, double degrees, std::array<QPointF, 4>& corners) {
    QTransform turn;
    turn.rotate(degrees);
    const QRectF box = turn.map(QPolygonF(QRectF(0, 0, w, h))).boundingRect();
    QTransform t = turn * QTransform::fromTranslate(border - box.left(), border - box.top());
    QImage img(static_cast<int>(std::ceil(box.width())) + 2 * border,
               static_cast<int>(std::ceil(box.height())) + 2 * border, QImage::Format_RGB32);
    img.fill(ToQRgb(kGreen));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ToQRgb(kBlue)));
    p.drawPolygon(t.map(QPolygonF(QRectF(0, 0, w, h))));
    p.end();
    // Continuous corner -> the pixel it lies in -> PixelBuffer index; corner pixels lie half a pixel inside.
    const QPointF raw[4] = {t.map(QPointF(0.5, 0.5)), t.map(QPointF(w - 0.5, 0.5)), t.map(QPointF(0.5, h - 0.5)),
                            t.map(QPointF(w - 0.5, h - 0.5))};
    for (int i = 0; i < 4; ++i) corners[i] = QPointF(std::floor(raw[i].x()) + 1, std::floor(raw[i].y()) + 1);
    return img;
}

class CornerSearchTest : public ::testing::TestWithParam<double> {
protected:
    testing::TempSession s;
};

TEST_P(CornerSearchTest, FindsTheEightSideEndsAndLeavesPicTemp) {
    std::array<QPointF, 4> c;
    const QImage silhouette = Silhouette(300, 400, 15, GetParam(), c);
    s->workspace.picTemp.setPicture(silhouette);
    GetTLandBRcornersAgain(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto& t = s->outerEdges.outer.CornerTable;
    // Entry order: top (TL, TR), bottom (BL, BR), left (TL, BL), right (TR, BR).
    // An entry is the last pixel of its 4 x 4 mark (largest x, then largest y) after the turn back, and the scans
    // confirm a pixel only with blue neighbours in their layout, so entries lie up to 7 px from the geometric
    // corner, mostly along the side; the raw-point scans start 10 px inside them.
    const QPointF expected[kCornerCount] = {c[0], c[1], c[2], c[3], c[0], c[2], c[1], c[3]};
    for (int i = 0; i < kCornerCount; ++i) {
        EXPECT_NEAR(t[i].x, expected[i].x(), 8) << "entry " << i + 1;
        EXPECT_NEAR(t[i].y, expected[i].y(), 8) << "entry " << i + 1;
    }
    EXPECT_EQ(s->workspace.picTemp.picture(), silhouette);
    EXPECT_EQ(s->workspace.picTemp.surface(), silhouette);
}

INSTANTIATE_TEST_SUITE_P(StraightAndTurned, CornerSearchTest, ::testing::Values(0.0, 2.0, -2.0));

TEST(CornerSearch, TurnBackGivesTheSilhouetteAtItsSizeAndPlace) {
    std::array<QPointF, 4> c;
    const QImage silhouette = Silhouette(300, 400, 15, 0, c);
    const QImage back = TurnSilhouetteBack(TurnSilhouette(silhouette, 1500), -1500, silhouette.size());
    ASSERT_EQ(back.size(), silhouette.size());
    // The stamp's top-left pixel stays within a pixel of its place.
    int firstX = -1, firstY = -1;
    for (int y = 0; y < back.height() && firstY < 0; ++y)
        for (int x = 0; x < back.width(); ++x)
            if (FromQRgb(back.pixel(x, y)) == kBlue) {
                firstX = x;
                firstY = y;
                break;
            }
    EXPECT_NEAR(firstY, 15, 1);
    EXPECT_NEAR(firstX, 15, 1);
}

TEST(CornerSearch, MarkerLayoutsNeedFourBlueNeighbours) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(ToQRgb(kBlue));
    PixelBuffer pb;
    pb.load(img);
    EXPECT_TRUE(IsMarkerPixel(pb, 5, 5, MarkerLayout::BelowRight));
    EXPECT_TRUE(IsMarkerPixel(pb, 5, 5, MarkerLayout::AboveRight));
    EXPECT_TRUE(IsMarkerPixel(pb, 5, 5, MarkerLayout::BelowLeft));
    pb.set(1, 7, 8, 0);  // (+2, +3)
    EXPECT_FALSE(IsMarkerPixel(pb, 5, 5, MarkerLayout::BelowRight));
    pb.set(1, 4, 6, 0);  // (-1, +1)
    EXPECT_FALSE(IsMarkerPixel(pb, 5, 5, MarkerLayout::BelowLeft));
    EXPECT_TRUE(IsMarkerPixel(pb, 5, 5, MarkerLayout::AboveRight));
    // A test reaching outside the buffer is a failure, not a read past its end.
    EXPECT_THROW(IsMarkerPixel(pb, 9, 9, MarkerLayout::BelowRight), StepFailure);
}

TEST(CornerSearch, NoStampKeepsTheOldEntries) {
    testing::TempSession s;
    QImage green(80, 60, QImage::Format_RGB32);
    green.fill(ToQRgb(kGreen));
    s->workspace.picTemp.setPicture(green);
    s->outerEdges.outer.CornerTable[0] = {7, 8};
    GetTLandBRcornersAgain(*s);
    EXPECT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(s->outerEdges.outer.CornerTable[0], (CornerPoint{7, 8}));
    EXPECT_EQ(s->workspace.picTemp.picture(), green);
}

TEST(CornerSearch, DebugWritesBothPictures) {
    testing::TempSession s;
    std::array<QPointF, 4> c;
    s->workspace.picTemp.setPicture(Silhouette(60, 80, 15, 0, c));
    s->settings.Debug = true;
    GetTLandBRcornersAgain(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_TRUE(QFile::exists(LineFile(*s, "GetTLandBRcornersAgain1.bmp")));
    EXPECT_TRUE(QFile::exists(LineFile(*s, "withCornerMarks.bmp")));
}

// The search reads the turned silhouette pixel by pixel without turning it, except with "Debug" ticked, where the
// turned pictures are written to disk and so are made whole. Both must find the same corners and fail alike, on
// stamps of every shape: turned rectangles, perforated edges, blobs, stamps cut by the frame, several pieces,
// pictures too small to search.
QImage Shape(int kind, int w, int h, uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQRgb(kGreen));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ToQRgb(kBlue)));
    uint32_t v = seed;
    auto next = [&v](int n) {
        v = v * 1664525u + 1013904223u;
        return int((v >> 8) % uint32_t(std::max(n, 1)));
    };
    switch (kind) {
        case 0: {  // a turned rectangle
            QTransform t;
            t.translate(w / 2.0, h / 2.0);
            t.rotate(next(41) - 20 + next(10) / 10.0);
            const double a = w * (0.25 + next(20) / 100.0), b = h * (0.25 + next(20) / 100.0);
            p.drawPolygon(t.map(QPolygonF(QRectF(-a, -b, 2 * a, 2 * b))));
            break;
        }
        case 1: {  // a perforated rectangle: round holes along every edge
            const QRect r(w / 6, h / 6, w * 2 / 3, h * 2 / 3);
            p.drawRect(r);
            p.setBrush(QColor(ToQRgb(kGreen)));
            const int pitch = 6 + next(8), radius = 2 + next(3);
            for (int x = r.left(); x <= r.right(); x += pitch) {
                p.drawEllipse(QPoint(x, r.top()), radius, radius);
                p.drawEllipse(QPoint(x, r.bottom()), radius, radius);
            }
            for (int y = r.top(); y <= r.bottom(); y += pitch) {
                p.drawEllipse(QPoint(r.left(), y), radius, radius);
                p.drawEllipse(QPoint(r.right(), y), radius, radius);
            }
            break;
        }
        case 2:  // blobs, possibly several and touching the edges
            for (int i = 0; i < 1 + next(3); ++i)
                p.drawEllipse(QPoint(next(w), next(h)), 3 + next(w / 2), 3 + next(h / 2));
            break;
        case 3:  // nothing but a few single blue pixels
            for (int i = 0; i < next(6); ++i) img.setPixel(next(w), next(h), ToQRgb(kBlue));
            break;
        default:  // blue everywhere
            img.fill(ToQRgb(kBlue));
            break;
    }
    return img;
}

TEST(CornerSearch, ReadingThePixelsFindsWhatTurningThePicturesFinds) {
    int compared = 0, failed = 0;
    const QSize sizes[] = {{20, 20}, {31, 33}, {36, 80}, {60, 45}, {97, 131}, {180, 140}};
    for (const QSize& size : sizes)
        for (int kind = 0; kind < 5; ++kind)
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                const QImage shape = Shape(kind, size.width(), size.height(), seed * 7919u + uint32_t(kind));
                std::array<CornerPoint, kCornerCount> table[2];
                int flags[2];
                for (int debug = 0; debug < 2; ++debug) {
                    testing::TempSession s;
                    s->settings.Debug = debug == 1;
                    s->workspace.picTemp.setPicture(shape);
                    for (int i = 0; i < kCornerCount; ++i) s->outerEdges.outer.CornerTable[i] = {int16_t(-i), 3};
                    GetTLandBRcornersAgain(*s);
                    table[debug] = s->outerEdges.outer.CornerTable;
                    flags[debug] = s->status.ErrorFlag;
                    if (flags[debug] == 0) {
                        EXPECT_EQ(s->workspace.picTemp.picture(), shape);
                    }
                }
                const std::string what =
                    std::to_string(size.width()) + "x" + std::to_string(size.height()) + " kind " +
                    std::to_string(kind) + " seed " + std::to_string(seed);
                EXPECT_EQ(flags[0], flags[1]) << what;
                for (int i = 0; i < kCornerCount; ++i) {
                    EXPECT_EQ(table[0][i].x, table[1][i].x) << what << " entry " << i;
                    EXPECT_EQ(table[0][i].y, table[1][i].y) << what << " entry " << i;
                }
                ++compared;
                failed += flags[0];
            }
    // The cases reach both outcomes.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, compared);
}

class MiddleAvgTest : public ::testing::Test {
protected:
    testing::TempSession s;
};

TEST_F(MiddleAvgTest, SilhouetteAndRawEdgePointsOfARectangle) {
    // picImage: a grey 300 x 400 stamp on a black 15-px frame; picTemp its clean twin.
    QImage stamp(330, 430, QImage::Format_RGB32);
    stamp.fill(ToQRgb(kBlack));
    {
        QPainter p(&stamp);
        p.fillRect(15, 15, 300, 400, QColor(200, 190, 180));
    }
    s->workspace.picImage.setPicture(stamp);
    s->workspace.picTemp.setPicture(stamp);
    setRegion(*s);
    const QImage& silhouette = s->workspace.picTemp.picture();
    EXPECT_EQ(FromQRgb(silhouette.pixel(0, 0)), kGreen);
    EXPECT_EQ(FromQRgb(silhouette.pixel(14, 200)), kGreen);
    EXPECT_EQ(FromQRgb(silhouette.pixel(15, 200)), kBlue);
    EXPECT_EQ(s->workspace.picImage.picture(), stamp);

    GetMiddleAvg(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_EQ(s->workspace.picTemp.picture(), stamp);
    const auto left = ReadEdgePointFile(LineFile(*s, "Lines46.dat"));
    const auto right = ReadEdgePointFile(LineFile(*s, "Lines59.dat"));
    const auto top = ReadEdgePointFile(LineFile(*s, "Lines73.dat"));
    const auto bottom = ReadEdgePointFile(LineFile(*s, "Lines08.dat"));
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    for (const RawPoint& p : left) EXPECT_EQ(p.X, 16);
    for (const RawPoint& p : right) EXPECT_EQ(p.X, 315);
    for (const RawPoint& p : top) EXPECT_EQ(p.Y, 16);
    for (const RawPoint& p : bottom) EXPECT_EQ(p.Y, 415);
    // Scan lines run between the corners, 10 in from each.
    const auto& c = s->outerEdges.outer.CornerTable;
    EXPECT_EQ(left.front().Y, c[kUpperOfLeft].y + 10);
    EXPECT_EQ(left.back().Y, c[kLowerOfLeft].y - 10);
    EXPECT_EQ(right.front().Y, c[kUpperOfRight].y + 10);
    EXPECT_EQ(top.front().X, c[kTopLeftOfTop].x + 10);
    EXPECT_EQ(top.back().X, c[kTopRightOfTop].x - 10);
    EXPECT_EQ(bottom.front().X, c[kBottomLeftOfBottom].x + 10);
    EXPECT_EQ(bottom.back().X, c[kBottomRightOfBottom].x - 10);
}

TEST_F(MiddleAvgTest, StampTouchingTheLeftEdgeInARowGivesXOne) {
    std::array<QPointF, 4> c;
    QImage img = Silhouette(300, 300, 15, 0, c);
    for (int x = 0; x < 15; ++x) img.setPixel(x, 150, ToQRgb(kBlue));
    s->workspace.picTemp.setPicture(img);
    s->outerEdges.outer.PicTempBeforeRegion = img;
    GetMiddleAvg(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    const auto left = ReadEdgePointFile(LineFile(*s, "Lines46.dat"));
    int touching = 0;
    for (const RawPoint& p : left)
        if (p.Y == 151) touching = p.X;
    EXPECT_EQ(touching, 1);
    // The top side's points all lie on the stamp's top row.
    for (const RawPoint& p : ReadEdgePointFile(LineFile(*s, "Lines73.dat"))) EXPECT_EQ(p.Y, 16);
}

// A pixel an earlier side took is no stamp for a later one: notches cut into the left and the top side meet, so that
// the left side's rows take the first pixels of one top column, which walks on past them.
TEST_F(MiddleAvgTest, ALaterSideWalksOnPastThePixelsAnEarlierSideTook) {
    std::array<QPointF, 4> c;
    QImage img = Silhouette(300, 300, 15, 0, c);
    {
        QPainter p(&img);
        p.fillRect(QRect(QPoint(15, 150), QPoint(140, 160)), QColor(ToQRgb(kGreen)));  // into the left side
        p.fillRect(QRect(QPoint(135, 0), QPoint(145, 154)), QColor(ToQRgb(kGreen)));   // into the top side
    }
    s->workspace.picTemp.setPicture(img);
    s->outerEdges.outer.PicTempBeforeRegion = img;
    GetMiddleAvg(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    std::map<int, int> leftX, topY;
    for (const RawPoint& p : ReadEdgePointFile(LineFile(*s, "Lines46.dat"))) leftX[p.Y] = p.X;
    for (const RawPoint& p : ReadEdgePointFile(LineFile(*s, "Lines73.dat"))) topY[p.X] = p.Y;
    for (int y = 151; y <= 155; ++y) EXPECT_EQ(leftX[y], 147) << y;  // where both notches cut
    for (int y = 156; y <= 161; ++y) EXPECT_EQ(leftX[y], 142) << y;
    EXPECT_EQ(topY[141], 162);
    EXPECT_EQ(topY[142], 162);  // its pixels of rows 156 .. 161 went to the left side
    EXPECT_EQ(topY[143], 156);
    EXPECT_EQ(topY[146], 156);
}

TEST_F(MiddleAvgTest, FailedSearchLeavesPicTempAndWritesNoFile) {
    s->workspace.picTemp.makeBlank(20, 20, kGreen);  // too small to turn back inside its frame
    s->outerEdges.outer.PicTempBeforeRegion = QImage(5, 5, QImage::Format_RGB32);
    GetMiddleAvg(*s);
    EXPECT_EQ(s->status.ErrorFlag, 1);
    EXPECT_FALSE(QFile::exists(LineFile(*s, "Lines46.dat")));
}

TEST_F(MiddleAvgTest, CornersLessThanTwentyApartGiveAnEmptyFile) {
    std::array<QPointF, 4> c;
    const QImage img = Silhouette(18, 300, 15, 0, c);
    s->workspace.picTemp.setPicture(img);
    s->outerEdges.outer.PicTempBeforeRegion = img;
    GetMiddleAvg(*s);
    ASSERT_EQ(s->status.ErrorFlag, 0);
    EXPECT_TRUE(ReadEdgePointFile(LineFile(*s, "Lines73.dat")).empty());
    EXPECT_TRUE(ReadEdgePointFile(LineFile(*s, "Lines08.dat")).empty());
    EXPECT_FALSE(ReadEdgePointFile(LineFile(*s, "Lines46.dat")).empty());
}

// The raw edge points of the scans on several threads are those of the scans pixel after pixel (with the marks drawn
// under Debug), on one thread and on several: a turned stamp whose edges have teeth, blue specks in its margin, and
// a speck on the row where the top and bottom scans meet, which the first of them takes.
TEST_F(MiddleAvgTest, RawEdgePointsOnThreadsAreThoseOfTheScanInOrder) {
    std::array<QPointF, 4> c;
    QImage img = Silhouette(300, 400, 25, 3.0, c);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(ToQRgb(kGreen)));
        for (int k = 0; k < 20; ++k) {
            p.drawEllipse(QPointF(c[0].x() + k * 15 + 7, c[0].y() + k * 0.8), 4, 4);     // teeth along the top
            p.drawEllipse(QPointF(c[0].x() - k * 1.05, c[0].y() + k * 20 + 9), 4, 4);  // and down the left
        }
    }
    for (const QPoint speck : {QPoint(10, 200), QPoint(img.width() - 8, 150), QPoint(150, 6), QPoint(170, img.height() - 5)})
        img.setPixel(speck, ToQRgb(kBlue));
    img.setPixel(img.width() / 2, qRound(img.height() * 3 / 4.0), ToQRgb(kBlue));

    const QStringList files = {QStringLiteral("Lines46.dat"), QStringLiteral("Lines59.dat"),
                               QStringLiteral("Lines73.dat"), QStringLiteral("Lines08.dat")};
    const auto run = [&](bool debug, int threads) {
        s->settings.Debug = debug;
        QThreadPool* pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(threads);
        s->workspace.picTemp.setPicture(img);
        s->outerEdges.outer.PicTempBeforeRegion = img;
        GetMiddleAvg(*s);
        pool->setMaxThreadCount(before);
        EXPECT_EQ(s->status.ErrorFlag, 0);
        std::vector<std::vector<RawPoint>> points;
        for (const QString& f : files) points.push_back(ReadEdgePointFile(LineFile(*s, f)));
        return points;
    };
    const auto inOrder = run(true, 1);
    for (const auto& side : inOrder) EXPECT_GT(side.size(), 100u);
    const auto one = run(false, 1);
    const auto many = run(false, 4);
    for (int side = 0; side < 4; ++side) {
        ASSERT_EQ(one[side].size(), inOrder[side].size()) << side;
        ASSERT_EQ(many[side].size(), inOrder[side].size()) << side;
        for (size_t i = 0; i < inOrder[side].size(); ++i) {
            EXPECT_EQ(one[side][i].X, inOrder[side][i].X) << side << " " << i;
            EXPECT_EQ(one[side][i].Y, inOrder[side][i].Y) << side << " " << i;
            EXPECT_EQ(many[side][i].X, inOrder[side][i].X) << side << " " << i;
            EXPECT_EQ(many[side][i].Y, inOrder[side][i].Y) << side << " " << i;
        }
    }
}

}  // namespace
}  // namespace orv::outer_edges
