#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <set>

#include "finder/design_line.h"
#include "finder/design_side.h"
#include "finder/design_trace.h"
#include "finder/finder_context.h"
#include "finder/perforation_line.h"
#include "finder/point_records.h"
#include "finder/size_band.h"
#include "finder_test_support.h"
#include "platform/image_ops.h"

// The finder's stages one at a time, each on a small picture made here, over a context of plain values.
namespace orv::finder {
namespace {

using testing::SetBufferPixel;

QImage Filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QRgb kBlackRgb = qRgb(0, 0, 0);
const QRgb kWhiteRgb = qRgb(255, 255, 255);

// A context over values of its own, with the point files in a temporary folder.
class Stage : public ::testing::Test {
public:
    FinderContext ctx() { return ctx(status); }
    FinderContext ctx(RunStatus& s) {
        FinderContext c{state, s, pb, fits, dir.path() + QLatin1Char('/'), QString(), {}, {}, {}, {}, {}};
        return c;
    }
    QStringList file(const QString& name) { return ReadRecords(dir.path() + QLatin1Char('/') + name); }
    // The hole walk along GreenLinePoints at column 20 on rows 10 to `lastRow`: the side's file it writes.
    QStringList holeBottoms(const QImage& image, int lastRow, const QString& side) {
        WorkPicture picture;
        picture.setPicture(image);
        state.GreenLinePoints.clear();
        for (int y = 10; y <= lastRow; ++y) state.GreenLinePoints.push_back({20, int16_t(y)});
        status = RunStatus{};
        FinderContext c = ctx();
        FindHoleBottoms(c, picture, side);
        EXPECT_EQ(status.ErrorFlag, 0);
        return file(HoleBottomFile(side));
    }
    // Design stage A for `side` on a picture, from a fresh state.
    void analyse(const QImage& image, const QString& side, WorkPicture& picture) {
        picture.setPicture(image);
        pb.load(picture);
        state = FinderState{};
        state.DesignSide = side;
        status = RunStatus{};
        FinderContext c = ctx();
        AnalyseDesignSide(c, picture);
    }
    void write(const QString& name, const QStringList& lines) {
        WriteRecords(dir.path() + QLatin1Char('/') + name, lines);
    }

    QTemporaryDir dir;
    FinderState state;
    RunStatus status;
    PixelBuffer pb;
    outer_edges::FittedSideLinesRecord fits;
};

// ---- Stamp run tests --------------------------------------------------------------------------------------------

TEST(PointRecords, AFieldIsAWholeNumberRoundedHalfToEvenInTheSixteenBitRange) {
    // Plain whole numbers beside the other forms a field may take, and the ones that fail.
    struct Case {
        const char* field;
        int value;  // -99999: fails
    };
    for (const Case c : {Case{"12", 12}, Case{"-7", -7}, Case{"-0", 0}, Case{"007", 7}, Case{"32767", 32767},
                         Case{"-32768", -32768}, Case{"32768", -99999}, Case{"-32769", -99999}, Case{"999999", -99999},
                         Case{" 12 ", 12}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2}, Case{"1e2", 100},
                         Case{"+5", 5}, Case{"", -99999}, Case{"-", -99999}, Case{"1-2", -99999}, Case{"x", -99999},
                         Case{"1234567", -99999}}) {
        const QString field = QString::fromLatin1(c.field);
        if (c.value == -99999)
            EXPECT_THROW(Field16(field), StepFailure) << c.field;
        else
            EXPECT_EQ(Field16(field), c.value) << c.field;
    }
    EXPECT_EQ(Record({12, -38, 0, 32767}), QStringLiteral("12,-38,0,32767"));
    EXPECT_EQ(Record({-2147483647 - 1}), QStringLiteral("-2147483648"));
}

TEST_F(Stage, RunTestsLookAtThreeRaysAndNeverAtThePixelItself) {
    QImage image = Filled(40, 40, kWhiteRgb);
    SetBufferPixel(image, 20, 20, kBlack);  // the pixel itself does not count
    pb.load(image);
    FinderContext c = ctx();
    EXPECT_TRUE(IsStampRunDown(c, 20, 20, 5));
    SetBufferPixel(image, 17, 23, kBlack);  // (x - 3, y + 3), on the left diagonal
    pb.load(image);
    EXPECT_FALSE(IsStampRunDown(c, 20, 20, 5));
    EXPECT_TRUE(IsStampRunUp(c, 20, 20, 5));
    EXPECT_TRUE(IsStampRunDown(c, 20, 20, 0));  // n < 1: true whatever lies around
    EXPECT_FALSE(IsStampRunDown(c, 20, 20, 3));
    EXPECT_TRUE(IsStampRunDown(c, 20, 20, 2));
    // A green line pixel is stamp; a dark one is not (a channel of 50 or more is needed).
    SetBufferPixel(image, 17, 23, kGreen);
    SetBufferPixel(image, 21, 19, PackColour(49, 49, 49));
    pb.load(image);
    EXPECT_TRUE(IsStampRunDown(c, 20, 20, 5));
    EXPECT_FALSE(IsStampRunUp(c, 20, 20, 5));
    EXPECT_EQ(status.ErrorFlag, 0);
}

TEST_F(Stage, RunAcrossRaisesANegativeXToOneAndTrapsAMissWithItsCode) {
    pb.load(Filled(20, 20, kWhiteRgb));
    FinderContext c = ctx();
    int x = -2;
    EXPECT_TRUE(IsStampRunAcross(c, x, 10, 5));
    EXPECT_EQ(x, 1);
    int zero = 0;
    EXPECT_TRUE(IsStampRunAcross(c, zero, 10, 5));
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(status.ErrorFlag, 0);
    // Rays leaving the buffer: the code, and the answer true.
    int edge = 18;
    EXPECT_TRUE(IsStampRunAcross(c, edge, 10, 5));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #204 NAS"));
    EXPECT_THROW(IsStampRunDown(c, 10, 18, 5), StepFailure);  // no trap of its own
}

// ---- Edge rows and the row scan -----------------------------------------------------------------------------------

// A binarised side picture: black, with a white stamp over the given PixelBuffer rows and columns.
QImage StampPicture(int w, int h, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    QImage image = Filled(w, h, kBlackRgb);
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = firstColumn; x <= lastColumn; ++x) SetBufferPixel(image, x, y, kWhite);
    return image;
}

