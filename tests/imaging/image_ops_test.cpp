#include "platform/image_ops.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/colour.h"
#include "foundation/work_picture.h"

namespace orv::platform {
namespace {

const QRgb kGreenRgb = qRgb(0, 255, 0);
const QRgb kBlueRgb = qRgb(0, 0, 255);

QImage Filled(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

void FillRect(QImage& img, QRect r, QRgb c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) img.setPixel(x, y, c);
}

// Bounding box of the pixels of one exact colour.
QRect BoundsOf(const QImage& img, QRgb c) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xFF000000u) == (c | 0xFF000000u)) r = r.united(QRect(x, y, 1, 1));
    return r;
}

std::set<QRgb> ColoursOf(const QImage& img) {
    std::set<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) s.insert(img.pixel(x, y));
    return s;
}

double MeanBrightness(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qRed(img.pixel(x, y)) + qGreen(img.pixel(x, y)) + qBlue(img.pixel(x, y));
    return sum / (3.0 * img.width() * img.height());
}

// A 200 x 150 silhouette as the background step leaves it: green surround, a blue stamp 15 px in from every edge.
QImage Silhouette() {
    QImage img = Filled(200, 150, kGreenRgb);
    FillRect(img, QRect(15, 15, 170, 120), kBlueRgb);
    return img;
}

TEST(Rotation, QuarterTurnsAreExactAndPositiveIsClockwise) {
    QImage img = Filled(100, 50, qRgb(10, 20, 30));
    img.setPixel(0, 0, qRgb(255, 0, 0));  // top-left marker
    const QImage cw = RotatePicture(img, 9000, 0);
    ASSERT_EQ(cw.size(), QSize(50, 100));
    EXPECT_EQ(cw.pixel(49, 0), qRgb(255, 0, 0));  // clockwise: top-left goes to top-right
    const QImage ccw = RotatePicture(img, -9000, 0);
    ASSERT_EQ(ccw.size(), QSize(50, 100));
    EXPECT_EQ(ccw.pixel(0, 99), qRgb(255, 0, 0));
    const QImage half = RotatePicture(img, 18000, 0);
    ASSERT_EQ(half.size(), QSize(100, 50));
    EXPECT_EQ(half.pixel(99, 49), qRgb(255, 0, 0));
    EXPECT_EQ(RotatePicture(img, 36000, 0), img);
}

// Every pixel of a quarter turn, on pictures of no round size (the turns move blocks of pixels and the rest one by
// one) and larger than one band, on one thread and on several: each pixel lands exactly where the turn puts it.
TEST(Rotation, QuarterTurnsMoveEveryPixelToItsPlace) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    for (const QSize size : {QSize(1, 1), QSize(3, 5), QSize(37, 29), QSize(131, 70), QSize(64, 96)}) {
        QImage img(size, QImage::Format_RGB32);
        std::mt19937 random(size.width() * 1000 + size.height());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(random() & 255, random() & 255, x ^ y));
        const int w = img.width(), h = img.height();
        for (int poolThreads : {1, 4}) {
            pool.setMaxThreadCount(poolThreads);
            const QImage cw = RotatePicture(img, 9000, 0), ccw = RotatePicture(img, 27000, 0);
            ASSERT_EQ(cw.size(), QSize(h, w));
            ASSERT_EQ(ccw.size(), QSize(h, w));
            int misplaced = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    misplaced += cw.pixel(h - 1 - y, x) != img.pixel(x, y);
                    misplaced += ccw.pixel(y, w - 1 - x) != img.pixel(x, y);
                }
            EXPECT_EQ(misplaced, 0) << w << " x " << h << " on " << poolThreads << " threads";
        }
    }
    pool.setMaxThreadCount(threads);
}

