/*
 * Unit tests for the finder's pieces, each run on small pictures built in memory. The pieces are
 * quarter turns of a WorkPicture and drawing through a turned SideCanvas view, the tilt angle, the
 * completion of the outer lines from green crossings, and the transfer of found lines into the
 * markup. Then the driver RunFindDesign runs with stub FinderSteps that find nothing but draw
 * known lines, so its order of steps, turn count, resets and error handling can be checked
 * exactly. The FinderRun fixture gives every driver case the same session: a 160 x 120 marked
 * picture, a loaded markup whose line table holds {3, 3, 3, 3}, and background tolerance 60.
 * RunMagicWand2 is checked last, on one failing and one succeeding run through the recording
 * WandHost.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThreadPool>

#include "finder/find_design.h"
#include "finder/finder_context.h"
#include "finder/finder_tilt.h"
#include "finder/line_transfer.h"
#include "finder/magic_wand2.h"
#include "finder_test_support.h"
#include "foundation/pending_events.h"
#include "markup/line_table.h"
#include "platform/fake_prompter.h"
#include "support/session_fixture.h"

namespace orv::finder {
namespace {

using markup::BI;
using markup::BO;
using markup::LI;
using markup::LO;
using markup::RI;
using markup::RO;
using markup::TI;
using markup::TO;
using testing::SetBufferPixel;
using testing::WandHost;

// Compares through pixel(), so two pictures of one size are equal when every QRgb matches,
// whatever their storage format; a size mismatch answers false before any pixel is read.
bool SameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// ---- Quarter turns ----------------------------------------------------------------------------------------------

TEST(FinderTurn, FourTurnsGiveThePictureBackAndOneMovesTheBottomRowIntoColumnZero) {
    // 7 x 5, so one turn visibly swaps the sides to 5 x 7; the seeded generator makes the random
    // red and green channels the same on every run.
    QImage picture(7, 5, QImage::Format_RGB32);
    QRandomGenerator random(20);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) picture.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), 255));
    picture.setPixel(3, 2, ToQRgb(kGreen));  // marker colours survive exactly
    picture.setPixel(4, 4, ToQRgb(kMagenta));

    FinderState state;
    WorkPicture area;
    area.setPicture(picture);
    // With no count, TurnPicture turns once clockwise: by (x, y) -> (h - 1 - y, x) with h = 5, the
    // bottom row y = 4 lands in column 0 and row y = 0 in column 4.
    TurnPicture(state, area);
    ASSERT_EQ(area.picture().size(), QSize(5, 7));
    for (int x = 0; x < 7; ++x) EXPECT_EQ(area.picture().pixel(0, x), picture.pixel(x, 4)) << "x " << x;
    // The top row goes to the last column: clockwise.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(area.picture().pixel(4, x), picture.pixel(x, 0)) << "x " << x;
    // QuarterTurns adds up across calls on the same state: 1 + 3 = 4, and four turns must give
    // back the original bytes.
    TurnPicture(state, area, 3);
    EXPECT_EQ(state.QuarterTurns, 4);
    EXPECT_TRUE(SameBytes(area.picture(), picture));
    EXPECT_EQ(area.picture().format(), QImage::Format_RGB32);
}

TEST(FinderTurn, EveryPixelGoesWhereAPlainQuarterTurnPutsIt) {
    // Sizes below, at and above the turn's tiles, odd and even, on one thread and on every core.
    QThreadPool* pool = QThreadPool::globalInstance();
    // The global pool's size is kept here and put back at the end, so later tests do not inherit a
    // one-thread pool.
    const int threads = pool->maxThreadCount();
    for (const QSize size : {QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(32, 32), QSize(33, 65), QSize(70, 31),
                             QSize(257, 130)}) {
        QImage picture(size, QImage::Format_RGB32);
        // Each size gets its own repeatable seed, e.g. 33 x 65 seeds 33 * 1000 + 65 = 33065.
        QRandomGenerator random(uint32_t(size.width() * 1000 + size.height()));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, random.generate() | 0xFF000000u);
        for (const int poolSize : {1, threads}) {
            // The same turn is run once on a single thread and once on all cores; both must match
            // the plain turn.
            pool->setMaxThreadCount(poolSize);
            for (int k = 1; k <= 3; ++k) {
                FinderState state;
                WorkPicture area;
                area.setPicture(picture);
                TurnPicture(state, area, k);
                // k clockwise quarter turns: (x, y) goes to (h - 1 - y, x), then again.
                QImage plain = picture;
                for (int t = 0; t < k; ++t) {
                    // The reference turn swaps width and height each step; for a 33 x 65 picture
                    // the pixel (0, 0) goes to (65 - 1 - 0, 0) = (64, 0).
                    QImage next(plain.height(), plain.width(), QImage::Format_RGB32);
                    for (int y = 0; y < plain.height(); ++y)
                        for (int x = 0; x < plain.width(); ++x) next.setPixel(plain.height() - 1 - y, x, plain.pixel(x, y));
                    plain = next;
                }
                EXPECT_TRUE(SameBytes(area.picture(), plain))
                    << size.width() << " x " << size.height() << ", " << k << " turns, " << poolSize << " threads";
            }
        }
    }
    // Restores the pool size saved above.
    pool->setMaxThreadCount(threads);
}

TEST(FinderTurn, ALineDrawnThroughASideViewIsTheLineDrawnOnTheTurnedPictureTurnedBack) {
    // Steep, flat, diagonal and single-pixel lines, ends inside, on and beyond every edge (clipped), on an odd and
    // an even picture whose sides differ: for each view, exactly the pixels of the line drawn on the picture turned
    // k times and turned back, in the same colours (a later line over an earlier one included).
    struct Line {
        // Ends may lie outside the picture; the drawing clips them, which is part of what is
        // compared.
        int x1, y1, x2, y2;
        PackedColour colour;
    };
    // Seed 28 makes the random pictures and random lines repeatable.
    QRandomGenerator random(28);
    for (const QSize size : {QSize(31, 17), QSize(40, 64)}) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, random.generate() | 0xFF000000u);
        for (int k = 0; k < 4; ++k) {
            // Odd k swaps the sides: 31 x 17 turned once is 17 x 31, and every line is given in
            // these turned coordinates.
            const QSize turned = k % 2 ? size.transposed() : size;
            // Fixed lines: a single pixel, a vertical line overshooting top and bottom, a
            // horizontal line overshooting both sides, a corner-to-corner diagonal and a steep
            // line leaving the bottom.
            std::vector<Line> lines{{0, 0, 0, 0, kGreen},
                                    {3, -1, 3, turned.height() + 1, kGreen},
                                    {-5, 2, turned.width() + 5, 4, kMagenta},
                                    {turned.width() - 1, turned.height() - 1, 0, 0, kRed},
                                    {2, turned.height() - 2, 9, turned.height() + 30, kMagenta}};
            // Forty random lines with ends up to 8 px beyond each edge, alternating green and
            // magenta, so later lines cross earlier ones.
            for (int i = 0; i < 40; ++i)
                lines.push_back({random.bounded(-8, turned.width() + 8), random.bounded(-8, turned.height() + 8),
                                 random.bounded(-8, turned.width() + 8), random.bounded(-8, turned.height() + 8),
                                 i % 2 ? kGreen : kMagenta});
            FinderState state;
            // Two copies of the same picture: one really turned k times and drawn on, the other
            // left upright and drawn on through a k-turn view.
            WorkPicture turnedArea, upright;
            turnedArea.setPicture(picture);
            upright.setPicture(picture);
            TurnPicture(state, turnedArea, k);
            // The view must report the turned size, so the same coordinates address the same
            // pixels in both copies.
            const SideCanvas view(upright, k);
            EXPECT_EQ(QSize(view.width(), view.height()), turned);
            // The lines go through the view in the same order as on the turned copy, so where
            // lines overlap the later colour wins in both.
            view.drawAndFold([&] {
                for (const Line& l : lines) view.drawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
            });
            for (const Line& l : lines) turnedArea.drawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
            // The turned copy is folded after its drawing, as the view's drawing is, before the
            // two are compared.
            turnedArea.fold();
            // 4 - k further turns bring the copy upright again; for k = 0 that is four turns,
            // which give the picture back.
            TurnPicture(state, turnedArea, 4 - k);
            EXPECT_TRUE(SameBytes(upright.picture(), turnedArea.picture())) << size.width() << ", " << k << " turns";
        }
    }
}

// ---- Finder tilt angle ------------------------------------------------------------------------------------------

TEST(FinderTilt, AnglesOfTheTable) {
    // The expected angle is empty where the line is exactly vertical or horizontal.
    struct Case {
        double x1, y1, x2, y2;
        std::optional<double> angle;
    };
    // The values are atan(|dy / dx|) in degrees with the sign of dy: (0,0)-(1,100) gives atan(100)
    // = 89.4271, and (20,100)-(10,0) with dy = -100 gives -84.2894.
    const Case cases[] = {
        {10, 10, 20, 20, 45.0},     {0, 0, 1, 100, 89.4271},        {100, 50, 90, 450, 88.5679},
        {20, 100, 10, 0, -84.2894}, {10, 0, 10, 100, std::nullopt}, {0, 0, 100, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        RunStatus status;
        // Five-slot scratch array handed in for the computation's intermediate values.
        std::array<double, 5> scratch{};
        const auto angle = FinderTiltAngle(status, c.x1, c.y1, c.x2, c.y2, &scratch);
        // An empty result for a vertical or horizontal line is not an error: the flag stays 0.
        EXPECT_EQ(status.ErrorFlag, 0);
        ASSERT_EQ(angle.has_value(), c.angle.has_value()) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        if (angle) {
            // The table is given to four decimals, hence 5e-5.
            EXPECT_NEAR(*angle, *c.angle, 5e-5);
        }
    }
}

TEST(FinderTilt, AFailureLeavesItsCodeOnlyAsTheRunsFirst) {
    // So steep that the cosine rounds to 1: the computation fails.
    RunStatus status;
    // A step of 1e-10 across 1 down makes the computation fail: the result is empty and the status
    // takes flag 1 and the code text.
    EXPECT_FALSE(FinderTiltAngle(status, 0, 0, 1e-10, 1).has_value());
    EXPECT_EQ(status.ErrorFlag, 1);
    EXPECT_EQ(status.ErrorText, QStringLiteral("Err: #206 FAE"));

    // A status that already holds an error keeps its text: only the run's first failure is
    // recorded.
    RunStatus earlier;
    earlier.ErrorFlag = 1;
    earlier.ErrorText = QStringLiteral("Err: #201 ITI");
    EXPECT_FALSE(FinderTiltAngle(earlier, 0, 0, 1e-10, 1).has_value());
    EXPECT_EQ(earlier.ErrorText, QStringLiteral("Err: #201 ITI"));
}

// ---- Completion -------------------------------------------------------------------------------------------------

// A W x H picture with the four green crossings the completion looks for (PixelBuffer indices).
QImage CrossingPicture(int W, int H, int leftTop, int leftBottom) {
    // The grey fill differs from kGreen, so only the eight set pixels count as crossings.
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(120, 110, 100));
    // Two crossings per outer line: left at rows 2 and H - 2 (columns chosen by the caller), right
    // at columns W - 20 and W - 21, top at rows 30 and 31, bottom at rows H - 40 and H - 41.
    SetBufferPixel(image, leftTop, 2, kGreen);
    SetBufferPixel(image, leftBottom, H - 2, kGreen);
    SetBufferPixel(image, W - 20, 2, kGreen);
    SetBufferPixel(image, W - 21, H - 2, kGreen);
    SetBufferPixel(image, 2, 30, kGreen);
    SetBufferPixel(image, W - 2, 31, kGreen);
    SetBufferPixel(image, 2, H - 40, kGreen);
    SetBufferPixel(image, W - 2, H - 41, kGreen);
    return image;
}

TEST(FinderCompletion, LinesRunEdgeToEdgeFromTheGreenCrossings) {
    const int W = 400, H = 300;
    PixelBuffer pb;
    // The expected coordinates below are one less than the PixelBuffer indices the crossings were
    // set at.
    pb.load(CrossingPicture(W, H, 100, 104));
    const auto lines = CompleteOuterLines(pb);
    ASSERT_TRUE(lines);
    // Left crossings at buffer columns 100 and 104 give x 99 and 103, and the line runs from row 0
    // to H = 300.
    EXPECT_EQ((*lines)[0], (DrawnLine{99, 0, 103, H}));
    // Right crossings at W - 20 = 380 and W - 21 = 379 give x 379 and 378.
    EXPECT_EQ((*lines)[1], (DrawnLine{W - 21, 0, W - 22, H}));
    EXPECT_EQ((*lines)[2], (DrawnLine{0, 29, W, 30}));
    EXPECT_EQ((*lines)[3], (DrawnLine{0, H - 41, W, H - 42}));
}

TEST(FinderCompletion, TheLeftScanEndsAtTheMiddleRoundedToEven) {
    // W = 601 scans x = 1..300, W = 603 scans 1..302.
    struct Case {
        int W;
        int x;
        bool found;
    };
    // The scan's last column is half the width rounded to even: 601 / 2 = 300.5 gives 300, and 603
    // / 2 = 301.5 gives 302. A crossing one column further makes the completion fail.
    for (const Case c : {Case{601, 300, true}, Case{601, 301, false}, Case{603, 302, true}, Case{603, 303, false}}) {
        // The left bottom crossing stays at column 10, well inside the scan, so only the top
        // crossing decides the result.
        QImage image = CrossingPicture(c.W, 200, c.x, 10);
        PixelBuffer pb;
        pb.load(image);
        EXPECT_EQ(CompleteOuterLines(pb).has_value(), c.found) << "W " << c.W << " x " << c.x;
    }
}

TEST(FinderCompletion, EveryEndWithoutItsCrossingFailsTheCompletion) {
    // Each scan that finds no green would keep the ends of the line before it (for the left line's ends, zeros): the
    // line would run from another line's end, or from the picture's corner, across the stamp. The completion fails
    // instead, and Magic Wand 2 says it cannot process the picture.
    const int W = 400, H = 300;
    struct Crossing {
        const char* end;
        int x, y;  // PixelBuffer indices, as CrossingPicture puts them
    };
    for (const Crossing c : {Crossing{"left top", 100, 2}, Crossing{"left bottom", 104, H - 2},
                             Crossing{"right top", W - 20, 2}, Crossing{"right bottom", W - 21, H - 2},
                             Crossing{"top left", 2, 30}, Crossing{"top right", W - 2, 31},
                             Crossing{"bottom left", 2, H - 40}, Crossing{"bottom right", W - 2, H - 41}}) {
        // Eight runs, each repainting exactly one crossing in the fill colour, so each end is
        // missing on its own.
        QImage image = CrossingPicture(W, H, 100, 104);
        SetBufferPixel(image, c.x, c.y, PackColour(120, 110, 100));
        PixelBuffer pb;
        pb.load(image);
        // An empty optional is the completion's failure.
        EXPECT_FALSE(CompleteOuterLines(pb)) << c.end;
    }
}

TEST(FinderCompletion, AMissedScanFailsInsteadOfReusingThePreviousLine) {
    const int W = 300, H = 200;
    // The right line's first crossing lies left of two thirds of the width: the scan from the right misses it.
    QImage image = CrossingPicture(W, H, 50, 50);
    // This image pixel is where the SetBufferPixel call at (W - 20, 2) put the right line's top
    // crossing: clearing it leaves that end to the new pixel below.
    image.setPixel(W - 21, 1, qRgb(120, 110, 100));
    // Column 190 lies left of the scan's last column, 200, so the scan from the right does not
    // reach it.
    SetBufferPixel(image, 190, 2, kGreen);
    PixelBuffer pb;
    pb.load(image);
    EXPECT_FALSE(CompleteOuterLines(pb));
    SetBufferPixel(image, 200, 2, kGreen);  // round(300 / 1.5) = 200 is the scan's last column
    pb.load(image);
    // With both 190 and 200 green, the scan from the right meets 200 first, and its X1 is 200 - 1
    // = 199.
    ASSERT_TRUE(CompleteOuterLines(pb));
    EXPECT_EQ((*CompleteOuterLines(pb))[1].X1, 199);
}

// ---- Line transfer ----------------------------------------------------------------------------------------------

markup::MarkupState LoadedMarkup() {
    // Every entry is set to {7, 7, 7, 7} so that an entry the transfer leaves alone shows up.
    markup::MarkupState m;
    m.loaded = true;
    for (auto& e : m.LineTable) e = LineEnds{7, 7, 7, 7};
    return m;
}

TEST(FinderTransfer, InnerLinesWithoutMagentaTakeTheirDefaults) {
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 40));
    // Green at buffer (40, 2) and (42, 798) is the left outer line; no other outer line has
    // crossings.
    SetBufferPixel(image, 40, 2, kGreen);
    SetBufferPixel(image, 42, 798, kGreen);
    PixelBuffer pb;
    pb.load(image);
    markup::MarkupState m = LoadedMarkup();
    TransferLinesToMarkUp(pb, m);
    // Without magenta, each inner line lies 35 px in from its side: LI at x 35, RI at 600 - 35 =
    // 565, TI at y 35, BI at 800 - 35 = 765, running from 1 to the far side minus one.
    EXPECT_EQ(m.LineTable[LI], (LineEnds{35, 1, 35, 799}));
    EXPECT_EQ(m.LineTable[RI], (LineEnds{565, 1, 565, 799}));
    EXPECT_EQ(m.LineTable[TI], (LineEnds{1, 35, 599, 35}));
    EXPECT_EQ(m.LineTable[BI], (LineEnds{1, 765, 599, 765}));
    EXPECT_EQ(m.LineTable[LO], (LineEnds{39, 1, 41, 798}));
    // Outer ends without a crossing keep their values.
    EXPECT_EQ(m.LineTable[RO], (LineEnds{7, 7, 7, 7}));
    // Lines holds the same ends as LineTable, as LineF.
    EXPECT_EQ(m.Lines[LO], (LineF{39, 1, 41, 798}));
    EXPECT_EQ(m.Lines[BI], (LineF{1, 765, 599, 765}));
    for (bool visible : m.LineVisible) EXPECT_TRUE(visible);
    EXPECT_TRUE(m.BallsVisible);
    // Each ball sits 5 px before its line's end, across the line: TOL at 39 - 5 = 34 on row 0, BOL
    // at 41 - 5 = 36 and 13 px above the bottom.
    EXPECT_EQ(m.BallPlaces[markup::TOL], (markup::BallPlace{34, 0}));
    EXPECT_EQ(m.BallPlaces[markup::BOL], (markup::BallPlace{36, 800 - 13}));
}

TEST(FinderTransfer, HorizontalLinesAndTheirBalls) {
    const int W = 300, H = 200;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 40));
    // Crossings at rows 25 and 27 give the top outer line y 24 and 26; its balls sit 5 px above
    // each end.
    SetBufferPixel(image, 2, 25, kGreen);
    SetBufferPixel(image, W - 2, 27, kGreen);
    // Two green pixels on the bottom scan of column 2: the one nearer the edge gives the end.
    SetBufferPixel(image, 2, 170, kGreen);
    SetBufferPixel(image, 2, 180, kGreen);
    PixelBuffer pb;
    pb.load(image);
    markup::MarkupState m = LoadedMarkup();
    TransferLinesToMarkUp(pb, m);
    EXPECT_EQ(m.LineTable[TO], (LineEnds{1, 24, W - 2, 26}));
    EXPECT_EQ(m.BallPlaces[markup::LOT], (markup::BallPlace{1, 19}));
    EXPECT_EQ(m.BallPlaces[markup::ROT], (markup::BallPlace{W - 12, 21}));
    EXPECT_EQ(m.LineTable[BO].X1, 1);
    // 179 is the green at row 180 less one: the pixel at row 170, further from the bottom edge, is
    // not used.
    EXPECT_EQ(m.LineTable[BO].Y1, 179);
}

TEST(FinderTransfer, MagentaCasesAndOneFoundEnd) {
    const int W = 300, H = 200;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 40));
    // Magenta is the inner line's marker: this pixel gives LI's first end at x 60 - 1 = 59.
    SetBufferPixel(image, 60, 2, kMagenta);       // LI's first end only
    SetBufferPixel(image, 1, H - 2, kMagenta);    // found at the very first pixel: coordinate 0, then the default
    SetBufferPixel(image, 150, 2, kGreen);        // the middle column: found from the left ...
    SetBufferPixel(image, 150, H - 2, kMagenta);  // ... a magenta pixel over the line hides that outer end
    PixelBuffer pb;
    pb.load(image);
    markup::MarkupState m = LoadedMarkup();
    TransferLinesToMarkUp(pb, m);
    // LI's second end falls back to the default 35, since its magenta pixel lay on the first pixel
    // scanned.
    EXPECT_EQ(m.LineTable[LI], (LineEnds{59, 1, 35, H - 2}));
    // The top crossing at column 150 gives LO's first end; the magenta pixel at the bottom hides
    // the second end, which keeps the sentinel 7s.
    EXPECT_EQ(m.LineTable[LO], (LineEnds{149, 1, 7, 7}));
    // The middle column is examined from both sides.
    EXPECT_EQ(m.LineTable[RO], (LineEnds{149, 1, 7, 7}));
}

// With the markup window not loaded, the transfer changes neither table and leaves the balls
// hidden.
TEST(FinderTransfer, NothingHappensWithoutALoadedMarkupWindow) {
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 40));
    SetBufferPixel(image, 10, 2, kGreen);
    PixelBuffer pb;
    pb.load(image);
    markup::MarkupState m = LoadedMarkup();
    m.loaded = false;
    // A full copy taken before the transfer, compared against afterwards.
    const markup::MarkupState before = m;
    TransferLinesToMarkUp(pb, m);
    EXPECT_EQ(m.LineTable, before.LineTable);
    EXPECT_EQ(m.Lines, before.Lines);
    EXPECT_FALSE(m.BallsVisible);
}

// ---- The driver -------------------------------------------------------------------------------------------------

// Stage steps that find nothing but draw: each side's perforation line at column 10 and its design line at column 20
// of the turned picture, so that a run completes with known lines.
FinderSteps DrawingSteps(QStringList* log) {
    // The stubs only draw; before each step the beforeStep hook records the step's name and side,
    // and the driver also reports its own steps through it.
    FinderSteps s;
    const auto note = [log](const QString& step, const QString& side) {
        if (log) *log << step + QLatin1Char(' ') + side;
    };
    s.beforeStep = note;
    s.BinariseByMagicWand = [](FinderContext&, WorkPicture&) {};
    s.ScanStampEdge = [](FinderContext&, WorkPicture&) {};
    s.CollectEdgePoints = [](FinderContext&, WorkPicture&, const QString&) {};
    s.ListGreenLinePixels = [](FinderContext&, WorkPicture&) {};
    s.FindHoleBottoms = [](FinderContext&, WorkPicture&, const QString&) {};
    // The perforation line goes into both the perforation picture and the display view; drawing
    // from row -1 to height + 1 covers the whole column after clipping.
    s.DrawPerfLine = [](FinderContext&, WorkPicture& perf, SideCanvas display) {
        for (const SideCanvas& p : {SideCanvas(perf), display}) {
            p.drawLine(10, -1, 10, p.height() + 1, kGreen);
            p.fold();
        }
    };
    s.AnalyseDesignSide = [](FinderContext&, WorkPicture&) {};
    s.TraceDesignEdge = [](FinderContext&, const QString&) {};
    s.DrawDesignLine = [](FinderContext&, SideCanvas temp, const QString&) {
        temp.drawLine(20, -1, 20, temp.height() + 1, kMagenta);
        temp.fold();
    };
    return s;
}

// The drawing steps, with the hole walk of side R failing with its code.
FinderSteps HoleWalkFailingOnSideR(QStringList* log) {
    FinderSteps steps = DrawingSteps(log);
    // FinderTrap turns the stub's Fail into the hole-walk step's error code; the other sides run
    // unchanged.
    steps.FindHoleBottoms = [](FinderContext& ctx, WorkPicture&, const QString& side) {
        if (side == QLatin1String("R")) FinderTrap(ctx.status, codes::kHoleBottoms, [] { Fail("hole walk"); });
    };
    return steps;
}

class FinderRun : public ::testing::Test {
protected:
    // Every case starts from these values; the tolerance of 60 is checked afterwards to show the
    // run gave it back.
    void SetUp() override {
        Session& s = *session;
        s.services.prompter = &prompter;
        s.workspace.picFDSave.setPicture(testing::MarkedPicture(W, H));
        s.markup.loaded = true;
        for (auto& e : s.markup.LineTable) e = LineEnds{3, 3, 3, 3};
        s.settings.BackgroundTolerance = 60;
    }

    // A fresh context is built from the session each time it is asked for.
    FinderContext context() { return FinderContextOf(*session); }

    static constexpr int W = 160;
    static constexpr int H = 120;
    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    // The host records the calls made on it, the reloads and the state seen at reload.
    WandHost host{*session};
};

TEST_F(FinderRun, ACompletedRunTurnsTwentyThreeTimesAndHandsOverTheLinesOfEverySide) {
    Session& s = *session;
    QStringList log;
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, DrawingSteps(&log));
    ASSERT_EQ(s.status.ErrorFlag, 0) << log.join(QLatin1Char('|')).toStdString();
    // A completed run makes 23 quarter turns in all.
    EXPECT_EQ(s.finder.QuarterTurns, 23);
    // Column 10 of the side on the left, back in the upright picture.
    EXPECT_EQ(s.markup.LineTable[LO], (LineEnds{10, 1, 10, H - 2}));
    EXPECT_EQ(s.markup.LineTable[BO], (LineEnds{1, H - 11, W - 2, H - 11}));
    EXPECT_EQ(s.markup.LineTable[RO], (LineEnds{W - 11, 1, W - 11, H - 2}));
    EXPECT_EQ(s.markup.LineTable[TO], (LineEnds{1, 10, W - 2, 10}));
    EXPECT_EQ(s.markup.LineTable[LI], (LineEnds{20, 1, 20, H - 2}));
    EXPECT_EQ(s.markup.LineTable[BI], (LineEnds{1, H - 21, W - 2, H - 21}));
    EXPECT_EQ(s.markup.LineTable[RI], (LineEnds{W - 21, 1, W - 21, H - 2}));
    EXPECT_EQ(s.markup.LineTable[TI], (LineEnds{1, 20, W - 2, 20}));
    // After a complete run the worker is no longer loaded; compare the failure cases, where it
    // stays loaded.
    EXPECT_FALSE(s.finder.FindDesignLoaded);
    // The tolerance set for the run is back at the fixture's 60.
    EXPECT_EQ(s.settings.BackgroundTolerance, 60);
    // Every side in the order L, B, R, T in each stage, and the perforation steps in their order.
    EXPECT_EQ(log.mid(0, 6), (QStringList{"BinariseByMagicWand L", "ScanStampEdge L", "CollectEdgePoints L",
                                          "ListGreenLinePixels L", "FindHoleBottoms L", "DrawPerfLine L"}));
    EXPECT_EQ(log.filter(QStringLiteral("DrawDesignLine")),
              (QStringList{"DrawDesignLine L", "DrawDesignLine B", "DrawDesignLine R", "DrawDesignLine T"}));
    EXPECT_EQ(log.filter(QStringLiteral("cmdGo_Click")),
              (QStringList{"cmdGo_Click L", "cmdGo_Click B", "cmdGo_Click R", "cmdGo_Click T"}));
    // Steps the driver takes for the whole picture are logged with an empty side, hence the
    // trailing space.
    EXPECT_EQ(log.last(), QStringLiteral("TransferLinesToMarkUp "));
    // The main window's pictures are never changed.
    EXPECT_TRUE(SameBytes(s.workspace.picFDSave.picture(), testing::MarkedPicture(W, H)));
}

TEST_F(FinderRun, AFailureOnSideRStopsAtOnceAndKeepsTheWorkerLoaded) {
    Session& s = *session;
    QStringList log;
    const FinderSteps steps = HoleWalkFailingOnSideR(&log);
    // Kept to show the failed run leaves the markup's lines untouched.
    const auto linesBefore = s.markup.Lines;
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, steps);
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_EQ(s.status.ErrorText, QStringLiteral("Err: #208 WPL"));
    // The run stops inside the failing step: side R never reaches DrawPerfLine.
    EXPECT_EQ(log.last(), QStringLiteral("FindHoleBottoms R"));
    EXPECT_FALSE(log.contains(QStringLiteral("DrawPerfLine R")));
    // The side views were turned after L and after B only. picDisplayPL stays upright and holds the lines of those
    // two sides, each drawn 10 columns in from its side: column 10 (L) and row H - 11 (B), nothing else.
    EXPECT_EQ(s.finder.QuarterTurns, 1 + 1 + 2 + 1);
    QImage expected = testing::MarkedPicture(W, H).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) expected.setPixel(10, y, ToQRgb(kGreen));
    for (int x = 0; x < W; ++x) expected.setPixel(x, H - 11, ToQRgb(kGreen));
    // Only the two lines drawn before the failure are in the display picture, on top of the
    // original.
    EXPECT_TRUE(SameBytes(s.finder.pictures.picDisplayPL.picture(), expected));
    // A failure leaves the worker loaded, unlike a completed run.
    EXPECT_TRUE(s.finder.FindDesignLoaded);
    EXPECT_EQ(s.markup.Lines, linesBefore);
    // No transfer took place: LO still holds the fixture's 3s.
    EXPECT_EQ(s.markup.LineTable[LO], (LineEnds{3, 3, 3, 3}));
    EXPECT_EQ(s.settings.BackgroundTolerance, 60);
}

TEST_F(FinderRun, EachRunStartsFromAResetState) {
    Session& s = *session;
    // Leftovers of an earlier run in every kind of state the driver resets, including an error
    // already set.
    s.finder.FinderTopRow = 77;
    s.finder.PerfStraightEdge = true;
    s.finder.FinderLineSense = QStringLiteral("CW");
    s.finder.GreenLinePoints = {{5, 5}, {6, 6}};
    s.outerEdges.deskew.FittedSideLines.left.Across1 = 12;
    s.outerEdges.deskew.FittedSideLines.TopTilt = 1.5;
    s.outerEdges.deskew.FittedSideLines.TiltScratch[2] = 9;
    s.outerEdges.outer.OuterEdgeSamples[0].X = {1, 2, 3};
    s.grading.LeftInnerLineCopy = LineEnds{1, 2, 3, 4};
    s.status.ErrorFlag = 1;
    s.status.ErrorText = QStringLiteral("Err: #999");
    FinderSteps steps = DrawingSteps(nullptr);
    FinderState seen;
    RunStatus statusSeen;
    markup::MarkupState markupSeen;
    outer_edges::FittedSideLinesRecord fitsSeen;
    // The first step records what the driver handed over and fails at once, so everything seen is
    // the reset state before any work.
    steps.BinariseByMagicWand = [&](FinderContext& ctx, WorkPicture&) {
        seen = ctx.state;
        statusSeen = ctx.status;
        markupSeen = s.markup;
        fitsSeen = ctx.fittedSideLines;
        Fail("stop here");
    };
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, steps);
    EXPECT_EQ(seen.FinderTopRow, 0);
    EXPECT_FALSE(seen.PerfStraightEdge);
    EXPECT_TRUE(seen.FinderLineSense.isEmpty());
    // The reset leaves one default point, not an empty list.
    EXPECT_EQ(seen.GreenLinePoints, (std::vector<FinderPoint>{FinderPoint{}}));
    EXPECT_EQ(fitsSeen, outer_edges::FittedSideLinesRecord{});
    // The edge samples are reset to a single 0.0.
    EXPECT_EQ(s.outerEdges.outer.OuterEdgeSamples[0].X, std::vector<double>{0.0});
    EXPECT_EQ(s.grading.LeftInnerLineCopy, LineEnds{});
    EXPECT_EQ(statusSeen.ErrorFlag, 0);
    EXPECT_TRUE(statusSeen.ErrorText.isEmpty());
    // The four inner entries are cleared, the outer ones kept.
    EXPECT_EQ(markupSeen.LineTable[LI], LineEnds{});
    EXPECT_EQ(markupSeen.LineTable[BI], LineEnds{});
    EXPECT_EQ(markupSeen.LineTable[LO], (LineEnds{3, 3, 3, 3}));
    // The worker set BackgroundTolerance for its run and gives the old value back.
    EXPECT_EQ(s.settings.BackgroundTolerance, 60);
    // The flag is 1 again because the stub failed this run; the preset error was cleared before
    // the step, as statusSeen shows.
    EXPECT_EQ(s.status.ErrorFlag, 1);
}

TEST_F(FinderRun, BackgroundToleranceIsFortyDuringTheDesignStageAndRestoredAfter) {
    Session& s = *session;
    FinderSteps steps = DrawingSteps(nullptr);
    QList<int> seen;
    // The step reads the tolerance through the context's pointer, so it sees the value the driver
    // set for the design stage.
    steps.AnalyseDesignSide = [&](FinderContext& ctx, WorkPicture&) { seen << *ctx.backgroundTolerance; };
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, steps);
    // Forty for each of the four sides, then the fixture's 60 again.
    EXPECT_EQ(seen, (QList<int>{40, 40, 40, 40}));
    EXPECT_EQ(s.settings.BackgroundTolerance, 60);
}

TEST_F(FinderRun, DesignStageAFailsWithoutACode) {
    Session& s = *session;
    QStringList log;
    FinderSteps steps = DrawingSteps(&log);
    // A plain Fail outside FinderTrap sets the flag but no code text.
    steps.AnalyseDesignSide = [](FinderContext& ctx, WorkPicture&) {
        if (ctx.state.DesignSide == QLatin1String("B")) Fail("no margin point");
    };
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, steps);
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_TRUE(s.status.ErrorText.isEmpty());
    // The run stops on side B of the design stage, right after its cmdGo_Click B is logged.
    EXPECT_EQ(log.last(), QStringLiteral("cmdGo_Click B"));
}

TEST_F(FinderRun, ACompletionThatMissesFailsWithoutACode) {
    // Perforation steps that draw no line: no green reaches the completion.
    Session& s = *session;
    QStringList log;
    FinderSteps steps = DrawingSteps(&log);
    // No green line is drawn, so the completion finds no crossing and fails.
    steps.DrawPerfLine = [](FinderContext&, WorkPicture&, SideCanvas) {};
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, steps);
    EXPECT_EQ(s.status.ErrorFlag, 1);
    EXPECT_TRUE(s.status.ErrorText.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("CompleteOuterLines "));
    // No transfer followed the failure: LO keeps its 3s.
    EXPECT_EQ(s.markup.LineTable[LO], (LineEnds{3, 3, 3, 3}));
}

TEST_F(FinderRun, AFailedPictureOperationOfTheDriverFailsTheRun) {
    Session& s = *session;
    // No finder picture at all, and a picture too small for the completion's scans.
    for (const QImage& picture : {QImage(), testing::MarkedPicture(2, 2)}) {
        // The status is cleared for each picture so each failure is its own.
        s.status = RunStatus{};
        FinderContext ctx = context();
        RunFindDesign(ctx, picture, s.markup, DrawingSteps(nullptr));
        EXPECT_EQ(s.status.ErrorFlag, 1) << picture.width();
    }
}

TEST_F(FinderRun, WithTheMarkupWindowClosedTheRunSucceedsAndChangesNoLine) {
    Session& s = *session;
    // The run still completes, but without a loaded markup window no line is handed over.
    s.markup.loaded = false;
    const auto tableBefore = s.markup.LineTable;
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, DrawingSteps(nullptr));
    EXPECT_EQ(s.status.ErrorFlag, 0);
    // The reset cleared the inner entries; the outer ones and the Line controls are as before.
    for (int i : {LO, RO, TO, BO}) EXPECT_EQ(s.markup.LineTable[i], tableBefore[i]);
    EXPECT_FALSE(s.finder.FindDesignLoaded);
}

TEST_F(FinderRun, ASecondRunAfterAFailedOneFindsTheWorkerLoadedAndRunsAsTheFirst) {
    Session& s = *session;
    FinderSteps failing = DrawingSteps(nullptr);
    // The design trace fails under its own code, "Err: #214 WTL".
    failing.TraceDesignEdge = [](FinderContext& ctx, const QString&) {
        FinderTrap(ctx.status, codes::kTraceDesignEdge, [] { Fail("no trace"); });
    };
    FinderContext ctx = context();
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, failing);
    ASSERT_EQ(s.status.ErrorText, QStringLiteral("Err: #214 WTL"));
    ASSERT_TRUE(s.finder.FindDesignLoaded);
    // A new tolerance before the second run shows the run restores the value it found, not the
    // fixture's 60.
    s.settings.BackgroundTolerance = 55;
    RunFindDesign(ctx, s.workspace.picFDSave.picture(), s.markup, DrawingSteps(nullptr));
    EXPECT_EQ(s.status.ErrorFlag, 0);
    // Still 23: the count starts over each run instead of adding to the failed run's turns.
    EXPECT_EQ(s.finder.QuarterTurns, 23);
    EXPECT_EQ(s.markup.LineTable[LO], (LineEnds{10, 1, 10, H - 2}));
    EXPECT_EQ(s.markup.LineTable[TI], (LineEnds{1, 20, W - 2, 20}));
    EXPECT_EQ(s.settings.BackgroundTolerance, 55);
}

TEST(FinderEvents, PendingEventsRunAtMostOnceEvery50Milliseconds) {
    int runs = 0;
    // Throttled wraps the callable so that calls closer together than 50 ms are dropped.
    const std::function<void()> pending = Throttled([&] { ++runs; });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 200000; ++i) pending();
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(runs, 1);  // the first call runs them
    // 200000 calls within, say, 120 ms may run it at most 120 / 50 + 1 = 3 times.
    EXPECT_LE(runs, elapsed / 50 + 1);
    // Wrapping an empty function gives an empty function.
    EXPECT_FALSE(Throttled({}));
}

// ---- Magic Wand 2 -----------------------------------------------------------------------------------------------

TEST_F(FinderRun, MagicWand2FailureShowsItsMessageAndReloadsWithTheFlagsCleared) {
    // The same failing steps as above, now run through Magic Wand 2 and its host.
    Session& s = *session;
    QStringList log;
    const FinderSteps steps = HoleWalkFailingOnSideR(&log);
    bool toolBoxBusy = false;
    bool wandRunningInside = false;
    int workerPicturesAtReload = -1;
    // The hook records the shell flag and counts the worker's pictures at the moment of the
    // reload.
    host.onReload = [&] {
        wandRunningInside = s.shell.Wand2Running;
        const FindDesignPictures& P = s.finder.pictures;
        workerPicturesAtReload = 0;
        for (const WorkPicture* p : {&P.picPerfLine, &P.imgSave, &P.picDisplayPL, &P.picDisplayFinal, &P.picDisplay,
                                     &P.picImage, &P.picTemp})
            workerPicturesAtReload += p->hasPicture() ? 1 : 0;
    };
    // The callback records the tool box's busy state; it must be off again at the end.
    RunMagicWand2(
        s, host, [&](bool on) { toolBoxBusy = on; }, steps);
    // The failed run's pictures are gone before the reload grades the scan again; the worker stays loaded.
    EXPECT_EQ(workerPicturesAtReload, 0);
    EXPECT_TRUE(s.finder.FindDesignLoaded);

    EXPECT_EQ(log.last(), QStringLiteral("FindHoleBottoms R"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Reloading Original Image..."));
    EXPECT_EQ(prompter.last().lines, QStringList{QStringLiteral("Magic Button 2 can not process this Image!")});
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::Critical);
    EXPECT_EQ(host.reloads, 1);
    // The error flag and text are cleared before the reload, while the message was still shown.
    EXPECT_EQ(host.errorFlagAtReload, 0);
    EXPECT_TRUE(host.errorTextAtReload.isEmpty());
    // The markup window is unloaded before the reload.
    EXPECT_FALSE(host.markupLoadedAtReload);
    EXPECT_FALSE(wandRunningInside);
    EXPECT_FALSE(s.shell.Wand2Running);
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(toolBoxBusy);
    EXPECT_FALSE(host.processing);
    // The host must first see DisableAllCommands, then EnableMainCommands, UnloadMarkupWindow and
    // ReloadImage in that order.
    EXPECT_EQ(host.calls.first(), QStringLiteral("DisableAllCommands"));
    EXPECT_LT(host.calls.indexOf(QStringLiteral("EnableMainCommands")),
              host.calls.indexOf(QStringLiteral("UnloadMarkupWindow")));
    EXPECT_LT(host.calls.indexOf(QStringLiteral("UnloadMarkupWindow")),
              host.calls.indexOf(QStringLiteral("ReloadImage")));
}

TEST_F(FinderRun, MagicWand2SuccessRecalculatesFromTheNewLines) {
    Session& s = *session;
    // The picture on show, as the grading run leaves it.
    s.workspace.picTemp.setPicture(testing::MarkedPicture(W, H));
    s.workspace.picImage.setPicture(testing::MarkedPicture(W, H));
    // One grade covering 0 to 100, and a resolution of 300 reported by the hook.
    s.grading.gradeTable = {{QStringLiteral("Any"), 0, 100}};
    s.grading.hooks.resolutionText = [] { return QStringLiteral("300"); };
    // No tool-box callback is given: the empty function must be accepted.
    RunMagicWand2(s, host, {}, DrawingSteps(nullptr));
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_EQ(host.reloads, 0);
    EXPECT_FALSE(s.shell.Wand2Running);
    EXPECT_TRUE(s.markup.loaded);
    // The stubs' column 10 line reaches the markup's Lines.
    EXPECT_EQ(s.markup.Lines[LO], (LineF{10, 1, 10, H - 2}));
    // Margins 10 (left and top outer to inner): the recalculation measured them.
    EXPECT_EQ(s.grading.panel.lblLeftSidePercent, QStringLiteral("100"));
    EXPECT_FALSE(s.grading.panel.lblVorantPlus.isEmpty());
    EXPECT_TRUE(host.calls.contains(QStringLiteral("RefreshMarkup")));
    // HideHandles is the host's last call after a successful run.
    EXPECT_EQ(host.calls.last(), QStringLiteral("HideHandles"));
    EXPECT_FALSE(host.processing);
    EXPECT_FALSE(host.busy);
}

}  // namespace
}  // namespace orv::finder