TEST_F(Stage, TheTopEdgeRowIsTheLastBackgroundRowOverTheMiddleHalfOfTheColumns) {
    const int W = 1002, H = 200;
    WorkPicture picture;
    picture.setPicture(StampPicture(W, H, 40, 170, 1, W));
    pb.load(picture);
    FinderContext c = ctx();
    GetTopBorder(c, picture);
    GetBottomBorder(c, picture);
    EXPECT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.FinderTopRow, 39);
    EXPECT_EQ(state.FinderBottomRow, 171);
    const QStringList top = file(QStringLiteral("Lines72.dat"));
    ASSERT_EQ(top.size(), 752 - 250 + 1);  // nearest(250.5) = 250 to nearest(751.5) = 752
    EXPECT_EQ(top.front(), QStringLiteral("250,39"));
    EXPECT_EQ(top.back(), QStringLiteral("752,39"));
    EXPECT_EQ(file(QStringLiteral("Lines07.dat")).front(), QStringLiteral("250,171"));
}

// A pixel is stamp when any channel reaches 50: the column walks of the border (rows read by pointer on the thread
// pool) and the single runs (read pixel by pixel) answer alike at the threshold, in every channel.
TEST_F(Stage, AStampPixelHasAChannelOfFiftyOrMore) {
    const struct {
        QRgb colour;
        bool stamp;
    } cases[] = {{qRgb(50, 0, 0), true}, {qRgb(0, 50, 0), true}, {qRgb(0, 0, 50), true}, {qRgb(49, 49, 49), false}};
    const int W = 1002, H = 200;
    for (const auto& [colour, stamp] : cases) {
        SCOPED_TRACE(QColor(colour).name().toStdString());
        QImage image = Filled(W, H, kBlackRgb);
        for (int y = 40; y <= 170; ++y)
            for (int x = 1; x <= W; ++x) image.setPixel(x - 1, y - 1, colour);
        WorkPicture picture;
        picture.setPicture(image);
        pb.load(picture);
        RunStatus s;
        FinderContext c = ctx(s);
        GetTopBorder(c, picture);
        EXPECT_EQ(file(QStringLiteral("Lines72.dat")).size(), stamp ? 752 - 250 + 1 : 0);
        if (stamp) {
            EXPECT_EQ(state.FinderTopRow, 39);
        }
        EXPECT_EQ(IsStampRunDown(c, 500, 39, 5), stamp);
    }
}

TEST_F(Stage, NoStampGivesTheTopBorderCodeAndTheStampEdgeAddsNone) {
    WorkPicture picture;
    picture.setPicture(Filled(100, 100, kBlackRgb));
    pb.load(picture);
    FinderContext c = ctx();
    ScanStampEdge(c, picture);
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #202 GTB"));
    // A bottom edge missing alone has its own code, without a colon.
    RunStatus bottomOnly;
    FinderContext c2 = ctx(bottomOnly);
    picture.setPicture(StampPicture(100, 100, 20, 45, 1, 100));  // nothing in the lower half
    pb.load(picture);
    GetBottomBorder(c2, picture);
    EXPECT_EQ(bottomOnly.ErrorText, QStringLiteral("Err #203 GBB"));
}

TEST_F(Stage, RowsTooCloseGiveNoRowPoint) {
    // Edge rows 39 and 61: the row scan would run from 59 to 41.
    WorkPicture picture;
    picture.setPicture(StampPicture(100, 100, 40, 60, 30, 100));
    pb.load(picture);
    FinderContext c = ctx();
    ScanStampEdge(c, picture);
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #201 ITI"));
}

// A stamp whose left edge runs down the given PixelBuffer column per row (others white to the right edge).
QImage EdgePicture(int w, int h, int firstRow, int lastRow, const std::function<int(int)>& edge) {
    QImage image = Filled(w, h, kBlackRgb);
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = edge(y); x <= w; ++x) SetBufferPixel(image, x, y, kWhite);
    return image;
}

TEST_F(Stage, AStraightEdgeIsFittedAndDrawnInGreenThroughItsFirstStampPixels) {
    // A cut edge leaning one column per 20 rows; rows 30..170 carry the stamp.
    const int W = 200, H = 200;
    WorkPicture picture;
    picture.setPicture(EdgePicture(W, H, 30, 170, [](int y) { return 40 + y / 20; }));
    pb.load(picture);
    FinderContext c = ctx();
    ScanStampEdge(c, picture);
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_TRUE(state.PerfStraightEdge);
    EXPECT_EQ(state.FinderLineSense, QStringLiteral("CCW"));
    // The row points: the last background pixel before a 5-pixel run of stamp, rows 49..151.
    EXPECT_EQ(file(QStringLiteral("Lines37.dat")).front(), QStringLiteral("41,49"));
    EXPECT_EQ(file(QStringLiteral("Lines50.dat")), file(QStringLiteral("Lines37.dat")));
    EXPECT_EQ(state.FinderRowPoints.size(), size_t(state.FinderBottomRow - 20 - 49 + 1));
    // The green line lies on the row points, drawn with their numbers as picture coordinates.
    const QImage drawn = picture.picture();
    for (int y = 50; y <= 150; ++y) {
        int green = -1;
        for (int x = 30; x < 60 && green < 0; ++x)
            if (drawn.pixel(x, y) == ToQRgb(kGreen)) green = x;
        ASSERT_NEAR(green, 40 + y / 20 - 1, 1) << "row " << y;
    }

    CollectEdgePoints(c, picture, QStringLiteral("L"));
    ListGreenLinePixels(c, picture);
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    // Per row the pixel just left of the green line; a straight side writes them as its point file.
    FindHoleBottoms(c, picture, QStringLiteral("L"));
    const QStringList bottoms = file(QStringLiteral("Lines49.dat"));
    ASSERT_EQ(bottoms.size(), static_cast<qsizetype>(state.GreenLinePoints.size()));
    EXPECT_EQ(bottoms[48], Record({state.GreenLinePoints[48].x, state.GreenLinePoints[48].y}));
}