TEST(Rotation, SmallPositiveTurnIsClockwiseOnScreen) {
    // A horizontal white bar: turned clockwise, its right end goes down.
    QImage img = Filled(120, 40, qRgb(0, 0, 0));
    FillRect(img, QRect(10, 18, 100, 4), qRgb(255, 255, 255));
    const QImage out = RotatePicture(img, 1000, qRgb(0, 0, 0));
    const QRect left = BoundsOf(out.copy(0, 0, out.width() / 3, out.height()), qRgb(255, 255, 255));
    const QRect right = BoundsOf(out.copy(2 * out.width() / 3, 0, out.width() / 3, out.height()), qRgb(255, 255, 255));
    ASSERT_FALSE(left.isNull());
    ASSERT_FALSE(right.isNull());
    EXPECT_GT(right.center().y(), left.center().y() + 5);
}

TEST(Rotation, CanvasHoldsTheWholePictureAndCornersAreExactlyTheFill) {
    const QRgb fill = qRgb(1, 2, 3);
    for (Resampling mode : {Resampling::Smooth, Resampling::Nearest}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const QImage img = Filled(100, 50, qRgb(200, 180, 160));
        const QImage out = RotatePicture(img, 200, fill, mode);
        // 100 cos 2° + 50 sin 2° = 101.69; 100 sin 2° + 50 cos 2° = 53.46
        EXPECT_EQ(out.size(), QSize(102, 54));
        for (QPoint p : {QPoint(0, 0), QPoint(101, 0), QPoint(0, 53), QPoint(101, 53)})
            EXPECT_EQ(out.pixel(p), fill | 0xFF000000u) << p.x() << "," << p.y();
        // A uniform picture turned smoothly gets no blend with the fill: only the two colours appear.
        EXPECT_EQ(ColoursOf(out), (std::set<QRgb>{fill | 0xFF000000u, qRgb(200, 180, 160)}));
        // Every picture pixel survives on a picture this size: the turned area is about W * H.
        int covered = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) covered += out.pixel(x, y) != (fill | 0xFF000000u);
        EXPECT_NEAR(covered, 5000, 150);
    }
}

TEST(Rotation, DrawnPicturesKeepTheirExactColours) {
    QImage img = Silhouette();
    FillRect(img, QRect(40, 40, 4, 4), qRgb(255, 255, 255));  // a corner mark
    const QImage out = RotatePicture(img, 1500, kGreenRgb);   // Auto picks nearest for a drawn picture
    EXPECT_EQ(ColoursOf(out), (std::set<QRgb>{kGreenRgb, kBlueRgb, qRgb(255, 255, 255)}));
}

TEST(Rotation, TurnTurnBackTrimAndGreenBorderGiveTheSilhouetteBack) {
    // The corner search's round trip: +15°, -15°, trim, a 15 px green frame.
    const QImage img = Silhouette();
    const QImage turned = RotatePicture(img, 1500, kGreenRgb);
    const QImage back = RotatePicture(turned, -1500, kGreenRgb);
    const QImage trimmed = TrimUniformSurround(back, 64);
    WorkPicture src, canvas;
    src.setPicture(trimmed);
    FramePicture(src, 15, kGreen, canvas);
    const QImage result = canvas.picture();
    EXPECT_NEAR(result.width(), 200, 1);
    EXPECT_NEAR(result.height(), 150, 1);
    const QRect stamp = BoundsOf(result, kBlueRgb);
    EXPECT_NEAR(stamp.left(), 15, 1);
    EXPECT_NEAR(stamp.top(), 15, 1);
    EXPECT_NEAR(stamp.right(), 184, 1);
    EXPECT_NEAR(stamp.bottom(), 134, 1);
    EXPECT_EQ(ColoursOf(result), (std::set<QRgb>{kGreenRgb, kBlueRgb}));
}

TEST(Rotation, RefusesAnEmptyPicture) {
    EXPECT_THROW(RotatePicture(QImage(), 100, 0), std::invalid_argument);
}

TEST(Trim, RemovesOnlyTheUniformSurround) {
    QImage img = Filled(60, 40, qRgb(0, 0, 0));
    FillRect(img, QRect(10, 5, 30, 20), qRgb(200, 150, 100));
    img.setPixel(2, 30, qRgb(50, 60, 64));  // dark noise within the tolerance
    const QImage out = TrimUniformSurround(img, 64);
    EXPECT_EQ(out, img.copy(10, 5, 30, 20));
}

TEST(Trim, APixelBeyondTheToleranceKeepsItsRowAndColumn) {
    QImage img = Filled(60, 40, qRgb(0, 0, 0));
    FillRect(img, QRect(10, 5, 30, 20), qRgb(200, 150, 100));
    img.setPixel(2, 30, qRgb(0, 65, 0));  // one channel one over
    const QImage out = TrimUniformSurround(img, 64);
    EXPECT_EQ(out, img.copy(2, 5, 38, 26));
}

TEST(Trim, AUniformPictureIsKeptWhole) {
    const QImage img = Filled(7, 5, qRgb(9, 9, 9));
    EXPECT_EQ(TrimUniformSurround(img, 105), img);
    QImage single = Filled(9, 9, qRgb(0, 0, 0));
    single.setPixel(8, 8, qRgb(255, 255, 255));
    EXPECT_EQ(TrimUniformSurround(single, 10).size(), QSize(1, 1));
}

// A black background with a white ring around a black hole; the ring's left wall has a diagonal step.
QImage RingPicture() {
    QImage img = Filled(20, 20, qRgb(0, 0, 0));
    FillRect(img, QRect(5, 5, 10, 1), qRgb(255, 255, 255));
    FillRect(img, QRect(5, 14, 10, 1), qRgb(255, 255, 255));
    FillRect(img, QRect(14, 5, 1, 10), qRgb(255, 255, 255));
    // left wall: x 5 for y 5..9, x 6 for y 10..14 (touching only at a corner)
    FillRect(img, QRect(5, 5, 1, 5), qRgb(255, 255, 255));
    FillRect(img, QRect(6, 10, 1, 5), qRgb(255, 255, 255));
    return img;
}

TEST(MagicWand, ConnectedAreaStopsAtWallsAndDiagonalSteps) {
    const QImage img = RingPicture();
    const PictureRegion bg = MagicWandRegion(img, 0, 0, 80, WandMode::Connected);
    EXPECT_TRUE(bg.contains(0, 0));
    EXPECT_TRUE(bg.contains(19, 19));
    EXPECT_FALSE(bg.contains(5, 5));               // the wall
    EXPECT_FALSE(bg.contains(10, 10));             // the hole: only reachable through the diagonal step
    EXPECT_EQ(bg.count(), 20 * 20 - 10 * 10 + 4);  // the four pixels left of the stepped-in wall are outside
    const PictureRegion rest = MagicWandRegion(img, 0, 0, 80, WandMode::Outside);
    EXPECT_EQ(rest.count(), 10 * 10 - 4);
    EXPECT_TRUE(rest.contains(10, 10));
    EXPECT_FALSE(rest.contains(0, 0));
}

TEST(MagicWand, ToleranceIsMeasuredFromTheSeedColour) {
    // A gradient 0, 10, 20, ... along the row: the wand takes only the steps within the tolerance of the seed.
    QImage img(10, 1, QImage::Format_RGB32);
    for (int x = 0; x < 10; ++x) img.setPixel(x, 0, qRgb(10 * x, 0, 0));
    EXPECT_EQ(MagicWandRegion(img, 0, 0, 30, WandMode::Connected).count(), 4);  // 0..30, the limit included
    EXPECT_EQ(MagicWandRegion(img, 0, 0, 29, WandMode::Connected).count(), 3);
    EXPECT_THROW(MagicWandRegion(img, 10, 0, 30, WandMode::Connected), std::invalid_argument);
}

TEST(MagicWand, FillMakesTheTwoColourSilhouette) {
    QImage img = RingPicture();
    FillRegion(img, MagicWandRegion(img, 0, 0, 80, WandMode::Connected), kGreenRgb);
    FillRegion(img, MagicWandRegion(img, 0, 0, 80, WandMode::Outside), kBlueRgb);
    EXPECT_EQ(ColoursOf(img), (std::set<QRgb>{kGreenRgb, kBlueRgb}));
    EXPECT_EQ(BoundsOf(img, kBlueRgb), QRect(5, 5, 10, 10));
    QImage other = Filled(3, 3, 0);
    EXPECT_THROW(FillRegion(other, PictureRegion(2, 2), kGreenRgb), std::invalid_argument);
}