TEST(StraightEdge, JumpsAgainstTheLeanDecide) {
    const auto points = [](std::vector<int> columns) {
        std::vector<FinderPoint> p;
        for (size_t i = 0; i < columns.size(); ++i) p.push_back({int16_t(columns[i]), int16_t(50 + i)});
        return p;
    };
    struct Case {
        std::vector<int> columns;
        const char* sense;
        bool straight;
    };
    const Case cases[] = {
        // 11 points, 10 pairs: 2 jumps are straight (2 <= 2.0), 3 are perforated.
        {{50, 50, 51, 51, 60, 60, 61, 61, 70, 70, 71}, "CCW", true},
        {{50, 50, 51, 51, 60, 60, 61, 61, 70, 70, 80}, "CCW", false},
        // 120, 119, 119, 118: three steps leaning "CW"; two jumps leaning "CCW" or before any lean.
        {{120, 119, 119, 118}, "CW", true},
        {{120, 119, 119, 118}, "CCW", false},
        {{120, 119, 119, 118}, "", false},
        {{120}, "CW", true},  // a single point: no pairs
    };
    for (const Case& k : cases)
        EXPECT_EQ(IsStraightEdge(points(k.columns), QString::fromLatin1(k.sense)), k.straight)
            << k.columns.size() << " " << k.sense;
}

TEST_F(Stage, PerforationTeethMakeJumps) {
    // Teeth 12 rows high every 24 rows reaching 10 columns further out.
    WorkPicture picture;
    picture.setPicture(EdgePicture(200, 200, 20, 180, [](int y) { return (y / 12) % 2 ? 64 : 54; }));
    pb.load(picture);
    FinderContext c = ctx();
    ScanStampEdge(c, picture);
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_FALSE(state.PerfStraightEdge);
}

TEST_F(Stage, TheEdgePointBandKeepsPointsWithin15OfTheMeanOneColumnOut) {
    // Row points at 100 except blocks of five rows at 100 - b, 101 - b, 99 + b and 100 + b (a block gives three points
    // of its own column where its edge lies left of its neighbours', five where it lies right): within b = 15
    // (strictly) of the mean they stay, stored one column out; on a picture of the size band's factor 2, within 30.
    struct Case {
        int W, H, band;
        const char* side;
    };
    for (const Case k : {Case{300, 400, 15, "T"}, Case{1250, 1000, 30, "L"}}) {
        const int b = k.band;
        const auto edge = [b](int y) {
            if (y >= 100 && y < 105) return 101 - b;
            if (y >= 150 && y < 155) return 102 - b;
            if (y >= 200 && y < 205) return 100 + b;
            if (y >= 250 && y < 255) return 101 + b;
            return 101;
        };
        WorkPicture picture;
        picture.setPicture(EdgePicture(k.W, k.H, 50, k.H - 50, edge));
        pb.load(picture);
        state = FinderState{};
        state.PerfStraightEdge = false;
        status = RunStatus{};
        FinderContext c = ctx();
        CollectEdgePoints(c, picture, QString::fromLatin1(k.side));
        ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
        std::set<int> columns;
        for (const FinderPoint& p : state.FinderEdgePoints) columns.insert(p.x);
        EXPECT_EQ(columns, (std::set<int>{100 - b, 99, 98 + b})) << "band " << b;
        // The side's file keeps the points before the band.
        const QStringList written = file(HoleBottomFile(QString::fromLatin1(k.side)));
        EXPECT_TRUE(written.contains(Record({100 - b, 101})));
        EXPECT_TRUE(written.contains(Record({100 + b, 251})));
    }
}

// ---- Hole bottoms and the final line ----------------------------------------------------------------------------

// A white side picture with GreenLinePoints at column 20 for the given rows.
void GreenLineAt(FinderState& state, int firstRow, int lastRow, int column = 20) {
    state.GreenLinePoints.clear();
    for (int y = firstRow; y <= lastRow; ++y) state.GreenLinePoints.push_back({int16_t(column), int16_t(y)});
}

TEST_F(Stage, AHoleBottomIsTheLastPixelBeforeThePaperInTheMiddleOfTheHole) {
    // Rows 10..14 white at column 20, rows 15..19 in a hole that reaches to column 27 on its middle rows.
    QImage image = Filled(60, 40, kWhiteRgb);
    for (int y = 15; y <= 19; ++y)
        for (int x = 1; x <= (y == 17 || y == 18 ? 27 : 24); ++x) SetBufferPixel(image, x, y, kBlack);
    // The finder's two green lines cross the hole side by side: they are no paper.
    for (int y = 1; y <= 40; ++y) SetBufferPixel(image, 22, y, kGreen), SetBufferPixel(image, 23, y, kGreen);
    WorkPicture picture;
    picture.setPicture(image);
    GreenLineAt(state, 10, 24);
    FinderContext c = ctx();
    FindHoleBottoms(c, picture, QStringLiteral("B"));
    ASSERT_EQ(status.ErrorFlag, 0);
    // k = 5 at the first white entry after the hole: m = nearest(2.5) = 2, Q is the hole's fourth row (18).
    EXPECT_EQ(file(QStringLiteral("Lines10.dat")), QStringList{QStringLiteral("27,18")});
}

TEST_F(Stage, TheMiddleOfAHoleIsItsHalfRoundedToEven) {
    // A hole of k rows from row 15 on; every hole row reaches to column 25 and the white rows to column 19, so each
    // hole's bottom is found at column 25 on the row of its middle entry Q = the first white entry after the hole,
    // less m = nearest(k / 2). The row written tells m.
    struct Case {
        int k;
        int row;  // 15 + k - m
    };
    for (const Case c : {Case{1, 16}, Case{2, 16}, Case{3, 16}, Case{4, 17}, Case{5, 18}, Case{6, 18}, Case{7, 18}}) {
        QImage image = Filled(60, 40, kWhiteRgb);
        for (int y = 1; y <= 40; ++y)
            for (int x = 1; x <= (y >= 15 && y < 15 + c.k ? 25 : 19); ++x) SetBufferPixel(image, x, y, kBlack);
        EXPECT_EQ(holeBottoms(image, 30, QStringLiteral("R")), QStringList{Record({25, c.row})}) << "k = " << c.k;
    }
}

TEST_F(Stage, HolesThatDoNotEndOrHaveNoPaperWriteNothingAndAMissingRowFails) {
    QImage image = Filled(60, 40, kWhiteRgb);
    for (int y = 30; y <= 34; ++y)
        for (int x = 1; x <= 24; ++x) SetBufferPixel(image, x, y, kBlack);  // open at the last entry
    for (int x = 1; x <= 60; ++x) SetBufferPixel(image, x, 12, kBlack);     // no paper within 20 columns
    WorkPicture picture;
    picture.setPicture(image);
    GreenLineAt(state, 10, 34);
    FinderContext c = ctx();
    FindHoleBottoms(c, picture, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorFlag, 0);
    EXPECT_TRUE(file(QStringLiteral("Lines49.dat")).isEmpty());

    state.GreenLinePoints.erase(state.GreenLinePoints.begin() + 5);  // row 15 missing
    FindHoleBottoms(c, picture, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #208 WPL"));
    RunStatus empty;
    FinderContext c2 = ctx(empty);
    state.GreenLinePoints.clear();
    FindHoleBottoms(c2, picture, QStringLiteral("L"));
    EXPECT_EQ(empty.ErrorText, QStringLiteral("Err: #208 WPL"));
}

TEST_F(Stage, TheHoleBottomBandKeepsColumnsWithin5OfTheMean) {
    // Mean 200: 195 and 205 are fitted, 194 and 206 are not.
    write(QStringLiteral("Lines62.dat"), {"200,10", "195,20", "205,30", "194,40", "206,50", "200,60", "200,70"});
    state.PerfSide = QStringLiteral("R");
    FinderContext c = ctx();
    const QString text = FitHoleBottomLine(c);
    ASSERT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.X, (std::vector<double>{10, 20, 30, 60, 70}));
    EXPECT_EQ(state.Y, (std::vector<double>{200, 195, 205, 200, 200}));
    // Element 0 takes no part: the fit runs over rows 20..70.
    EXPECT_EQ(fits.left.Along1, 20);
    EXPECT_EQ(fits.left.Along2, 70);
    EXPECT_TRUE(text.endsWith(QStringLiteral(",70")));
}

TEST_F(Stage, FitsOverFewerThanThreePointsFailWithTheirCodes) {
    // Two points give a fit over one: it would collapse onto column 0 and count as a line.
    write(QStringLiteral("Lines49.dat"), {"100,10", "101,300"});
    state.PerfSide = QStringLiteral("L");
    FinderContext c = ctx();
    EXPECT_TRUE(FitHoleBottomLine(c).isEmpty());
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #210 LXP"));

    status = RunStatus{};
    state.FinderEdgePoints = {{100, 10}, {101, 300}};
    EXPECT_TRUE(FitEdgeLine(c).isEmpty());
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #205 LXA"));

    status = RunStatus{};
    write(QStringLiteral("Lines31.dat"), {"98,10,3", "98,300,3"});
    QImage image = Filled(200, 400, kWhiteRgb);
    WorkPicture picture;
    picture.setPicture(image);
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("R"));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err. #216 LXI"));
    EXPECT_EQ(picture.picture(), image);  // nothing drawn

    // Three points fit a line.
    status = RunStatus{};
    state.FinderEdgePoints = {{100, 10}, {101, 300}, {102, 600}};
    EXPECT_EQ(FitEdgeLine(c), QStringLiteral("101,300,102,600"));
}

TEST_F(Stage, TheFinalPerforationLineRunsPastBothEdgesOnBothPictures) {
    // Hole bottoms on a line leaning 1 column per 50 rows from (100, 50).
    QStringList bottoms;
    for (int y = 50; y <= 550; y += 50) bottoms << Record({100 + (y - 50) / 50, y});
    write(QStringLiteral("Lines76.dat"), bottoms);
    state.PerfSide = QStringLiteral("T");
    WorkPicture perf, display;
    perf.setPicture(Filled(300, 600, kBlackRgb));
    display.setPicture(Filled(300, 600, qRgb(120, 110, 100)));
    FinderContext c = ctx();
    DrawPerfLine(c, perf, SideCanvas(display));
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_EQ(state.FinderLineSense, QStringLiteral("CCW"));
    for (const WorkPicture* p : {&perf, &display}) {
        const QImage img = p->picture();
        // Every row holds one green pixel of the line: 100 at the anchor's row, 99 at the top, 111 at the bottom.
        EXPECT_EQ(img.pixel(101, 100), ToQRgb(kGreen));
        EXPECT_EQ(img.pixel(99, 0), ToQRgb(kGreen));
        EXPECT_EQ(img.pixel(111, 599), ToQRgb(kGreen));
        for (int y = 0; y < 600; ++y) {
            int greens = 0;
            for (int x = 95; x < 115; ++x) greens += img.pixel(x, y) == ToQRgb(kGreen);
            ASSERT_GE(greens, 1) << "row " << y;
        }
    }
}

// ---- Design side analysis -----------------------------------------------------------------------------------------

// A side picture with the green outer lines at PixelBuffer column 12 and rows 5 and 95, a light margin right of the
// left line and a dark design from column 57 on.
QImage DesignSidePicture() {
    QImage image = Filled(120, 100, qRgb(200, 190, 180));
    for (int y = 1; y <= 100; ++y)
        for (int x = 57; x <= 120; ++x) SetBufferPixel(image, x, y, PackColour(60, 50, 40));
    for (int y = 1; y <= 100; ++y) SetBufferPixel(image, 12, y, kGreen);
    for (int x = 1; x <= 120; ++x) {
        SetBufferPixel(image, x, 5, kGreen);
        SetBufferPixel(image, x, 95, kGreen);
    }
    return image;
}

TEST_F(Stage, TheWorkedExampleOfTheDesignSideAnalysis) {
    WorkPicture picture;
    picture.setPicture(DesignSidePicture());
    pb.load(picture);
    state.DesignSide = QStringLiteral("L");
    FinderContext c = ctx();
    AnalyseDesignSide(c, picture);
    ASSERT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.FinderMarginColor, (FinderColour{200, 190, 180}));
    // Rows 7..93 between the green lines; the last green point takes no part.
    EXPECT_EQ(state.GreenLinePoints.front(), (FinderPoint{12, 7}));
    EXPECT_EQ(state.MarginPoints.size(), 93u - 7u);
    EXPECT_TRUE(file(QStringLiteral("Lines52.dat")).contains(QStringLiteral("14,40")));
    EXPECT_TRUE(file(QStringLiteral("Lines34.dat")).contains(QStringLiteral("12,38,45")));
    EXPECT_EQ(file(QStringLiteral("Lines16.dat")), QStringList{QStringLiteral("12,5,45,86")});
    EXPECT_EQ(file(QStringLiteral("Lines13.dat")), QStringList{QStringLiteral(" 86 ")});
    EXPECT_TRUE(file(QStringLiteral("Lines26.dat")).contains(QStringLiteral("11,38,45")));
    EXPECT_TRUE(file(QStringLiteral("Lines30.dat")).contains(QStringLiteral("11,38,45")));
    // The red mark on the run's edge column, the row above the run; stored into the picture.
    EXPECT_EQ(pb.colour(57, 38), kRed);
    EXPECT_EQ(picture.picture().pixel(56, 37), ToQRgb(kRed));
    // The scan trace: the first margin-coloured pixel of each scanned row.
    EXPECT_EQ(file(QStringLiteral("Lines56.dat")).front(), QStringLiteral("13,6,0,L"));
}