// A dark picture with light walls that make a flood from the top-left corner wind down and up through every row
// (a serpentine), with closed light boxes whose dark inside it never reaches; the dark pixels vary a little.
QImage Serpentine(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(random() % 40), int(random() % 40), int(random() % 40)));
    const QRgb wall = qRgb(230, 220, 210);
    for (int k = 0; 10 * k + 5 < w; ++k) {
        const bool fromTop = k % 2 == 0;
        FillRect(img, QRect(10 * k + 5, fromTop ? 0 : 12, 2, h - 12), wall);
    }
    for (int y = 30; y + 6 < h; y += 60)
        for (int k = 0; 10 * k + 14 < w; k += 3) FillRect(img, QRect(10 * k + 8, y, 6, 6), wall);
    for (int y = 31; y + 6 < h; y += 60)
        for (int k = 0; 10 * k + 14 < w; k += 3) FillRect(img, QRect(10 * k + 9, y + 1, 2, 2), qRgb(20, 20, 20));
    return img;
}

// `make` on one thread and on several.
template <typename Make>
auto OnOneThreadAndOnMany(Make make) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    auto single = make();
    pool->setMaxThreadCount(std::max(threads, 4));
    auto many = make();
    pool->setMaxThreadCount(threads);
    return std::make_pair(single, many);
}

// The plain statement of the wand's region: every pixel within the tolerance of the seed's colour reached through
// such pixels by steps along a row or a column; one byte per pixel, 1 when reached.
std::vector<uint8_t> PlainFlood(const QImage& img, QPoint seedAt, int tolerance) {
    const QRgb seed = img.pixel(seedAt);
    std::vector<uint8_t> reached(size_t(img.width()) * img.height());
    std::deque<QPoint> queue{seedAt};
    reached[size_t(seedAt.y()) * img.width() + seedAt.x()] = 1;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (!img.rect().contains(q) || reached[size_t(q.y()) * img.width() + q.x()]) continue;
            if (ColourDistance(img.pixel(q), seed) > tolerance) continue;
            reached[size_t(q.y()) * img.width() + q.x()] = 1;
            queue.push_back(q);
        }
    }
    return reached;
}

TEST(MagicWand, TheRegionOfAPlainFloodOnOneThreadAndOnMany) {
    const QImage img = Serpentine(300, 410, 5);
    const int tolerance = 60;
    const std::vector<uint8_t> reached = PlainFlood(img, QPoint(0, 0), tolerance);
    ASSERT_TRUE(reached[size_t(img.height() - 1) * img.width() + img.width() - 1]);  // through every corridor
    ASSERT_FALSE(reached[size_t(32) * img.width() + 10]);                            // not into a box

    for (const WandMode mode : {WandMode::Connected, WandMode::Outside}) {
        const auto [single, many] = OnOneThreadAndOnMany([&] { return MagicWandRegion(img, 0, 0, tolerance, mode); });
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool expected = (reached[size_t(y) * img.width() + x] != 0) == (mode == WandMode::Connected);
                ASSERT_EQ(single.contains(x, y), expected) << x << ", " << y;
                ASSERT_EQ(many.contains(x, y), expected) << x << ", " << y;
            }
    }
    const auto [single, many] =
        OnOneThreadAndOnMany([&] { return TwoColourRegion(img, 0, 0, tolerance, kGreenRgb, kBlueRgb); });
    EXPECT_EQ(single, many);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(single.pixel(x, y), reached[size_t(y) * img.width() + x] ? kGreenRgb : kBlueRgb);
}