TEST_F(Stage, DesignSideThresholds) {
    state.FinderMarginColor = {200, 190, 180};
    FinderContext c = ctx();
    EXPECT_FALSE(IsDarkerThanMargin(c, 150, 190, 180));  // exactly 50 below: not darker
    EXPECT_TRUE(IsDarkerThanMargin(c, 149, 190, 180));
    EXPECT_TRUE(IsDarkerThanMargin(c, 200, 190, 129));

    // A margin point needs red >= margin - 15 (inclusive) and green, blue > margin - 15 (strict).
    struct Case {
        PackedColour pixel;
        bool accepted;
    };
    for (const Case k : {Case{PackColour(185, 190, 180), true}, Case{PackColour(200, 175, 180), false},
                         Case{PackColour(200, 190, 165), false}, Case{PackColour(200, 176, 166), true}}) {
        QImage image = DesignSidePicture();
        SetBufferPixel(image, 14, 40, k.pixel);
        WorkPicture picture;
        analyse(image, QStringLiteral("B"), picture);
        ASSERT_EQ(status.ErrorFlag, 0);
        EXPECT_EQ(file(QStringLiteral("Lines51.dat")).contains(QStringLiteral("14,40")), k.accepted) << k.pixel;
    }
}

TEST_F(Stage, AMarginChannelOfExactly90KeepsThePixelOutOfTheMarginColour) {
    // Columns 17 and 18 (5 and 6 inside the green line) darker in one channel; the margin colour is the mean of the
    // pixels whose three channels are all above 90.
    struct Case {
        PackedColour darker;
        FinderColour margin;
    };
    for (const Case k :
         {Case{PackColour(90, 190, 180), {200, 190, 180}}, Case{PackColour(200, 90, 180), {200, 190, 180}},
          Case{PackColour(200, 190, 90), {200, 190, 180}}, Case{PackColour(91, 190, 180), {156, 190, 180}},
          Case{PackColour(200, 190, 91), {200, 190, 144}}}) {
        QImage image = DesignSidePicture();
        for (int y = 6; y <= 94; ++y)
            for (int x = 17; x <= 18; ++x) SetBufferPixel(image, x, y, k.darker);
        WorkPicture picture;
        analyse(image, QStringLiteral("R"), picture);
        ASSERT_EQ(status.ErrorFlag, 0);
        EXPECT_EQ(state.FinderMarginColor, k.margin) << k.darker;
    }
}

TEST(EdgeWidth, WinningCountWinningWidthAndTheTwoPasses) {
    const auto runs = [](std::vector<int> widths) {
        std::vector<InwardRun> r;
        for (size_t i = 0; i < widths.size(); ++i) r.push_back({int16_t(13 + i), int16_t(20 + i), int16_t(widths[i])});
        return r;
    };
    struct Case {
        const char* what;
        std::vector<int> widths;
        int winningCount;
        int winningWidth;
        size_t firstPass;
        std::optional<int> finalWidth;
        size_t finalRuns;
    };
    const Case cases[] = {
        {"equal counts: the earlier bucket wins", {20, 30, 20, 30, 20, 30}, 3, 20, 3, 20, 3},
        {"a narrow bucket with the winning count comes first", {2, 4, 2, 4, 2, 4, 5}, 3, 2, 6, 3, 0},
        {"no bucket 3 wide: count 0, width 0", {1, 2, 1}, 0, 0, 3, 1, 2},
        {"mean 10.5 goes to 10", {10, 11}, 1, 10, 2, 10, 1},
        {"mean 11.5 goes to 12", {11, 12}, 1, 11, 2, 12, 1},
        {"mean 11 without a run of 11", {10, 12}, 1, 10, 2, 11, 0},
        {"runs beyond 2 of the winning width stay out", {30, 30, 30, 27, 33, 32}, 3, 30, 4, 30, 3},
        {"no runs", {}, 0, 0, 0, std::nullopt, 0},
    };
    for (const Case& k : cases) {
        const EdgeWidthChoice c = ChooseEdgeWidth(runs(k.widths));
        EXPECT_EQ(c.winningCount, k.winningCount) << k.what;
        EXPECT_EQ(c.winningWidth, k.winningWidth) << k.what;
        EXPECT_EQ(c.firstPass.size(), k.firstPass) << k.what;
        EXPECT_EQ(c.finalWidth, k.finalWidth) << k.what;
        EXPECT_EQ(c.finalRuns.size(), k.finalRuns) << k.what;
    }
    // Buckets in order of first appearance, with the first run's place.
    const EdgeWidthChoice c = ChooseEdgeWidth(runs({7, 9, 7}));
    ASSERT_EQ(c.buckets.size(), 2u);
    EXPECT_EQ(c.buckets[0], (WidthBucket{13, 20, 7, 2}));
    EXPECT_EQ(c.buckets[1], (WidthBucket{14, 21, 9, 1}));
}

TEST_F(Stage, DesignSideFailuresSetTheFlagWithoutACode) {
    // No green line crossing column 2: the top limit stays 0 and row 0 is read.
    WorkPicture picture;
    picture.setPicture(Filled(60, 60, qRgb(200, 190, 180)));
    pb.load(picture);
    state.DesignSide = QStringLiteral("T");
    FinderContext c = ctx();
    AnalyseDesignSide(c, picture);
    EXPECT_EQ(status.ErrorFlag, 1);
    EXPECT_TRUE(status.ErrorText.isEmpty());
    // No scanned row meets a darker pixel: nothing to average.
    QImage image = DesignSidePicture();
    for (int y = 1; y <= 100; ++y)
        for (int x = 57; x <= 120; ++x)
            if (y != 5 && y != 95) SetBufferPixel(image, x, y, PackColour(200, 190, 180));
    picture.setPicture(image);
    pb.load(picture);
    status = RunStatus{};
    AnalyseDesignSide(c, picture);
    EXPECT_EQ(status.ErrorFlag, 1);
    EXPECT_EQ(file(QStringLiteral("Lines15.dat")), QStringList{QStringLiteral(" 0 ")});
}

// ---- Design edge trace --------------------------------------------------------------------------------------------

class Trace : public Stage {
public:
    // The trace of side L over the files and picture of SetUp, as `change` leaves them: the status it ends with.
    RunStatus traceAfter(const std::function<void(Trace&)>& change) {
        SetUp();
        status = RunStatus{};
        change(*this);
        FinderContext c = ctx();
        TraceDesignEdge(c, QStringLiteral("L"));
        return status;
    }

    // Stage A's files of side L: winning count, buckets, runs (edge column 40 from row 11 on) and margin points.
    void SetUp() override {
        write(QStringLiteral("Lines13.dat"), {QStringLiteral(" 7 ")});
        write(QStringLiteral("Lines16.dat"), {"10,9,28,7", "10,9,3,2"});
        QStringList runs, margins;
        for (int row = 10; row <= 40; ++row) {
            runs << Record({12, row, 28});
            margins << Record({12, row + 1});
        }
        write(QStringLiteral("Lines34.dat"), runs);
        write(QStringLiteral("Lines52.dat"), margins);
        // Rows 18 and on: the design's colour from column 40.
        QImage image = Filled(100, 60, qRgb(200, 190, 180));
        for (int y = 1; y <= 60; ++y)
            for (int x = 40; x <= 100; ++x) SetBufferPixel(image, x, y, PackColour(60, 50, 40));
        pb.load(image);
    }
};

TEST_F(Trace, ATraceableSideSucceedsAndChangesNothing) {
    FinderContext c = ctx();
    const QString before = file(QStringLiteral("Lines34.dat")).join(QLatin1Char('|'));
    TraceDesignEdge(c, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(file(QStringLiteral("Lines34.dat")).join(QLatin1Char('|')), before);
    TraceDesignEdge(c, QStringLiteral("X"));  // no such side: nothing read, nothing fails
    EXPECT_EQ(status.ErrorFlag, 0);
}

TEST_F(Trace, FailuresOfTheTrace) {
    struct Case {
        const char* what;
        std::function<void(Trace&)> change;
    };
    const Case cases[] = {
        {"a missing file", [](Trace& t) { QFile::remove(t.dir.path() + QStringLiteral("/Lines52.dat")); }},
        {"an empty winning count", [](Trace& t) { t.write(QStringLiteral("Lines13.dat"), {}); }},
        // The first bucket with the winning count gives the width, also when it is narrower than a later one.
        {"no record of the winning width",
         [](Trace& t) {
             t.write(QStringLiteral("Lines16.dat"), {"10,9,3,7", "10,9,28,7"});
         }},
        {"a reference block beyond the last rows",
         [](Trace& t) {
             t.write(QStringLiteral("Lines34.dat"), {Record({12, 52, 28})});
         }},
        {"a window left of column 1",  // reference point at column 11: the window starts at column 0
         [](Trace& t) {
             t.write(QStringLiteral("Lines34.dat"), {Record({-17, 10, 28}), Record({-17, 30, 28})});
         }},
        {"a margin point without its second field",
         [](Trace& t) { t.write(QStringLiteral("Lines52.dat"), {QStringLiteral("12")}); }},
    };
    for (const Case& k : cases) EXPECT_EQ(traceAfter(k.change).ErrorText, QStringLiteral("Err: #214 WTL")) << k.what;
}

TEST_F(Trace, TheTraceAtItsBoundaries) {
    // The other side of the failures' boundaries: a window starting at column 1, a reference block ending on the
    // last row. And the colour tolerance on a picture 45 columns wide, which the window (29 to 51) leaves: a row whose
    // design differs from the reference by 39 in a channel (either way) has its trace point at column 40 and stops
    // there; one that differs by 40 has none, and its examination runs past the picture.
    const auto narrow = [](int red) {
        return [red](Trace& t) {
            QImage image = Filled(45, 60, qRgb(200, 190, 180));
            for (int y = 1; y <= 60; ++y)
                for (int x = 40; x <= 45; ++x) SetBufferPixel(image, x, y, PackColour(y == 25 ? red : 60, 50, 40));
            t.pb.load(image);
        };
    };
    struct Case {
        const char* what;
        std::function<void(Trace&)> change;
        bool fails;
    };
    const Case cases[] = {
        {"a window starting at column 1",
         [](Trace& t) {
             t.write(QStringLiteral("Lines34.dat"), {Record({-16, 10, 28}), Record({-16, 30, 28})});
         },
         false},
        {"a reference block ending on the last row",
         [](Trace& t) {
             t.write(QStringLiteral("Lines34.dat"), {Record({12, 50, 28})});
         },
         false},
        {"a design 39 above the reference colour", narrow(99), false},
        {"a design 40 above the reference colour", narrow(100), true},
        {"a design 39 below the reference colour", narrow(21), false},
        {"a design 40 below the reference colour", narrow(20), true},
    };
    for (const Case& k : cases) EXPECT_EQ(traceAfter(k.change).ErrorFlag, k.fails ? 1 : 0) << k.what;
}

TEST_F(Trace, ARowListedTwiceTakesTheColumnOfItsFirstMarginPoint) {
    // On the picture 45 columns wide, every row's trace point is column 40 (its margin point's column 12 plus the
    // width 28), where the row's examination stops; without it the examination runs past the picture and fails.
    // Row 25 listed a second time at column 30 (trace point 58): after its first listing nothing changes, before it
    // the row has no trace point.
    const auto listedTwice = [](bool secondFirst) {
        return [secondFirst](Trace& t) {
            QImage image = Filled(45, 60, qRgb(200, 190, 180));
            for (int y = 1; y <= 60; ++y)
                for (int x = 40; x <= 45; ++x) SetBufferPixel(image, x, y, PackColour(60, 50, 40));
            t.pb.load(image);
            QStringList margins = t.file(QStringLiteral("Lines52.dat"));
            if (secondFirst)
                margins.prepend(Record({30, 25}));
            else
                margins.append(Record({30, 25}));
            t.write(QStringLiteral("Lines52.dat"), margins);
        };
    };
    EXPECT_EQ(traceAfter(listedTwice(false)).ErrorFlag, 0);
    EXPECT_EQ(traceAfter(listedTwice(true)).ErrorText, QStringLiteral("Err: #214 WTL"));
}

TEST_F(Trace, TheLeftSideLooksForWidthOneWhenNoBucketHasTheCount) {
    write(QStringLiteral("Lines16.dat"), {"10,9,28,5"});
    FinderContext c = ctx();
    TraceDesignEdge(c, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #214 WTL"));  // no record of width 1
    status = RunStatus{};
    QStringList runs = file(QStringLiteral("Lines34.dat"));
    runs << Record({30, 12, 1}) << Record({30, 30, 1});
    write(QStringLiteral("Lines34.dat"), runs);
    TraceDesignEdge(c, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorFlag, 0);
}

TEST_F(Trace, TheOtherSidesKeepWidthZeroWhenNoBucketHasTheCount) {
    // The left side's files as the bottom, right and top side's: no bucket has the winning count 7, and the runs
    // of width 1 that save the left side do not count here: no record has width 0.
    struct Side {
        const char* letter;
        const char* count;
        const char* buckets;
        const char* runs;
        const char* margins;
    };
    for (const Side side : {Side{"B", "Lines12.dat", "Lines11.dat", "Lines33.dat", "Lines51.dat"},
                            Side{"R", "Lines14.dat", "Lines17.dat", "Lines35.dat", "Lines53.dat"},
                            Side{"T", "Lines15.dat", "Lines18.dat", "Lines36.dat", "Lines54.dat"}}) {
        QStringList runs = file(QStringLiteral("Lines34.dat"));
        runs << Record({30, 12, 1}) << Record({30, 30, 1});
        write(QString::fromLatin1(side.count), {QStringLiteral(" 7 ")});
        write(QString::fromLatin1(side.buckets), {"10,9,28,5"});
        write(QString::fromLatin1(side.runs), runs);
        write(QString::fromLatin1(side.margins), file(QStringLiteral("Lines52.dat")));
        status = RunStatus{};
        FinderContext c = ctx();
        TraceDesignEdge(c, QString::fromLatin1(side.letter));
        EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #214 WTL")) << side.letter;
    }
}

TEST_F(Trace, AShortStretchTracesNoRowAndSucceeds) {
    // The last record of the width lies fewer than eight rows below the first: y1 < y0.
    write(QStringLiteral("Lines34.dat"), {Record({12, 10, 28}), Record({12, 15, 28})});
    write(QStringLiteral("Lines52.dat"), {});
    FinderContext c = ctx();
    TraceDesignEdge(c, QStringLiteral("L"));
    EXPECT_EQ(status.ErrorFlag, 0);
}

// ---- Design line -------------------------------------------------------------------------------------------------

TEST(DesignLine, PiecesOfTheExamples) {
    struct Case {
        int x1, y1, x2, y2;
        double pieces[3][4];
        const char* sense;
    };
    const Case cases[] = {
        {100, 20, 104, 620, {{100, 20, 104.00, 619.99}, {100, 20, 99.87, -1}, {104.00, 619.99, 104.53, 701}}, "CCW"},
        {104, 20, 100, 620, {{104.00, 20.01, 100, 620}, {104.00, 20.01, 104.13, -1}, {100, 620, 99.47, 701}}, "CW"},
    };
    for (const Case& k : cases) {
        RunStatus status;
        // Whatever the raw points' lean said, the fitted ends decide.
        for (const char* lean : {"CW", "CCW"}) {
            QString sense = QString::fromLatin1(lean);
            const std::vector<LinePiece> p = DesignLinePieces(status, k.x1, k.y1, k.x2, k.y2, 700, sense);
            ASSERT_EQ(p.size(), 3u);
            const double got[3][4] = {{p[0].x1, p[0].y1, p[0].x2, p[0].y2},
                                      {p[1].x1, p[1].y1, p[1].x2, p[1].y2},
                                      {p[2].x1, p[2].y1, p[2].x2, p[2].y2}};
            for (int i = 0; i < 3; ++i)
                for (int v = 0; v < 4; ++v) EXPECT_NEAR(got[i][v], k.pieces[i][v], 0.006) << lean << " " << i << v;
            EXPECT_EQ(sense, QString::fromLatin1(k.sense));
        }
    }
    // One column: a single piece from row 1 to H - 1, the sense untouched.
    RunStatus status;
    QString sense = QStringLiteral("CW");
    const std::vector<LinePiece> p = DesignLinePieces(status, 100, 20, 100, 620, 700, sense);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x1, 100);
    EXPECT_EQ(p[0].y1, 1);
    EXPECT_EQ(p[0].y2, 699);
    EXPECT_EQ(status.ErrorFlag, 0);
}

TEST_F(Stage, ADesignLineWhoseRawLeanDisagreesStillRunsAlongItsFit) {
    // Points on the line from (100, 20) to (104, 620), after a first point far out that takes no part in the fit
    // but makes the raw lean "CW".
    QStringList points{Record({190, 0, 10})};
    for (int i = 0; i <= 4; ++i) points << Record({100 + i - 9, 20 + 150 * i, 10});  // column = f1 + f3 - 1
    write(QStringLiteral("Lines30.dat"), points);
    WorkPicture picture;
    picture.setPicture(Filled(300, 700, kWhiteRgb));
    FinderContext c = ctx();
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("L"));
    ASSERT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
    EXPECT_EQ(state.FinderLineSense, QStringLiteral("CCW"));
    // Magenta on the fitted line's column in every row, the first and last rows included.
    const QImage img = picture.picture();
    for (int y = 0; y < 700; ++y) {
        const double expected = 100 + 4.0 * (y - 20) / 600;
        int found = -1;
        for (int x = 90; x < 115 && found < 0; ++x)
            if (img.pixel(x, y) == ToQRgb(kMagenta)) found = x;
        ASSERT_NEAR(found, expected, 1.0) << "row " << y;
    }
}