TEST(MagicWand, APictureHandedOverTakesTheTwoColoursInPlaceWhereNothingElseHoldsIt) {
    const QImage img = Serpentine(300, 410, 5);
    const QImage expected = TwoColourRegion(img, 0, 0, 60, kGreenRgb, kBlueRgb);
    // Held alone: painted onto its own pixels.
    QImage alone = img.copy();
    const uchar* pixels = alone.constBits();
    const QImage inPlace = TwoColourRegion(std::move(alone), 0, 0, 60, kGreenRgb, kBlueRgb);
    EXPECT_EQ(inPlace, expected);
    EXPECT_EQ(inPlace.constBits(), pixels);
    // Shared: the other holder keeps the picture, the result is a picture of its own.
    QImage shared = img;
    const QImage apart = TwoColourRegion(std::move(shared), 0, 0, 60, kGreenRgb, kBlueRgb);
    EXPECT_EQ(apart, expected);
    EXPECT_NE(apart.constBits(), img.constBits());
    EXPECT_EQ(img, Serpentine(300, 410, 5));
    // A seed outside fails and leaves the picture as it was.
    QImage kept = img.copy();
    EXPECT_THROW(TwoColourRegion(std::move(kept), 300, 0, 60, kGreenRgb, kBlueRgb), std::invalid_argument);
    EXPECT_EQ(kept, img);
}

// Colours a step inside and a step outside the tolerance in each channel alone, the seed's channels near 0 and 255
// (where a distance must not wrap), tolerances from 0 to above 255, rows whose length is no multiple of the colour
// test's blocks, a seed away from the corner, and runs that start and end at every place within a word of the mask.
TEST(MagicWand, TheColourTestAtTheToleranceInEachChannel) {
    std::mt19937 random(11);
    for (const QRgb seedColour : {qRgb(3, 250, 128), qRgb(255, 0, 77), qRgb(128, 128, 128)})
        for (const int tolerance : {0, 1, 2, 37, 126, 127, 128, 254, 255, 256, 300}) {
            QImage img(77, 23, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    int channel[3] = {qRed(seedColour), qGreen(seedColour), qBlue(seedColour)};
                    // Mostly within the tolerance, so that the region spreads; now and then one channel at the
                    // tolerance, one past it, or anywhere.
                    for (int& c : channel) c = std::clamp(c + int(random() % 3) - 1, 0, 255);
                    const int which = int(random() % 3);
                    switch (random() % 8) {
                        case 0: channel[which] = std::clamp(channel[which] + tolerance, 0, 255); break;
                        case 1: channel[which] = std::clamp(channel[which] - tolerance - 1, 0, 255); break;
                        case 2: channel[which] = std::clamp(channel[which] + tolerance + 1, 0, 255); break;
                        case 3: channel[which] = int(random() % 256); break;
                        default: break;
                    }
                    img.setPixel(x, y, qRgb(channel[0], channel[1], channel[2]));
                }
            const QPoint seedAt(40, 11);
            img.setPixel(seedAt, seedColour);
            const std::vector<uint8_t> reached = PlainFlood(img, seedAt, tolerance);
            const auto [single, many] = OnOneThreadAndOnMany(
                [&] { return MagicWandRegion(img, seedAt.x(), seedAt.y(), tolerance, WandMode::Connected); });
            const QImage two = TwoColourRegion(img, seedAt.x(), seedAt.y(), tolerance, kGreenRgb, kBlueRgb);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const bool expected = reached[size_t(y) * img.width() + x] != 0;
                    ASSERT_EQ(single.contains(x, y), expected) << tolerance << " at " << x << ", " << y;
                    ASSERT_EQ(many.contains(x, y), expected) << tolerance << " at " << x << ", " << y;
                    ASSERT_EQ(two.pixel(x, y), expected ? kGreenRgb : kBlueRgb) << tolerance;
                }
        }
}