TEST_F(Stage, DesignLineOfOneColumnAndFailures) {
    FinderContext c = ctx();
    WorkPicture picture;
    picture.setPicture(Filled(200, 700, kWhiteRgb));
    write(QStringLiteral("Lines29.dat"), {"91,0,10", "91,20,10", "91,320,10", "91,620,10"});
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("B"));
    ASSERT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.FinderLineSense, QStringLiteral("CW"));  // equal lean: "CW"
    EXPECT_EQ(picture.picture().pixel(100, 1), ToQRgb(kMagenta));
    EXPECT_EQ(picture.picture().pixel(100, 699), ToQRgb(kMagenta));
    EXPECT_NE(picture.picture().pixel(100, 0), ToQRgb(kMagenta));

    // A second field that is not a number: the lean passes, the fit fails with its code.
    write(QStringLiteral("Lines29.dat"), {"91,0,10", "91,x,10", "91,320,10", "91,620,10"});
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("B"));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err. #216 LXI"));
    // A record with two fields: the line's own code.
    status = RunStatus{};
    write(QStringLiteral("Lines29.dat"), {"91,0"});
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("B"));
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #215 NGO"));
    status = RunStatus{};
    DrawDesignLine(c, SideCanvas(picture), QStringLiteral("Q"));
    EXPECT_EQ(status.ErrorFlag, 0);
}