TEST(Copies, PartsAndFramesHoldThePicturesPixelsOnOneThreadAndOnMany) {
    QImage img = Serpentine(300, 410, 8);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(2835);
    const QRect part(7, 33, 250, 300);
    const auto [whole, wholeMany] = OnOneThreadAndOnMany([&] { return CopyPicture(img); });
    EXPECT_EQ(whole, img);
    EXPECT_EQ(wholeMany, img);
    EXPECT_NE(whole.constBits(), img.constBits());  // a picture of its own
    const auto [cut, cutMany] = OnOneThreadAndOnMany([&] { return CopyPicture(img, part); });
    EXPECT_EQ(cut, img.copy(part));
    EXPECT_EQ(cutMany, img.copy(part));
    EXPECT_EQ(cut.dotsPerMeterX(), 3780);
    EXPECT_EQ(cut.dotsPerMeterY(), 2835);
    EXPECT_THROW(CopyPicture(img, QRect(250, 0, 51, 10)), std::invalid_argument);
    EXPECT_THROW(CopyPicture(QImage()), std::invalid_argument);

    const QRgb frameColour = qRgb(1, 2, 3);
    const auto [framed, framedMany] = OnOneThreadAndOnMany([&] { return FramedPicture(img, 15, frameColour); });
    ASSERT_EQ(framed.size(), QSize(330, 440));
    EXPECT_EQ(framed, framedMany);
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x) {
            const QPoint at(x - 15, y - 15);
            ASSERT_EQ(framed.pixel(x, y), img.rect().contains(at) ? img.pixel(at) : frameColour | 0xFF000000u)
                << x << ", " << y;
        }
    EXPECT_EQ(FramedPicture(img, 0, frameColour), img);
    EXPECT_THROW(FramedPicture(img, -1, frameColour), std::invalid_argument);
}

TEST(Resize, WholeZoomRepeatsPixelsAndHalvingAverages) {
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    const QImage big = ResizePicture(img, 9, 6);
    ASSERT_EQ(big.size(), QSize(9, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(big.pixel(x, y), img.pixel(x / 3, y / 3));
    EXPECT_EQ(ResizePicture(big, 3, 2), img);  // halving a zoom back averages equal blocks

    QImage four(4, 2, QImage::Format_RGB32);
    four.fill(qRgb(0, 0, 0));
    four.setPixel(0, 0, qRgb(200, 100, 40));
    const QImage half = ResizePicture(four, 2, 1);
    EXPECT_EQ(half.pixel(0, 0), qRgb(50, 25, 10));
    EXPECT_EQ(half.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(ResizePicture(Filled(101, 51, 0), 50, 25).size(), QSize(50, 25));
    EXPECT_EQ(ResizePicture(Filled(10, 10, 0), 15, 25).size(), QSize(15, 25));
}

TEST(Gamma, HundredIsTheIdentityAndLargerIsLighter) {
    QImage img(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.setPixel(x, y, qRgb(x * 16, y * 16, (x * y) % 256));
    EXPECT_EQ(ApplyGamma(img, 100), img);
    double previous = -1;
    for (int g : {1, 50, 90, 100, 150, 300, 500}) {
        const QImage out = ApplyGamma(img, g);
        EXPECT_EQ(out.size(), img.size());
        const double mean = MeanBrightness(out);
        EXPECT_GT(mean, previous) << g;
        previous = mean;
    }
    EXPECT_THROW(ApplyGamma(img, 0), std::invalid_argument);
    EXPECT_THROW(ApplyGamma(img, 501), std::invalid_argument);
}

TEST(Median, RemovesSpeckleAndKeepsTheSize) {
    QImage img = Filled(9, 7, qRgb(100, 100, 100));
    img.setPixel(4, 3, qRgb(255, 0, 255));
    img.setPixel(0, 0, qRgb(0, 0, 0));
    const QImage out = MedianFilter(img, 2);
    EXPECT_EQ(out, Filled(9, 7, qRgb(100, 100, 100)));
    EXPECT_EQ(MedianFilter(img, 0), img);
    // An edge between two halves stays where it is.
    QImage halves = Filled(10, 6, qRgb(0, 0, 0));
    FillRect(halves, QRect(5, 0, 5, 6), qRgb(255, 255, 255));
    EXPECT_EQ(MedianFilter(halves, 2), halves);
}

// Rows spread over threads give the picture one thread gives, and the rows of the calling thread let events run.
TEST(Median, TheSameOnOneThreadAndOnManyAndEventsRunBetweenRows) {
    QImage noisy(70, 300, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255));
        }
    QThreadPool* pool = QThreadPool::globalInstance();
    const int allThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    int events = 0;
    const QImage one = MedianFilter(noisy, 2, [&] { ++events; });
    EXPECT_EQ(events, noisy.height());
    pool->setMaxThreadCount(std::max(4, allThreads));
    const QImage many = MedianFilter(noisy, 2, [&] { ++events; });
    pool->setMaxThreadCount(allThreads);
    EXPECT_EQ(many, one);
    // Spot checks against the median worked out here.
    for (const QPoint p : {QPoint(0, 0), QPoint(35, 150), QPoint(69, 299)}) {
        std::vector<int> reds;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                reds.push_back(qRed(noisy.pixel(std::clamp(p.x() + dx, 0, 69), std::clamp(p.y() + dy, 0, 299))));
        std::nth_element(reds.begin(), reds.begin() + 12, reds.end());
        EXPECT_EQ(qRed(one.pixel(p)), reds[12]) << p.x() << "," << p.y();
    }
}

// The median as stated: for each pixel and channel, the (2 * radius + 1)^2 values around it (the edge rows and
// columns repeated outwards) sorted, and the middle one taken.
QImage StatedMedian(const QImage& picture, int radius) {
    const int w = picture.width(), h = picture.height();
    QImage out(w, h, QImage::Format_RGB32);
    std::vector<int> values[3];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (auto& v : values) v.clear();
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QRgb p = picture.pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
                    values[0].push_back(qRed(p));
                    values[1].push_back(qGreen(p));
                    values[2].push_back(qBlue(p));
                }
            for (auto& v : values) std::sort(v.begin(), v.end());
            const size_t mid = values[0].size() / 2;
            out.setPixel(x, y, qRgb(values[0][mid], values[1][mid], values[2][mid]));
        }
    return out;
}