// ---- The size band ------------------------------------------------------------------------------------------------
// The figures that measure a feature of the stamp grow with the picture: each case below has a picture of at least
// 1,250,000 pixels (factor 2) beside the same feature on a picture under the band.

TEST(SizeBand, ThePictureAreaChoosesTheMultiplier) {
    struct Case {
        int w, h, factor;
    };
    for (const Case c : {Case{1249, 1000, 1}, Case{1118, 1118, 1}, Case{1250, 1000, 2}, Case{2499, 2000, 2},
                         Case{2500, 2000, 4}, Case{4999, 4000, 4}, Case{5000, 4000, 8}, Case{9000, 9000, 8}}) {
        EXPECT_EQ(SizeFactor(c.w, c.h), c.factor) << c.w << " x " << c.h;
        EXPECT_EQ(SizeFactor(c.h, c.w), c.factor) << "turned";
    }
}

TEST_F(Stage, OnALargeScanTheHoleSearchReachesTwiceAsFar) {
    // Four holes whose bottoms lie 38 columns right of the green line's column 20, as on a scan of four times the
    // resolution: beyond the search's 20 columns, within its 40 on a large picture. Under the band no hole bottom is
    // found and the final line's fit fails with "Err: #210 LXP", the step at which Magic Wand 2 refused such scans.
    for (const QSize size : {QSize(60, 200), QSize(1250, 1000)}) {
        QImage image = Filled(size.width(), size.height(), kWhiteRgb);
        for (int top : {20, 60, 100, 140})
            for (int y = top; y <= top + 4; ++y)
                for (int x = 1; x <= 58; ++x) SetBufferPixel(image, x, y, kBlack);
        const bool large = size.width() > 60;
        const QStringList bottoms = large ? QStringList{"58,23", "58,63", "58,103", "58,143"} : QStringList{};
        EXPECT_EQ(holeBottoms(image, 180, QStringLiteral("B")), bottoms) << size.width();
        state.PerfSide = QStringLiteral("B");
        WorkPicture perf, display;
        perf.setPicture(image);
        display.setPicture(image);
        FinderContext c = ctx();
        DrawPerfLine(c, perf, SideCanvas(display));
        if (large) {
            EXPECT_EQ(status.ErrorFlag, 0) << status.ErrorText.toStdString();
            EXPECT_EQ(perf.picture().pixel(58, 500), ToQRgb(kGreen));
        } else {
            EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #210 LXP"));
        }
    }
}

TEST_F(Stage, OnALargeScanTheHoleBottomBandIsTwiceAsWide) {
    // Mean 200: with the factor 2, 190 and 210 are fitted, 189 and 211 are not.
    write(QStringLiteral("Lines62.dat"), {"200,10", "190,20", "210,30", "189,40", "211,50", "200,60", "200,70"});
    state.PerfSide = QStringLiteral("R");
    FinderContext c = ctx();
    FitHoleBottomLine(c, 2);
    ASSERT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.Y, (std::vector<double>{200, 190, 210, 200, 200}));
    // The final line's fit takes the factor of its side picture.
    state.Y.clear();
    WorkPicture perf, display;
    perf.setPicture(Filled(1250, 1000, kBlackRgb));
    display.setPicture(Filled(1250, 1000, kBlackRgb));
    DrawPerfLine(c, perf, SideCanvas(display));
    ASSERT_EQ(status.ErrorFlag, 0);
    EXPECT_EQ(state.Y, (std::vector<double>{200, 190, 210, 200, 200}));
}

TEST_F(Stage, OnALargeScanTheMarginIsTakenBeyondAWiderPaperEdge) {
    // A darker column 2 inside the green line (the paper's edge): a small picture takes it into the margin colour and
    // finds no row whose margin point has that colour; a large one takes the colour (a paler column 10 inside
    // included) and the margin points from 4 to 12 columns inside the line, and the runs from the column before.
    for (const QSize size : {QSize(120, 100), QSize(1250, 1000)}) {
        const int W = size.width(), H = size.height();
        QImage image = Filled(W, H, qRgb(200, 190, 180));
        for (int y = 1; y <= H; ++y) {
            for (int x = 57; x <= W; ++x) SetBufferPixel(image, x, y, PackColour(60, 50, 40));
            SetBufferPixel(image, 12, y, kGreen);
            SetBufferPixel(image, 14, y, PackColour(120, 110, 100));
            SetBufferPixel(image, 22, y, PackColour(170, 160, 150));  // paler paper 10 columns in, no design
        }
        for (int x = 1; x <= W; ++x) {
            SetBufferPixel(image, x, 5, kGreen);
            SetBufferPixel(image, x, H - 5, kGreen);
        }
        WorkPicture picture;
        analyse(image, QStringLiteral("L"), picture);
        if (W == 120) {
            EXPECT_EQ(status.ErrorFlag, 1);
            EXPECT_EQ(state.FinderMarginColor, (FinderColour{184, 174, 164}));
            continue;
        }
        ASSERT_EQ(status.ErrorFlag, 0);
        EXPECT_EQ(state.FinderMarginColor, (FinderColour{197, 187, 177}));
        EXPECT_EQ(state.MarginPoints.front(), (FinderPoint{16, 7}));
        // From column 15 on row 6 to the design at 57.
        EXPECT_EQ(state.InwardRuns.front(), (InwardRun{15, 6, 43}));
    }
}

// ---- The shared magic-wand region ---------------------------------------------------------------------------------

TEST(TwoColourRegion, TheRegionAndTheRestInTwoColoursOnly) {
    // Grey surround; a dark pixel beside it, within the tolerance of the black fill but not of the grey seed: grown
    // again from the filled seed it would be taken into the background's second region and keep its colour.
    QImage image = Filled(20, 20, qRgb(120, 120, 120));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) image.setPixel(x, y, qRgb(230, 220, 200));
    image.setPixel(4, 9, qRgb(30, 30, 30));
    const QImage two = platform::TwoColourRegion(image, 0, 0, 80, kBlackRgb, kWhiteRgb);
    std::set<QRgb> colours;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) colours.insert(two.pixel(x, y));
    EXPECT_EQ(colours, (std::set<QRgb>{kBlackRgb, kWhiteRgb}));
    EXPECT_EQ(two.pixel(4, 9), kWhiteRgb);
    EXPECT_EQ(two.pixel(5, 5), kWhiteRgb);
    EXPECT_EQ(two.pixel(0, 19), kBlackRgb);
}

}  // namespace
}  // namespace orv::finder