// Each pixel's channels drawn from `palette` by a fixed pseudo-random sequence: a short palette gives many ties.
QImage PalettePicture(int w, int h, const std::vector<int>& palette, uint32_t seed) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c[3];
            for (int& channel : c) {
                seed = seed * 1664525u + 1013904223u;
                channel = palette[(seed >> 16) % palette.size()];
            }
            picture.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return picture;
}

// Magic Button 3's 5 x 5 median, held to the stated median in both its forms (with and without the wider vector
// instructions): pictures of every width and height up to past a vector of pixels (edges repeated on each side,
// and narrower than the window), ties from short palettes, the whole range of values, and every window of two
// values whose columns are in order, each in a 5 x 5 block of its own so that the block's centre sees exactly it.
// (The filter takes its middle with minima and maxima only; for such a filter, every window of two values right
// shows every window of any values right, once the order within a column cannot matter.)
TEST(Median, FiveByFiveIsTheStatedMedianWithTiesAndAtEveryEdge) {
    std::vector<std::pair<std::string, QImage>> pictures;
    for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 33})
        for (int h : {1, 2, 3, 5, 6, 9})
            pictures.emplace_back(std::to_string(w) + " x " + std::to_string(h),
                                  PalettePicture(w, h, {0, 128, 255}, uint32_t(w * 31 + h)));
    pictures.emplace_back("two values", PalettePicture(131, 67, {7, 8}, 5));
    pictures.emplace_back("three close values", PalettePicture(97, 41, {100, 101, 102}, 6));
    std::vector<int> every(256);
    std::iota(every.begin(), every.end(), 0);
    pictures.emplace_back("every value", PalettePicture(203, 45, every, 7));
    // The 6^5 windows of zeros and ones with each column in order (a column's ones at its bottom), one window per
    // channel of each block, in 5 x 5 blocks side by side.
    QImage blocks(5 * 48, 5 * 54, QImage::Format_RGB32);
    blocks.fill(qRgb(0, 0, 0));
    for (int window = 0; window < 7776; ++window) {
        const int block = window / 3, channel = window % 3;
        const int bx = 5 * (block % 48), by = 5 * (block / 48);
        for (int column = 0, code = window; column < 5; ++column, code /= 6) {
            const int ones = code % 6;
            for (int row = 5 - ones; row < 5; ++row) {
                const QRgb p = blocks.pixel(bx + column, by + row);
                const int shift = 16 - 8 * channel;
                blocks.setPixel(bx + column, by + row, p | (QRgb(255) << shift));
            }
        }
    }
    pictures.emplace_back("windows of two values", blocks);

    for (const bool wide : {true, false}) {
        UseWideVectors(wide);
        for (const auto& [name, picture] : pictures)
            EXPECT_EQ(MedianFilter(picture, 2), StatedMedian(picture, 2)) << name << (wide ? ", wide" : ", plain");
        // Pixels read as whole words (exact colours) find the fourth byte 0xFF, as in any RGB32 picture, even where
        // raw data left it otherwise.
        for (const int w : {3, 21}) {
            QImage raw = PalettePicture(w, 4, {0, 255}, 9);
            for (int y = 0; y < raw.height(); ++y)
                for (int x = 0; x < w; ++x) reinterpret_cast<QRgb*>(raw.scanLine(y))[x] &= 0xFFFFFFu;
            const QImage out = MedianFilter(raw, 2);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(reinterpret_cast<const QRgb*>(out.constScanLine(y))[x] >> 24, 0xFFu) << w;
        }
    }
    UseWideVectors(true);
    // Another radius takes the middle the same way.
    const QImage small = PalettePicture(23, 19, {0, 50, 100, 200}, 8);
    EXPECT_EQ(MedianFilter(small, 1), StatedMedian(small, 1));
    EXPECT_EQ(MedianFilter(small, 3), StatedMedian(small, 3));
}

TEST(Contrast, ZeroIsTheIdentityAndPositiveSpreadsFromTheMiddle) {
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(28, 128, 228));
    img.setPixel(1, 0, qRgb(0, 255, 100));
    img.setPixel(2, 0, qRgb(127, 129, 128));
    EXPECT_EQ(ChangeContrast(img, 0), img);
    const QImage out = ChangeContrast(img, 150);
    EXPECT_EQ(out.size(), img.size());
    EXPECT_EQ(out.pixel(0, 0), qRgb(13, 128, 243));  // 100 away from 128 becomes 115 away
    EXPECT_EQ(out.pixel(1, 0), qRgb(0, 255, 96));
    EXPECT_EQ(ChangeContrast(img, -1000).pixel(1, 0), qRgb(128, 128, 128));
}

TEST(AdjustImage, PreparationIsTheIdentityAndHueTurnsColours) {
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(2, 0, qRgb(90, 90, 90));
    img.setPixel(3, 0, qRgb(200, 120, 40));
    EXPECT_EQ(PrepareForAdjust(img, 1000), img);
    EXPECT_EQ(TurnHue(img, 0), img);
    EXPECT_EQ(TurnHue(img, 360), img);
    const QImage turned = TurnHue(img, 120);
    EXPECT_EQ(turned.pixel(0, 0), qRgb(0, 255, 0));   // red to green
    EXPECT_EQ(turned.pixel(1, 0), qRgb(0, 0, 255));   // green to blue
    EXPECT_EQ(turned.pixel(2, 0), qRgb(90, 90, 90));  // greys stay
    EXPECT_EQ(TurnHue(img, -120).pixel(0, 0), qRgb(0, 0, 255));
    // A small turn changes a colour only a little, in both directions.
    for (int d : {-10, 10}) {
        const QRgb p = TurnHue(img, d).pixel(3, 0);
        EXPECT_NE(p, img.pixel(3, 0));
        EXPECT_LE(ColourDistance(p, img.pixel(3, 0)), 30);
    }
}

}  // namespace
}  // namespace orv::platform
